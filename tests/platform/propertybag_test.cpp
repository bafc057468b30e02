/*
 * Checks a bag of named values that controls are saved to and loaded from, keyed without regard to
 * case and kept in the order of first writing. Reads take the value stored under a key, convert it
 * to the requested type and fall back to the caller's default only when the key is missing; a
 * value that cannot be converted raises an error instead. Writes leave out a value equal to the
 * default passed with it, so a reader has to pass the same default to get it back. Error numbers
 * are compared through one helper: 13 for a wrong type, 6 for a value out of range.
 */
#include "platform/error.h"
#include "platform/propertybag.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

using platform::PropertyBag;

namespace {
// Turns a raised platform::Error into its number and returns 0 when nothing was raised, so a
// missing error fails the comparison too. Other exception types pass through and fail the test.
int ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}
} // namespace

TEST(PropertyBag, KeysMatchWithoutRegardToCase)
{
    PropertyBag bag{{"Caption", QStringLiteral("Rec")}, {"Style", 7}};
    EXPECT_TRUE(bag.Contains("caption"));
    EXPECT_TRUE(bag.Contains("STYLE"));
    EXPECT_EQ(bag.ReadString("CAPTION", "x"), QStringLiteral("Rec"));
    EXPECT_EQ(bag.ReadLong("style", 0), 7);

    // A write under another spelling replaces the value in place.
    bag.WriteLong("STYLE", 2);
    // The key keeps its first spelling and its place; only the value is new.
    EXPECT_EQ(bag.Keys(), (QStringList{"Caption", "Style"}));
    EXPECT_EQ(bag.ReadLong("Style", 0), 2);
    bag.Remove("CAPTION");
    EXPECT_EQ(bag.Keys(), QStringList{"Style"});
}

TEST(PropertyBag, MissingKeysReadTheirDefaults)
{
    // The bag is const, so these reads cannot add the missing key as a side effect.
    const PropertyBag empty;
    QFont f("Tahoma", 9);
    EXPECT_TRUE(empty.ReadBool("Enabled", true));
    EXPECT_EQ(empty.ReadLong("Style", 3), 3);
    EXPECT_EQ(empty.ReadInt("ShadowDepth", 5), 5);
    // The default comes back untouched, with the high bit that marks a system colour.
    EXPECT_EQ(empty.ReadColor("ForeColor", 0x80000012u), 0x80000012u);
    EXPECT_EQ(empty.ReadString("Caption", "CandyButton"), QStringLiteral("CandyButton"));
    EXPECT_TRUE(PropertyBag::SameFont(empty.ReadFont("Font", f), f));
    EXPECT_TRUE(empty.ReadPicture("Picture").IsNone());
    // ReadProperty takes no default, so a missing key shows as an invalid QVariant.
    EXPECT_FALSE(empty.ReadProperty("X").isValid());
}

TEST(PropertyBag, TypedReadsConvertLikeTheRuntime)
{
    // Text is converted as well as numbers: "false" is a word for False, "5" is a number other
    // than 0 and so True, and " 42 " loses its blanks. True read as a number is -1. The colour
    // -2147483628 plus 2^32 is 2147483668, which is 0x80000014, so c1 and c2 are the same colour.
    const PropertyBag bag{
        {"b1", true}, {"b2", 0}, {"b3", QStringLiteral("false")}, {"b4", QStringLiteral("5")},
        {"n1", 2.5}, {"n2", 3.5}, {"n3", QStringLiteral(" 42 ")}, {"n4", true},
        {"c1", -2147483628}, {"c2", 0x80000014u}, {"c3", 0xFF00},
        {"s1", false}, {"s2", 12},
    };
    EXPECT_TRUE(bag.ReadBool("b1", false));
    EXPECT_FALSE(bag.ReadBool("b2", true));
    EXPECT_FALSE(bag.ReadBool("b3", true));
    EXPECT_TRUE(bag.ReadBool("b4", false));
    EXPECT_EQ(bag.ReadLong("n1", 0), 2); // halves to even
    EXPECT_EQ(bag.ReadLong("n2", 0), 4);
    EXPECT_EQ(bag.ReadLong("n3", 0), 42);
    EXPECT_EQ(bag.ReadLong("n4", 0), -1);
    EXPECT_EQ(bag.ReadColor("c1", 0), 0x80000014u); // a negative long is a system colour
    EXPECT_EQ(bag.ReadColor("c2", 0), 0x80000014u);
    EXPECT_EQ(bag.ReadColor("c3", 0), 0xFF00u);
    EXPECT_EQ(bag.ReadString("s1", ""), QStringLiteral("False"));
    EXPECT_EQ(bag.ReadString("s2", ""), QStringLiteral("12"));
}

