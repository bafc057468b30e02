// Picking the stream address out of a playlist, the directory address and
// the name cleaners.
#include "catalogue/playlist.h"
#include "platform/text.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using namespace modStation;

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// No line end follows the last line. A list has to finish with an empty string when the text
// should end in one.
QString Lines(const QStringList& lines, const QString& end = QStringLiteral("\n"))
{
    return lines.join(end);
}

// A directory playlist: one (file, title) per entry, then a version line.
QString Directory(const QList<QPair<QString, QString>>& entries, int count = -1)
{
    // By default the count matches the entries. Passing another number makes the header disagree
    // with them, to test a count that is too small or too large.
    QStringList l{QStringLiteral("[playlist]"), QStringLiteral("numberofentries=%1").arg(count < 0 ? entries.size() : count)};
    int k = 1;
    for (const auto& e : entries) {
        // The number is filled in before the address or title, so a percent sign in those values
        // is not taken for a placeholder.
        l << QStringLiteral("File%1=%2").arg(k).arg(e.first) << QStringLiteral("Title%1=%2").arg(k).arg(e.second)
          << QStringLiteral("Length%1=-1").arg(k);
        ++k;
    }
    // The version line is more than decoration: an entry counts only if another line follows its
    // length line, and this gives the last entry that line.
    l << QStringLiteral("Version=2");
    return Lines(l);
}

