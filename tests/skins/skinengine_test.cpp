#include "platform/fonts.h"
#include "platform/guard.h"
#include "skins/skinengine.h"
#include "support/skins_helpers.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using skinengine::LoadSkinFile;
using skinengine::ParseSkin;
using skinstest::MinimalSkin;

TEST(SkinFile, ShippedDefaultParsesWithItsFont)
{
    const auto r = LoadSkinFile(skinstest::ShippedSkinPath());
    ASSERT_TRUE(r.ok) << r.error.toStdString() << " line " << r.line;
    EXPECT_EQ(r.skin.colours.at("window"), QColor(0xdd, 0xe3, 0xec));
    EXPECT_EQ(r.skin.colours.at("border"), QColor(0x7d, 0x8b, 0xa3));
    EXPECT_TRUE(r.skin.hasFont);
    EXPECT_EQ(r.skin.fontFamily, "Tahoma");
    EXPECT_DOUBLE_EQ(r.skin.fontPointSize, 8.25);
}

TEST(SkinFile, CommentsBlankLinesCrLfAndBomAreAccepted)
{
    // The format line needn't be the first line of the file: a byte order mark, a comment and a
    // blank line come before it here. The text also mixes indents, a key without spaces around the
    // equals sign, hex digits in both cases and a last line without a line end.
    const QByteArray text = "\xEF\xBB\xBF# my skin\r\n\r\n  urf 1\r\n"
                            "\twindow = #102030\r\n# between\r\n"
                            "window-text=#A0B0C0\r\nbase = #010203\r\ntext = #fafbfc\r\n"
                            "button = #405060\r\nbutton-text = #d0e0f0\r\nhighlight = #ff0080\r\n"
                            "highlighted-text = #00ff00";
    const auto r = ParseSkin(text);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.skin.colours.at("window-text"), QColor(0xa0, 0xb0, 0xc0));
    EXPECT_FALSE(r.skin.hasFont);
}

TEST(SkinFile, OptionalColoursAreDerivedFromTheRequiredOnes)
{
    const auto r = ParseSkin(MinimalSkin());
    ASSERT_TRUE(r.ok);
    const auto& c = r.skin.colours;
    EXPECT_EQ(c.at("alternate-base"), c.at("base"));
    EXPECT_EQ(c.at("tooltip-base"), c.at("base"));
    EXPECT_EQ(c.at("tooltip-text"), c.at("text"));
    EXPECT_EQ(c.at("link"), c.at("highlight"));
    // Halfway between text #fafbfc and base #010203, truncated.
    EXPECT_EQ(c.at("disabled-text"), QColor(0x7d, 0x7e, 0x7f));
    // Halfway between button #405060 and button-text #d0e0f0: for red, (0x40 + 0xd0) / 2 = 0x88.
    EXPECT_EQ(c.at("border"), QColor(0x88, 0x98, 0xa8));
    // Eight required colours plus six derived ones: a parsed skin has an entry for each key, so
    // code using it needs no fallback.
    EXPECT_EQ(c.size(), 14u);
}

