// Unit file text: names, command words, plain and X- values, and lines.
#include "scheduler/unitfile.h"
#include "scheduler_tools.h"

#include <gtest/gtest.h>

using namespace scheduler::unit;

namespace {
bool HasControl(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

const QStringList kHostile = {
    QStringLiteral("$(rm -rf ~) 100% \"Hits\""),
    QStringLiteral("line\nbreak\r\nExecStart=/bin/sh"),
    QStringLiteral("tab\there"),
    QStringLiteral("back\\slash\\"),
    QStringLiteral("'single' and \"double\""),
    QStringLiteral(";"),
    QStringLiteral("%n %% $HOME $$ ${X}"),
    QStringLiteral("\\x20 \\n"),
    QStringLiteral("../../etc/passwd"),
    QStringLiteral("Ünïcødé ☃ 𝄞"),
    QStringLiteral("\x7f" "del"),
    QString(),
};
} // namespace

TEST(UnitText, NamesEscapeAsSystemdEscapeDoes)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("systemd-escape"));
    const QStringList names = {"Top Music", "Radio-1 (FM)", ".hidden", "a.b_c:d", "Ünï ☃", "100% \"Hits\"", "tab\tnew\nline", "x\\y"};
    for (const QString& name : names) {
        const QString escaped = EscapeName(name);
        EXPECT_EQ(UnescapeName(escaped), name);
        EXPECT_FALSE(escaped.contains('-') || escaped.contains('/') || HasControl(escaped)) << escaped.toStdString();
        if (!tool.isEmpty()) {
            EXPECT_EQ(escaped, qvtest::RunTool(tool, {"--", name}).out.trimmed()) << name.toStdString();
        }
    }
    if (tool.isEmpty())
        GTEST_SKIP() << "systemd-escape is not installed: escaping not compared with systemd's";
    // "/" is escaped too (systemd-escape makes it "-").
    EXPECT_EQ(EscapeName("../x"), "\\x2e.\\x2fx");
}

TEST(UnitText, TaskNamesBecomeUnitNames)
{
    EXPECT_EQ(UnitBaseName("Top Music"), "quorvane-top\\x20music");
    EXPECT_EQ(UnitBaseName("TOP music"), UnitBaseName("top MUSIC")); // one task in any letter case
    EXPECT_EQ(UnitBaseName("../../x"), "quorvane-\\x2e.\\x2f..\\x2fx");

    // Long names are cut, never inside an escape, and a hash keeps them apart.
    const QString a = QString(300, 'a');
    const QString b = QString(299, 'a') + 'b';
    const QString blanks = QString(298, ' ') + "xy";
    for (const QString& n : {a, b, blanks}) {
        const QString unit = UnitBaseName(n);
        EXPECT_LE(unit.size(), int(sizeof(kPrefix)) - 1 + kMaxEscapedName);
        EXPECT_TRUE(QRegularExpression("^quorvane-(\\\\x[0-9a-f]{2}|[a-z0-9:_.])*-[0-9a-f]{8}$").match(unit).hasMatch())
            << unit.toStdString();
    }
    EXPECT_NE(UnitBaseName(a), UnitBaseName(b));
    EXPECT_EQ(UnitBaseName(a), UnitBaseName(a.toUpper()));
    // A name just within the limit is not cut.
    EXPECT_EQ(UnitBaseName(QString(kMaxEscapedName, 'z')), "quorvane-" + QString(kMaxEscapedName, 'z'));
}

TEST(UnitText, CommandWordsAreQuotedAndReadBack)
{
    EXPECT_EQ(QuoteWord("$(rm -rf ~) 100% \"Hits\"", true), "\"$$(rm -rf ~) 100%% \\\"Hits\\\"\"");
    EXPECT_EQ(QuoteWord("a\nb\\", true), "\"a\\x0ab\\\\\"");
    EXPECT_EQ(QuoteWord("QT=$x;y%", false), "\"QT=$x;y%%\"");
    for (const QString& word : kHostile) {
        for (bool dollars : {true, false}) {
            const QString quoted = QuoteWord(word, dollars);
            EXPECT_FALSE(HasControl(quoted)) << quoted.toStdString();
            QStringList back;
            ASSERT_TRUE(SplitWords(quoted + " " + QuoteWord("next", dollars), &back, dollars)) << quoted.toStdString();
            EXPECT_EQ(back, (QStringList{word, "next"})) << quoted.toStdString();
        }
    }
    QStringList words;
    EXPECT_TRUE(SplitWords("  plain 'single quoted' \"a\"b\\x41  ", &words, true));
    EXPECT_EQ(words, (QStringList{"plain", "single quoted", "abA"}));
    EXPECT_FALSE(SplitWords("\"unbalanced", &words, true));
    EXPECT_FALSE(SplitWords("bad\\q", &words, true));
    EXPECT_FALSE(SplitWords("nul\\x00", &words, true));
}

TEST(UnitText, PlainAndPrivateValues)
{
    EXPECT_EQ(PlainValue("Recording from line\nbreak 100%\\ \\"), "Recording from line break 100%%");
    for (const QString& value : kHostile + QStringList{" edge blanks ", "50%25"}) {
        const QString encoded = EncodeValue(value);
        EXPECT_FALSE(HasControl(encoded) || encoded.contains('\\') || encoded != encoded.trimmed()) << encoded.toStdString();
        EXPECT_EQ(DecodeValue(encoded), value);
        EXPECT_FALSE(HasControl(PlainValue(value)) || PlainValue(value).endsWith('\\'));
    }
}

TEST(UnitText, FileLines)
{
    UnitFile f;
    f.Add("Unit", "Description", "One");
    f.Add("Service", "ExecStart", "\"/bin/true\"");
    f.Add("Unit", "X-Quorvane-Name", "One");
    f.Add("Service", "Environment", "\"A=1\"");
    f.Add("Service", "Environment", "\"B=2\"");
    const QString text = f.Text({"A comment."});
    EXPECT_EQ(text, "# A comment.\n\n[Unit]\nDescription=One\nX-Quorvane-Name=One\n\n[Service]\nExecStart=\"/bin/true\"\n"
                    "Environment=\"A=1\"\nEnvironment=\"B=2\"\n");
    const UnitFile back = UnitFile::Parse(text);
    EXPECT_EQ(back.Values("Service", "Environment"), (QStringList{"\"A=1\"", "\"B=2\""}));
    EXPECT_EQ(back.Value("Unit", "X-Quorvane-Name"), "One");
    EXPECT_FALSE(back.Has("Service", "X-Quorvane-Name"));
    // A line ending in a backslash takes in the next line, directive and all,
    // as systemd reads it.
    const UnitFile joined = UnitFile::Parse("[A]\r\nK=one\\\nL=two\n; note\nM = x \n");
    EXPECT_EQ(joined.Entries().size(), 2);
    EXPECT_EQ(joined.Value("A", "K"), "one L=two");
    EXPECT_EQ(joined.Value("A", "M"), "x");
}