// Sets an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : name_(name)
    {
        // The optional keeps "not set" apart from "set but empty", so the destructor can remove
        // the variable in the first case and restore an empty value in the second.
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    // Just the pointer is stored, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

TEST(ParsePls, PicksTheFirstEntryWithRoomElseTheFirstEntry)
{
    struct Case {
        const char* what;
        QString text;
        QString expected;
    };
    const QString a = QStringLiteral("http://a.example:8000/");
    const QString b = QStringLiteral("http://b.example:8010/");
    const QString c = QStringLiteral("http://c.example/");
    const Case cases[] = {
        {"480 of 500 is full at 1.1, 100 of 500 is not",
         Directory({{a, "(#1 - 480/500) Alpha"}, {b, "(#2 - 100/500) Beta"}}), b},
        {"all full gives entry 1", Directory({{a, "(#1 - 500/500) Alpha"}, {b, "(#2 - 480/500) Beta"}}), a},
        {"the first entry with room wins",
         Directory({{a, "(#1 - 480/500) A"}, {b, "(#2 - 10/500) B"}, {c, "(#3 - 1/500) C"}}), b},
        {"9 of 10 has room", Directory({{a, "(#1 - 10/10) A"}, {b, "(#2 - 9/10) B"}}), b},
        {"10 of 11 has none (11.000000000000002)", Directory({{a, "(#1 - 11/11) A"}, {b, "(#2 - 10/11) B"}}), a},
        {"0 of 0 has no room", Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 - 0/0) B"}}), a},
        {"titles without counts fall back", Directory({{a, "Alpha FM"}, {b, "Beta FM"}}), a},
        {"a current count that is no number counts 0",
         Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 - lots/500) B"}}), b},
        {"no \" - \" before the slash counts 0", Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 99/500) B"}}), b},
        {"a maximum that is no number counts 0", Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 - 1/many) B"}}), a},
        {"a slash only at the first character is passed over",
         Directory({{a, "(#1 - 500/500) A"}, {b, "/5) B"}}), a},
        {"counts after the bracket are not read", Directory({{a, "(#1 - 500/500) A"}, {b, "Beta) 1/500"}}), a},
        {"a value is cut at its second \"=\"",
         Directory({{QStringLiteral("http://h/listen?sid=1"), "(#1 - 1/500) A"}}), QStringLiteral("http://h/listen?sid")},
        {"the count limits the entries", Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 - 1/500) B"}}, 1), a},
        {"a count beyond the entries stops at the last complete one",
         Directory({{a, "(#1 - 500/500) A"}, {b, "(#2 - 1/500) B"}}, 9), b},
        {"blanks and a CR around the count are allowed",
         Lines({"[playlist]", "NumberOfEntries= 1 \r", "File1=" + a, "Title1=x", "Length1=-1", ""}), a},
        {"the only entry needs a line after its length line",
         Lines({"[playlist]", "NumberOfEntries=1", "File1=" + a, "Title1=(#1 - 1/500) A", "Length1=-1"}), ""},
        {"an empty last line counts as a line",
         Lines({"[playlist]", "NumberOfEntries=1", "File1=" + a, "Title1=(#1 - 1/500) A", "Length1=-1", ""}), a},
        {"entry 2 without its following line is not considered",
         Lines({"[playlist]", "NumberOfEntries=2", "File1=" + a, "Title1=(#1 - 500/500) A", "Length1=-1",
                "File2=" + b, "Title2=(#2 - 1/500) B", "Length2=-1"}),
         a},
        {"fewer than four lines", Lines({"[playlist]", "NumberOfEntries=1", "File1=" + a}), ""},
        {"empty text", QString(), ""},
        {"line 2 is not the count", Lines({"[playlist]", "File1=" + a, "Title1=x", "Length1=-1", "Version=2"}), ""},
        {"a count that is no number", Directory({{a, "A"}}).replace("numberofentries=1", "NumberOfEntries=one"), ""},
        {"a negative count", Directory({{a, "A"}}).replace("numberofentries=1", "numberofentries=-1"), ""},
        {"the count key may only hold the name", Lines({"x", "xxNumberOfEntxx=1", "File1=" + a, "T=t", "L=1", ""}), a},
        {"a file line without \"=\" gives nothing", Lines({"x", "NumberOfEntries=1", a, "T=t", "L=1", ""}), ""},
    };
    // The loop variable hides the address c declared above. The text in what is printed with a
    // failure, since the inputs alone are hard to tell apart.
    for (const Case& c : cases)
        EXPECT_EQ(ParsePls(c.text), c.expected) << c.what;
}

TEST(ParsePls, CrLfPlaylistsKeepTheCrInTheirValues)
{
    // Lines are split at the LF, so the CR stays at the end of each value. Callers have to pass
    // the result through TrimStreamAddress before they use it as an address.
    const QString text = Lines({"[playlist]", "NumberOfEntries=2", "File1=http://a/", "Title1=(#1 - 500/500) A",
                                "Length1=-1", "File2=http://b/", "Title2=(#2 - 3/500) B", "Length2=-1", "Version=2"},
                               QStringLiteral("\r\n"));
    EXPECT_EQ(ParsePls(text), QStringLiteral("http://b/\r"));
    EXPECT_EQ(TrimStreamAddress(ParsePls(text)), QStringLiteral("http://b/"));
    // No line end at all after the last line, with CR LF elsewhere.
    EXPECT_EQ(ParsePls(QStringLiteral("[playlist]\r\nNumberOfEntries=1\r\nFile1=http://a/\r\nT=x\r\nL=1\r\nV")),
              QStringLiteral("http://a/\r"));
}

TEST(ParsePls, MalformedAndHugeTextsNeverFail)
{
    QByteArray noise(64 * 1024, '\0');
    // A fixed start value gives the same noise in each run, so a failure can be repeated. The
    // multiplication wraps at 32 bits, which is defined for unsigned types, and the top byte is
    // used because the low bits of such a generator repeat quickly.
    quint32 x = 12345;
    for (char& ch : noise) {
        x = x * 1103515245u + 12345u;
        ch = char(x >> 24);
    }
    EXPECT_EQ(ParsePls(platform::DecodeAnsi(noise)), QString());
    // The new text is 40 characters long, so the size stays the same. It gets the noise past the
    // header checks with the largest 32-bit count, where loop limits computed as count times three
    // would overflow; the lines present have to set the limit.
    noise.replace(0, 40, "[playlist]\nNumberOfEntries=2147483647\nF=");
    (void)ParsePls(platform::DecodeAnsi(noise)); // whatever it picks, it returns

    QStringList big{QStringLiteral("[playlist]"), QStringLiteral("NumberOfEntries=2147483647")};
    // Each entry is full, so none ends the search early and the parser goes through all 50000
    // before it falls back to entry 1. The stated count is again far beyond the entries.
    for (int k = 1; k <= 50000; ++k)
        big << QStringLiteral("File%1=http://s%1/").arg(k) << QStringLiteral("Title%1=(#%1 - 500/500) S").arg(k)
            << QStringLiteral("Length%1=-1").arg(k);
    big << QStringLiteral("Version=2");
    EXPECT_EQ(ParsePls(Lines(big)), QStringLiteral("http://s1/"));
}

TEST(DirectoryAddress, BuildsTheDirectoryPlaylistAddress)
{
    // The variable may be set in the environment the tests run in, and the default host shows only
    // without it.
    qunsetenv("QUORVANE_DIRECTORY_HOST");
    EXPECT_EQ(DirectoryHost(), QString(kDirectoryHost));
    EXPECT_EQ(DirectoryPlaylistUrl(QStringLiteral("12345")),
              QStringLiteral("http://") + QString(kDirectoryHost)
                  + QStringLiteral("/sbin/shoutcast-playlist.pls?rn=12345&file=filename.pls"));
    {
        EnvScope env("QUORVANE_DIRECTORY_HOST", "127.0.0.1:4567");
        EXPECT_EQ(DirectoryPlaylistUrl(QStringLiteral("9")),
                  QStringLiteral("http://127.0.0.1:4567/sbin/shoutcast-playlist.pls?rn=9&file=filename.pls"));
        // The id is a query value, never part of the request's structure.
        EXPECT_EQ(DirectoryPlaylistUrl(QStringLiteral("1 2&file=x#y/../\r\n")),
                  QStringLiteral("http://127.0.0.1:4567/sbin/shoutcast-playlist.pls"
                                 "?rn=1%202%26file%3Dx%23y%2F..%2F%0D%0A&file=filename.pls"));
    }
    // A bare name, a name with a port and a bracketed IPv6 address with a port are taken as they
    // stand.
    for (const char* host : {"localhost", "dir.example.org:80", "[::1]:8080"}) {
        EnvScope env("QUORVANE_DIRECTORY_HOST", host);
        EXPECT_EQ(DirectoryHost(), QString::fromLatin1(host));
    }
    // The value may hold a host and an optional port, nothing else. A scheme, user part, path,
    // query, blank, leading hyphen, or a port that is empty or above 65535 makes the whole value
    // fall back to the default host; no usable part is picked out.
    for (const char* bad : {"evil.example/path", "user@evil.example", "a b", "host:99999", "host:", ":80",
                            "http://x", "x?y", "-bad"}) {
        EnvScope env("QUORVANE_DIRECTORY_HOST", bad);
        EXPECT_EQ(DirectoryHost(), QString(kDirectoryHost)) << bad;
    }
}

TEST(DirectoryAddress, RecognisesDirectoryReferences)
{
    // Prefix and extension match in any letter case, and the text between them is handed back
    // unchanged. "ssrn#.pls" also counts as a reference, so a true result can come with an empty
    // id.
    const std::pair<const char*, const char*> yes[] = {
        {"ssrn#12345.pls", "12345"}, {"SSRN#777.PLS", "777"}, {"Ssrn#a b.Pls", "a b"}, {"ssrn#.pls", ""}};
    for (const auto& [address, id] : yes) {
        // The marker shows that the id is written even when it is empty, and in the loop below
        // that a failed match leaves the caller's string alone.
        QString got = QStringLiteral("unset");
        EXPECT_TRUE(DirectoryStationId(QString::fromLatin1(address), got)) << address;
        EXPECT_EQ(got, QString::fromLatin1(id));
    }
    // The pattern has to cover the whole text: something before the prefix or after the extension,
    // even a single CR, makes it an ordinary address.
    for (const char* address : {"http://x/ssrn#1.pls", "ssrn#1", "ssrn#1.pls?x", "ssrn.pls", "", "ssrn#1.pls\r"}) {
        QString got = QStringLiteral("unset");
        EXPECT_FALSE(DirectoryStationId(QString::fromLatin1(address), got)) << address;
        EXPECT_EQ(got, QStringLiteral("unset"));
    }
    // Blanks, CR and LF go from both ends, while the blank inside stays. Tabs are not in that set,
    // as the next check shows.
    EXPECT_EQ(TrimStreamAddress(QStringLiteral(" \r\n http://h/ a \r\n")), QStringLiteral("http://h/ a"));
    EXPECT_EQ(TrimStreamAddress(QStringLiteral("\thttp://h/\t")), QStringLiteral("\thttp://h/\t"));
}

TEST(NameCleaners, FileAndStationNames)
{
    // One input is run through both cleaners. They strip the same characters, but file names are
    // cut at 30 characters and also lose control characters, while station names are cut at 60 and
    // keep them.
    struct Case {
        QString in, file, station;
    };
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    // Leading blanks go before the forbidden characters do, so "/ x" keeps the blank that the
    // slash had covered. Apostrophes are removed in pairs: in "a''b'c'''d" the pair goes, the
    // single one stays, and the three leave one, giving "ab'c'd".
    const Case cases[] = {
        {"   Song/Title: Live", "SongTitle Live", "SongTitle Live"},
        {forty, forty.left(30), forty},
        {forty + forty, forty.left(30), (forty + forty).left(60)},
        {"a''b'c'''d", "ab'c'd", "ab'c'd"},
        {"'?'", "", ""}, // "?" goes before "''" is looked for
        {"  <Best>|of*  ", "Bestof", "Bestof"},
        {"/ x", " x", " x"},   // blanks left by the stripping stay
        {"x :", "x ", "x "},
        {"C:\\dir/file?.mp3", "Cdirfile.mp3", "Cdirfile.mp3"},
        {QString::fromUtf16(u"a\tb\r\n\u0001c\u00e9"), QString::fromUtf16(u"abc\u00e9"), QString::fromUtf16(u"a\tb\r\n\u0001c\u00e9")},
        {QString("a") + QChar(0) + "b", "ab", QString("a") + QChar(0) + "b"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeSafeFileName(c.in), c.file) << c.in.toStdString();
        EXPECT_EQ(MakeSafeStationName(c.in), c.station) << c.in.toStdString();
    }
    // The stripping works in place on the caller's string, and a pair of apostrophes counts as one
    // forbidden item beside the single characters.
    QString s = QStringLiteral("a/b\\c:d*e?f''g<h>i|j");
    StripFileNameChars(s);
    EXPECT_EQ(s, QStringLiteral("abcdefghij"));
}