TEST(SkinFile, RefusedFiles)
{
    struct Case {
        const char* what;
        QByteArray text;
        int line; // -1: do not check
    };
    // The format line "urf 1" and its line end are six bytes.
    const QByteArray body = MinimalSkin().mid(6); // without the format line
    const Case cases[] = {
        {"empty file", "", 0},
        {"comments only", "# nothing\n\n", 0},
        {"no format line", body, 1},
        {"wrong version", "urf 2\n" + body, 1},
        {"format tag in other case", "URF 1\n" + body, 1},
        {"unknown key", MinimalSkin("shadow = #000000\n"), 10},
        {"key in upper case", MinimalSkin("Link = #000000\n"), 10},
        {"key given twice", MinimalSkin("window = #000000\n"), 10},
        {"font given twice", MinimalSkin("font = Arial, 9\nfont = Arial, 10\n"), 11},
        {"line without =", MinimalSkin("link #000000\n"), 10},
        {"short colour", MinimalSkin("link = #12345\n"), 10},
        {"long colour", MinimalSkin("link = #1234567\n"), 10},
        {"colour without #", MinimalSkin("link = 123456\n"), 10},
        {"colour with a sign", MinimalSkin("link = #+12345\n"), 10},
        {"colour not hex", MinimalSkin("link = #12345g\n"), 10},
        {"colour by name", MinimalSkin("link = red\n"), 10},
        {"empty value", MinimalSkin("link =\n"), 10},
        {"font without size", MinimalSkin("font = Arial\n"), 10},
        {"font size zero", MinimalSkin("font = Arial, 0\n"), 10},
        {"font size too large", MinimalSkin("font = Arial, 96\n"), 10},
        {"font size negative", MinimalSkin("font = Arial, -9\n"), 10},
        {"font size with three decimals", MinimalSkin("font = Arial, 8.125\n"), 10},
        {"font size with exponent", MinimalSkin("font = Arial, 1e1\n"), 10},
        {"font family with punctuation", MinimalSkin("font = Arial; color: red, 9\n"), 10},
        {"font family empty", MinimalSkin("font = , 9\n"), 10},
        {"control character", MinimalSkin("link = #000000\x01\n"), 10},
        {"NUL byte", MinimalSkin(QByteArray("# a\0b\n", 6)), 10},
        {"not UTF-8", MinimalSkin("# caf\xE9\n"), -1},
        {"missing required colour", "urf 1\nwindow = #102030\n", 0},
    };
    for (const Case& c : cases) {
        const auto r = ParseSkin(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
        if (c.line >= 0) {
            EXPECT_EQ(r.line, c.line) << c.what;
        }
    }
}

TEST(SkinFile, AcceptedFontForms)
{
    struct Case {
        const char* line;
        const char* family;
        double size;
    };
    // Spaces around the family and the size are dropped, while those inside a family name stay.
    // Sizes 4 and 72 are both accepted; the refused cases above include 0 and 96.
    const Case cases[] = {
        {"font = Tahoma, 8.25\n", "Tahoma", 8.25},
        {"font = DejaVu Sans,9\n", "DejaVu Sans", 9},
        {"font =   Liberation-Sans_2 ,  72\n", "Liberation-Sans_2", 72},
        {"font = A, 4\n", "A", 4},
    };
    for (const Case& c : cases) {
        const auto r = ParseSkin(MinimalSkin(c.line));
        ASSERT_TRUE(r.ok) << c.line << r.error.toStdString();
        EXPECT_EQ(r.skin.fontFamily, c.family);
        EXPECT_DOUBLE_EQ(r.skin.fontPointSize, c.size);
    }
}

TEST(SkinFile, SizeLimit)
{
    QByteArray padded = MinimalSkin();
    // Fills up with spaces so that the added line end brings the text to exactly the limit. The
    // padding forms a blank line, which the parser skips, so size is the one thing being tested.
    padded += QByteArray(skinengine::kMaxSkinFileSize - padded.size() - 1, ' ') + "\n";
    ASSERT_EQ(padded.size(), skinengine::kMaxSkinFileSize);
    EXPECT_TRUE(ParseSkin(padded).ok);
    const QString atLimit = skinstest::WriteFile(qvtest::Home() + "/limit.urf", padded);
    EXPECT_TRUE(LoadSkinFile(atLimit).ok);

    // One byte past the limit. Parser and loader must both refuse it.
    const QByteArray over = padded + " ";
    EXPECT_FALSE(ParseSkin(over).ok);
    const QString tooBig = skinstest::WriteFile(qvtest::Home() + "/big.urf", over);
    EXPECT_FALSE(LoadSkinFile(tooBig).ok);
    EXPECT_FALSE(LoadSkinFile(qvtest::Home() + "/missing.urf").ok);
    EXPECT_FALSE(LoadSkinFile(qvtest::Home()).ok); // a folder
}

// Keeps a copy of the application's look from before each test. The copy is the original only if
// no skin is applied when SetUp runs, so a test here has to end with its skin removed.
class SkinEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        palette = QApplication::palette();
        font = QApplication::font();
        sheet = qApp->styleSheet();
    }
    // Compares the colours role by role in all three groups, since a skin also changes disabled
    // colours and a fault there wouldn't show in the active group.
    void ExpectOriginalLook()
    {
        const QPalette now = QApplication::palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(now.color(g, QPalette::ColorRole(role)), palette.color(g, QPalette::ColorRole(role)))
                    << "role " << role << " group " << g;
        EXPECT_EQ(QApplication::font(), font);
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
    QPalette palette;
    QFont font;
    QString sheet;
};

