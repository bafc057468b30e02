/*
 * Checks the text, number, colour and unit helpers that imitate the classic Basic runtime where it
 * differs from C++. Rounding to even is the rule that the others build on: the integer
 * conversions, numbers read from text and twips turned into pixels all settle a half that way.
 * Failures are raised as platform::Error, with 6 for overflow and 13 for text that is no number,
 * while the lenient number reader returns 0 instead.
 */
#include "platform/error.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // A half goes to the even neighbour on both sides of zero: 1.5 and 2.5 both give 2, and -0.5
    // gives 0. The values just beside 2.5 show that only an exact half is treated this way.
    struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {7.0, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
}

TEST(Rounding, OutOfRangeIsOverflow)
{
    // The range is tested after rounding. 32767.4 rounds down to the largest value and fits, while
    // 32767.5 in the loop below rounds to 32768 and overflows.
    EXPECT_EQ(CInt16(32767.4), 32767);
    EXPECT_EQ(CInt16(-32768.5), -32768); // halves to even
    for (double v : {32767.5, -32769.0, 1e10}) {
        try {
            CInt16(v);
            // Reached only when the conversion did not raise.
            ADD_FAILURE() << v;
        } catch (const Error& e) {
            EXPECT_EQ(e.number, 6);
        }
    }
    EXPECT_THROW(CLng(2147483648.0), Error);
    // The quotient is cut toward zero: -3.5 becomes -3, not -4.
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_THROW(IntDiv(1, 0), Error);
}

TEST(Trim, RemovesBlanksOnly)
{
    // Only the space character counts as a blank; tabs, CR and LF stay, unlike with
    // QString::trimmed().
    EXPECT_EQ(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
    EXPECT_EQ(Trim(QStringLiteral(" \r\n")), QStringLiteral("\r\n"));
    EXPECT_EQ(LTrim(QStringLiteral("  x ")), QStringLiteral("x "));
    EXPECT_EQ(RTrim(QStringLiteral("  x ")), QStringLiteral("  x"));
    EXPECT_EQ(Trim(QStringLiteral("    ")), QString());
}

TEST(Split, MultiCharacterSeparatorLeftToRightWithoutOverlap)
{
    // Two separators in a row leave an empty piece between them, and it is kept.
    EXPECT_EQ(Split(QStringLiteral("a||b||||c"), QStringLiteral("||")),
              (QStringList{"a", "b", "", "c"}));
    // The first match takes characters 0 and 1, and the search goes on after it, so the one "a"
    // left is no second match.
    EXPECT_EQ(Split(QStringLiteral("aaa"), QStringLiteral("aa")), (QStringList{"", "a"}));
    EXPECT_EQ(Split(QStringLiteral("a,b"), QString()), (QStringList{"a,b"}));
    // Empty text gives one empty piece, not an empty list, so a caller can count on a first
    // element here.
    EXPECT_EQ(Split(QString(), QStringLiteral(",")), (QStringList{""}));
    EXPECT_EQ(Split(QStringLiteral("x±y±"), QStringLiteral("±")), (QStringList{"x", "y", ""}));
}

TEST(Numbers, LeadingNumberReader)
{
    // Reading stops at the first character that does not continue the number, and what was read so
    // far counts: "1e" has no exponent digits and gives 1. Text that starts with no number gives 0
    // without an error. &H introduces hexadecimal, so 1F is 31.
    struct { const char* in; double out; } cases[] = {
        {"128", 128}, {"  64kbps", 64}, {"1.5e2x", 150}, {"-3", -3}, {"abc", 0}, {"", 0},
        {".5", 0.5}, {"12.", 12}, {"1e", 1}, {"&H1F", 31}, {"7 8", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Numbers, StrictConversions)
{
    EXPECT_EQ(CLngText(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(CLngText(QStringLiteral("2.5")), 2);
    EXPECT_EQ(CLngText(QStringLiteral("3.5")), 4);
    // Blanks around a number are accepted above, but a blank inside it, trailing letters or no
    // digits at all raise a type mismatch.
    for (const char* bad : {"", "4x", "x", " ", "1 2"}) {
        try {
            CLngText(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number, 13) << bad;
        }
    }
    EXPECT_TRUE(CBoolText(QStringLiteral("TRUE")));
    EXPECT_FALSE(CBoolText(QStringLiteral("false")));
    // Text may also be a number: -1 is True and 0 is False, whereas other words such as "yes"
    // raise an error.
    EXPECT_TRUE(CBoolText(QStringLiteral("-1")));
    EXPECT_FALSE(CBoolText(QStringLiteral("0")));
    EXPECT_THROW(CBoolText(QStringLiteral("yes")), Error);
    EXPECT_TRUE(IsNumeric(QStringLiteral("1e3")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("1e3z")));
}

TEST(Ansi, Windows1252BothWays)
{
    // Windows-1252 assigns no character to 0x81. It is decoded to U+0081 so that it can be encoded
    // back to the same byte.
    const QByteArray bytes("\x41\x80\x85\x9F\xE9\x81", 6);
    const QString text = DecodeAnsi(bytes);
    EXPECT_EQ(text, QString::fromUtf8("A€…Ÿé") + QChar(0x81));
    EXPECT_EQ(EncodeAnsi(text), bytes);
    EXPECT_EQ(AnsiCode(QChar(0x20AC)), 0x80);
    // A character outside the code page becomes a question mark, so encoding loses it, while
    // decoding first and then encoding loses nothing, as the loop over all 256 bytes shows.
    EXPECT_EQ(AnsiCode(QChar(0x4E2D)), int('?'));
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(EncodeAnsi(DecodeAnsi(all)), all);
}

TEST(Colours, SystemColoursComeFromTheFixedTable)
{
    // SysColor marks an index as a system colour, and TranslateColor looks the marked value up.
    // The results are fixed, so they do not vary with the desktop theme.
    EXPECT_EQ(TranslateColor(SysColor(COLOR_BTNFACE)), 0xF0F0F0u);
    EXPECT_EQ(TranslateColor(SysColor(COLOR_BTNSHADOW)), 0xA0A0A0u);
    EXPECT_EQ(TranslateColor(SysColor(COLOR_WINDOW)), 0xFFFFFFu);
    EXPECT_EQ(TranslateColor(SysColor(COLOR_WINDOWTEXT)), 0u);
    // Without the system mark in the high bit the top byte is simply dropped.
    EXPECT_EQ(TranslateColor(0x12345678u), 0x345678u);
    // Red is in the lowest byte, the reverse of QRgb, so ToQColor has to swap the ends.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(ToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
}

TEST(Units, TwipsAtNinetySixDpi)
{
    // An inch has 1440 twips, and 1440 / 96 is 15 twips for a pixel.
    EXPECT_EQ(TwipsPerPixelX(), 15);
    EXPECT_EQ(TwipsToPixelsX(1440), 96);
    EXPECT_EQ(TwipsToPixelsX(22.5), 2); // 1.5 -> 2
    EXPECT_EQ(TwipsToPixelsY(37.5), 2); // 2.5 -> 2
    EXPECT_EQ(PixelsToTwipsX(10), 150);
}