TEST(PropertyBag, WrongTypesAndRangesRaise)
{
    // 40000 fits a long but not the 16 bits of ReadInt, whose top is 32767. 5e9 is beyond 32 bits,
    // so it overflows as a long and as a colour.
    const PropertyBag bag{
        {"text", QStringLiteral("abc")}, {"font", QVariant::fromValue(QFont("Tahoma"))},
        {"big", 40000}, {"huge", 5e9}, {"pic", QVariant::fromValue(gfx::Picture(QImage(2, 2, QImage::Format_RGB32)))},
    };
    EXPECT_EQ(ErrorOf([&] { bag.ReadLong("text", 0); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadBool("text", false); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadLong("font", 0); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadString("font", ""); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadFont("text", QFont()); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadPicture("text"); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadInt("big", 0); }), 6);
    EXPECT_EQ(ErrorOf([&] { bag.ReadLong("huge", 0); }), 6);
    EXPECT_EQ(ErrorOf([&] { bag.ReadColor("huge", 0); }), 6);
    EXPECT_EQ(bag.ReadPicture("pic").PixelWidth(), 2);
}

TEST(PropertyBag, WritesSkipDefaultsAndKeepOrder)
{
    PropertyBag bag;
    const QFont ambient("Tahoma", 8);
    bag.WriteBool("Enabled", true, true);          // default: skipped
    bag.WriteFont("Font", QFont("Tahoma", 8), ambient); // same font: skipped
    bag.WriteString("Caption", "Go", QStringLiteral("CandyButton"));
    // The value is a signed int and the default unsigned; they are compared as colours, so the
    // difference in type does not count as a change.
    bag.WriteColor("IconHighLiteColor", 0xFF00, 0xFF00u); // skipped
    bag.WriteLong("Style", 7, 0);
    bag.WriteBool("Checked", false);                 // no default: always written
    bag.WritePicture("Picture", gfx::Picture(), gfx::Picture()); // none: skipped
    bag.WriteColor("ColorBright", 0xFFEDB0);
    EXPECT_EQ(bag.Keys(), (QStringList{"Caption", "Style", "Checked", "ColorBright"}));
    EXPECT_EQ(bag.Value("ColorBright").toUInt(), 0xFFEDB0u);
    // The default passed here is the opposite of the stored value, so False can only have come
    // from the bag.
    EXPECT_FALSE(bag.ReadBool("Checked", true));

    // Size and weight now differ from the ambient font, so the same call that was skipped above
    // stores its value.
    bag.WriteFont("Font", QFont("Tahoma", 9, QFont::Bold), ambient);
    EXPECT_TRUE(bag.Contains("Font"));
    EXPECT_EQ(bag.ReadFont("Font", ambient).pointSize(), 9);
}

TEST(PropertyBag, EqualityIgnoresKeyCaseButNotOrder)
{
    // The second bag differs from the first only in the case of its keys, the third only in the
    // order of its pairs.
    PropertyBag a{{"A", 1}, {"B", QStringLiteral("x")}};
    PropertyBag b{{"a", 1}, {"b", QStringLiteral("x")}};
    PropertyBag c{{"B", QStringLiteral("x")}, {"A", 1}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The write finds the key "a" and changes 1 to 2, so the bags now differ by value and not by
    // an added key.
    b.WriteLong("A", 2);
    EXPECT_NE(a, b);
}