TEST_F(SkinEngine, StartAppliesPaletteFontAndStyleSheetAndRemoveRestoresThem)
{
    const QString path = skinstest::WriteFile(qvtest::Home() + "/a.urf", MinimalSkin("font = DejaVu Sans, 11\n"));
    // Created before the skin starts, to show that widgets which already exist take on the new
    // colours and lose them again.
    QLineEdit edit;
    // SkinStart returns 0 when it refuses a file; any other value means the skin is applied.
    ASSERT_NE(skinengine::SkinStart(path), 0);
    EXPECT_TRUE(skinengine::SkinApplied());

    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(p.color(QPalette::Base), QColor(0x01, 0x02, 0x03));
    EXPECT_EQ(p.color(QPalette::Text), QColor(0xfa, 0xfb, 0xfc));
    EXPECT_EQ(p.color(QPalette::Button), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(p.color(QPalette::ButtonText), QColor(0xd0, 0xe0, 0xf0));
    EXPECT_EQ(p.color(QPalette::Highlight), QColor(0xff, 0x00, 0x80));
    EXPECT_EQ(p.color(QPalette::HighlightedText), QColor(0x00, 0xff, 0x00));
    // The derived disabled-text colour goes to the Disabled group, while the plain Text role
    // checked above keeps the skin's text colour.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QColor(0x7d, 0x7e, 0x7f));
    // Lets queued events run before the widget's own palette is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0x01, 0x02, 0x03));
    EXPECT_EQ(QApplication::font().family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 11);
    EXPECT_TRUE(qApp->styleSheet().contains("QToolTip"));
    // The skin's highlight colour also has to reach the style sheet, not just the palette.
    EXPECT_TRUE(qApp->styleSheet().contains("#ff0080"));

    skinengine::SkinRemove();
    EXPECT_FALSE(skinengine::SkinApplied());
    ExpectOriginalLook();
    QCoreApplication::processEvents();
    // The base colour has to leave the existing widget as well, not just the application palette.
    EXPECT_NE(edit.palette().color(QPalette::Base), QColor(0x01, 0x02, 0x03));
}

TEST_F(SkinEngine, SecondSkinReplacesTheFirstAndRemoveStillRestoresTheOriginal)
{
    const QString a = skinstest::WriteFile(qvtest::Home() + "/a.urf", MinimalSkin("font = DejaVu Sans, 11\n"));
    QByteArray other = MinimalSkin();
    other.replace("window = #102030", "window = #112233");
    const QString b = skinstest::WriteFile(qvtest::Home() + "/b.urf", other);
    ASSERT_NE(skinengine::SkinStart(a), 0);
    // Started without a removal in between. If this call saved the look it found, SkinRemove would
    // later bring back the first skin's colours and font instead of the original.
    ASSERT_NE(skinengine::SkinStart(b), 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
    // The second skin names no font: the original one comes back.
    EXPECT_EQ(QApplication::font(), font);
    skinengine::SkinRemove();
    ExpectOriginalLook();
}

TEST_F(SkinEngine, RefusedFileLeavesNoSkinApplied)
{
    const QString good = skinstest::WriteFile(qvtest::Home() + "/good.urf", MinimalSkin());
    const QString bad = skinstest::WriteFile(qvtest::Home() + "/bad.urf", MinimalSkin("colour = #000000\n"));
    // Refusal is tried first with nothing applied and then on top of a good skin. In the second
    // case the good skin has to go as well, so a return of 0 means that no skin is in force.
    EXPECT_EQ(skinengine::SkinStart(bad), 0);
    EXPECT_FALSE(skinengine::SkinApplied());
    ExpectOriginalLook();

    ASSERT_NE(skinengine::SkinStart(good), 0);
    EXPECT_EQ(skinengine::SkinStart(bad), 0);
    EXPECT_FALSE(skinengine::SkinApplied());
    ExpectOriginalLook();
    // A file that can't be read ends the same way as one that can't be parsed.
    EXPECT_EQ(skinengine::SkinStart(qvtest::Home() + "/none.urf"), 0);
    ExpectOriginalLook();
}

TEST_F(SkinEngine, RefusedFileWritesWhyAndWhereToTheDebugLog)
{
    QStringList log;
    platform::SetDebugLogObserver([&](const QString& t) { log << t; });
    const QString bad = skinstest::WriteFile(qvtest::Home() + "/bad.urf", MinimalSkin("colour = #000000\n"));
    const QString noColours = skinstest::WriteFile(qvtest::Home() + "/short.urf", "urf 1\n");
    const QString good = skinstest::WriteFile(qvtest::Home() + "/good.urf", MinimalSkin());
    EXPECT_EQ(skinengine::SkinStart(bad), 0);
    EXPECT_EQ(skinengine::SkinStart(noColours), 0);
    EXPECT_EQ(skinengine::SkinStart(qvtest::Home() + "/none.urf"), 0);
    ASSERT_NE(skinengine::SkinStart(good), 0); // an accepted file writes nothing
    skinengine::SkinRemove();
    EXPECT_EQ(log, QStringList({
                       "Skin file refused: " + bad + ", line 10: Unknown key: colour",
                       "Skin file refused: " + noColours + ": Missing colour: window",
                       "Skin file refused: " + qvtest::Home() + "/none.urf: The skin file cannot be read",
                   }));
}

TEST_F(SkinEngine, RemoveWithoutSkinChangesNothing)
{
    // With nothing saved to restore, the call must not write an empty palette or font over the
    // current look.
    skinengine::SkinRemove();
    ExpectOriginalLook();
}

TEST_F(SkinEngine, WidgetsWithTheirOwnColoursKeepThem)
{
    // Drawn controls and labels that set their own colours are not skinned.
    QLabel label;
    QPalette own = label.palette();
    // Sets one role only. The label keeps its white text under the skin, but its Window role
    // wasn't set and so follows the skin's #102030.
    own.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(own);
    const QString path = skinstest::WriteFile(qvtest::Home() + "/a.urf", MinimalSkin());
    ASSERT_NE(skinengine::SkinStart(path), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    skinengine::SkinRemove();
    QCoreApplication::processEvents();
    // Removal must not reset colours that a widget chose for itself.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(SkinEngine, MissingFontFamilyFallsBack)
{
    const QString path = skinstest::WriteFile(qvtest::Home() + "/a.urf", MinimalSkin("font = No Such Family Xq, 10\n"));
    ASSERT_NE(skinengine::SkinStart(path), 0);
    // Only the family is replaced; the requested size of 10 is kept. The test relies on no
    // installed font having the made-up name.
    EXPECT_EQ(QApplication::font().family(), fonts::FallbackFamily());
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 10);
    skinengine::SkinRemove();
    ExpectOriginalLook();
}
