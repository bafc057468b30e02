#include "controls/candybutton.h"
#include "platform/ambient.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/fonts.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using controls::CandyButton;
using platform::PropertyBag;

namespace {

// The window owns the button as its Qt parent, so the raw pointer is good for as long as the Host
// lives. The window is not shown; tests that need that call show() themselves.
struct Host {
    platform::HostWindow window;
    CandyButton* button;
    explicit Host(int w = 75, int h = 23)
    {
        window.resize(200, 100);
        // Set explicitly because a button loaded without a stored font takes this one, which
        // EmptyBagGivesTheDefaults compares.
        window.setFont(fonts::Make(QStringLiteral("Tahoma"), 8));
        button = new CandyButton(&window);
        button->setObjectName(QStringLiteral("cmdRecord"));
        button->setGeometry(10, 10, w, h);
    }
};

// Each spy entry holds the arguments of one emission, and the first argument is the property name.
QStringList Notices(const QSignalSpy& spy)
{
    QStringList names;
    for (const auto& args : spy)
        names << args.at(0).toString();
    return names;
}

} // namespace

TEST(CandyColours, SchemesSetFourColoursThroughTheirSetters)
{
    Host h;
    h.button->ReadProperties(PropertyBag());
    QSignalSpy spy(h.button, &controls::DrawnControl::PropertyChanged);
    h.button->setColorScheme(4);
    EXPECT_EQ(h.button->ColorButtonUp(), 0x80u);
    EXPECT_EQ(h.button->ColorButtonHover(), 0xA0u);
    EXPECT_EQ(h.button->ColorButtonDown(), 0xF0u);
    EXPECT_EQ(h.button->ColorBright(), 0xFFu);
    EXPECT_EQ(h.button->ColorScheme(), 4);
    // The number is stored last, after the four colour setters have run, since a colour setter
    // puts it back to 0.
    EXPECT_EQ(Notices(spy), (QStringList{"m_ColorButtonUp", "m_ColorButtonHover", "m_ColorButtonDown",
                                         "m_ColorBright", "m_ColorScheme"}));

    spy.clear();
    h.button->setColorButtonUp(0x123456);
    EXPECT_EQ(h.button->ColorScheme(), 0);
    // A colour set by hand no longer belongs to scheme 4, so the number drops to 0, and that is
    // announced before the colour itself.
    EXPECT_EQ(Notices(spy), (QStringList{"m_ColorScheme", "m_ColorButtonUp"}));

    // Setting a scheme over another: the colours reset the number, then it is stored.
    h.button->setColorScheme(1);
    // Drops the notices of scheme 1, so that the list below shows the change from 1 to 5 alone.
    spy.clear();
    h.button->setColorScheme(5);
    // The first m_ColorScheme is the fall from 1 to 0 in the first colour setter. The other three
    // setters find 0 already and do not announce it again; the last notice is for the stored 5.
    EXPECT_EQ(Notices(spy), (QStringList{"m_ColorScheme", "m_ColorButtonUp", "m_ColorButtonHover",
                                         "m_ColorButtonDown", "m_ColorBright", "m_ColorScheme"}));
    EXPECT_EQ(h.button->ColorBright(), 0x00FF00u);

    h.button->setColorScheme(7); // no such scheme: colours stay, number stored
    EXPECT_EQ(h.button->ColorScheme(), 7);
    EXPECT_EQ(h.button->ColorButtonUp(), 0x008000u);
}

TEST(CandyColours, SchemeTable)
{
    Host h;
    // Rows are schemes 1 to 6, columns are up, hover, down and bright. Red is the low byte, so
    // 0x0000FF in row 4 is pure red.
    const uint32_t table[6][4] = {
        {0xD06720, 0xE99950, 0xA06710, 0xFFEDB0}, {0xD09060, 0xE06000, 0xA98050, 0xFFFAFA},
        {0x800000, 0xA00000, 0xF00000, 0xFF0000}, {0x000080, 0x0000A0, 0x0000F0, 0x0000FF},
        {0x008000, 0x00A000, 0x00C000, 0x00FF00}, {0x008080, 0x00A0A0, 0x00C0C0, 0x00FFFF},
    };
    for (int s = 1; s <= 6; ++s) {
        h.button->setColorScheme(s);
        EXPECT_EQ(h.button->ColorButtonUp(), table[s - 1][0]) << s;
        EXPECT_EQ(h.button->ColorButtonHover(), table[s - 1][1]) << s;
        EXPECT_EQ(h.button->ColorButtonDown(), table[s - 1][2]) << s;
        EXPECT_EQ(h.button->ColorBright(), table[s - 1][3]) << s;
    }
}

TEST(CandyColours, BlendColorsClampsAndWritesBack)
{
    Host h;
    CandyButton& b = *h.button;
    // The percentage is passed by reference and comes back limited to 0 to 100, so p has to be a
    // variable and must be set again before each call.
    int32_t p = 150;
    EXPECT_EQ(b.BlendColors(0x000000, 0xFFFFFF, p), 0xFFFFFFu);
    EXPECT_EQ(p, 100);
    p = -20;
    EXPECT_EQ(b.BlendColors(0x102030, 0xFFFFFF, p), 0x102030u);
    EXPECT_EQ(p, 0);
    // Channels truncate toward zero, also when falling: 0x10 + ((0 - 0x10) * 33) / 100 = 16 - 5.
    p = 33;
    // Red is 16 - 528 / 100 = 11, green 200 - 6600 / 100 = 134 and blue 0 + 8415 / 100 = 84.
    // Rounding down instead of toward zero would give 10 for red.
    EXPECT_EQ(b.BlendColors(platform::RGB(16, 200, 0), platform::RGB(0, 0, 255), p), platform::RGB(11, 134, 84));
    // System colours are translated first (button shadow 0xA0A0A0 to white, halfway).
    p = 50;
    // Per channel 160 + (95 * 50) / 100 = 160 + 47 = 207.
    EXPECT_EQ(b.BlendColors(0x80000010, 0xFFFFFF, p), platform::RGB(207, 207, 207));
    int32_t r, g, bl;
    b.GetRGB(r, g, bl, 0x80000014);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(bl, 255);
    // A plain colour is split as it stands, with red in the low byte and blue in the third.
    b.GetRGB(r, g, bl, 0x00332211);
    EXPECT_EQ(r, 0x11);
    EXPECT_EQ(g, 0x22);
    EXPECT_EQ(bl, 0x33);
}

TEST(CandyProperties, BorderBrightnessIsClampedWhenSetButNotWhenRead)
{
    Host h;
    h.button->setBorderBrightness(150);
    EXPECT_EQ(h.button->BorderBrightness(), 100);
    h.button->setBorderBrightness(-250);
    EXPECT_EQ(h.button->BorderBrightness(), -100);
    // Loading bypasses the setter's limit. The window is not shown here, so the first paint, which
    // cuts such a value to 100 (see candy_looks_test.cpp), has not happened yet.
    h.button->ReadProperties(PropertyBag{{"BorderBrightness", 300}});
    EXPECT_EQ(h.button->BorderBrightness(), 300);
}

TEST(CandyProperties, SettersNotifyUnderTheirNames)
{
    Host h;
    CandyButton& b = *h.button;
    b.ReadProperties(PropertyBag());
    QSignalSpy spy(&b, &controls::DrawnControl::PropertyChanged);
    b.setEnabledProperty(false);
    b.setBorderBrightness(10);
    b.setIconHighLite(true);
    b.setIconHighLiteColor(1);
    b.setCaptionHighLite(true);
    b.setCaptionHighLiteColor(2);
    b.setForeColor(3);
    b.setPicture(gfx::Picture());
    b.setChecked(true);
    b.setStyle(7);
    b.setStyle(7); // unchanged: no notice
    b.setPictureAlignment(0); // unchanged
    b.setPictureAlignment(2);
    b.setCaption(QStringLiteral("Go"));
    b.setFont(fonts::Make(QStringLiteral("Tahoma"), 9));
    b.setDisplayHand(true); // stored only
    EXPECT_EQ(Notices(spy), (QStringList{"Enabled", "m_BorderBrightness", "IconHighLite", "IconHighLiteColor",
                                         "CaptionHighLite", "CaptionHighLiteColor", "ForeColor", "Picture",
                                         "Checked", "Style", "PictureAlignment", "Caption", "Font"}));
    EXPECT_FALSE(b.Enabled());
    EXPECT_TRUE(b.isEnabled()); // the widget itself stays enabled
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor); // DisplayHand acts when read
}

TEST(CandyStorage, EmptyBagGivesTheDefaults)
{
    Host h;
    CandyButton& b = *h.button;
    EXPECT_FALSE(b.IsReady());
    b.ReadProperties(PropertyBag());
    EXPECT_TRUE(b.IsReady());
    EXPECT_EQ(b.Caption(), QStringLiteral("CandyButton"));
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(b.Style(), 0);
    EXPECT_EQ(b.ColorButtonUp(), 0xE99950u);
    EXPECT_EQ(b.ColorButtonDown(), 0xE99950u);
    EXPECT_EQ(b.ColorButtonHover(), 0xFFC090u);
    EXPECT_EQ(b.ColorBright(), 0xFFEDB0u);
    EXPECT_EQ(b.IconHighLiteColor(), 0xFF00u);
    EXPECT_EQ(b.CaptionHighLiteColor(), 0xFF00u);
    // The bag has no Font key, so the button takes the font of its window.
    EXPECT_TRUE(PropertyBag::SameFont(b.Font(), h.window.font()));
    EXPECT_TRUE(b.TrackAvailable());

    // Writing it back stores only the always-stored keys, in order.
    PropertyBag out;
    b.WriteProperties(out);
    // These eight are written even at their default values. The other eleven keys are left out
    // while they hold the default, and Font while it matches the window's font.
    EXPECT_EQ(out.Keys(), (QStringList{"Checked", "ColorButtonHover", "ColorButtonUp", "ColorButtonDown",
                                       "BorderBrightness", "ColorBright", "DisplayHand", "ColorScheme"}));
}

TEST(CandyStorage, RoundTripKeepsEveryKeyInOrder)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const QFont font = fonts::Make(QStringLiteral("Tahoma"), 9);
    // The first eleven entries must differ from their defaults, because WriteProperties would
    // otherwise drop them and the comparison at the end would fail. That is why the font has size
    // 9 while the window uses 8.
    const PropertyBag in{
        {"Enabled", false}, {"Font", QVariant::fromValue(font)}, {"Caption", QStringLiteral("&Record")},
        {"IconHighLite", true}, {"IconHighLiteColor", 0xFFu}, {"CaptionHighLite", true},
        {"CaptionHighLiteColor", 0x80000014u}, {"ForeColor", 0x80000012u},
        {"Picture", QVariant::fromValue(gfx::Picture(img))}, {"PictureAlignment", 2}, {"Style", 7},
        {"Checked", true}, {"ColorButtonHover", 0x111111u}, {"ColorButtonUp", 0x222222u},
        {"ColorButtonDown", 0x333333u}, {"BorderBrightness", -40}, {"ColorBright", 0x444444u},
        {"DisplayHand", true}, {"ColorScheme", 10},
    };
    Host h;
    h.button->ReadProperties(in);
    EXPECT_EQ(h.button->ColorScheme(), 10); // stored numbers apply no scheme
    EXPECT_EQ(h.button->ColorButtonUp(), 0x222222u);
    EXPECT_EQ(h.button->cursor().shape(), Qt::PointingHandCursor);
    PropertyBag out;
    h.button->WriteProperties(out);
    EXPECT_EQ(out, in);
}

TEST(CandyStorage, KeysAreReadWithoutRegardToCaseAndBadTypesRaise)
{
    Host h;
    h.button->ReadProperties(PropertyBag{{"caption", QStringLiteral("Stop")}, {"STYLE", 2}});
    EXPECT_EQ(h.button->Caption(), QStringLiteral("Stop"));
    EXPECT_EQ(h.button->Style(), 2);
    try {
        h.button->ReadProperties(PropertyBag{{"Style", QStringLiteral("seven")}});
        // Without this line the test would pass if the wrong type were silently accepted.
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 13);
    }
}

TEST(CandyStorage, NewButtonTakesItsInstanceName)
{
    Host h;
    // A value set beforehand shows that InitProperties really puts the defaults back, here the
    // colour 0xE99950.
    h.button->setColorButtonUp(1);
    h.button->InitProperties();
    EXPECT_TRUE(h.button->IsReady());
    // A new button is captioned with the display name its host gives it, here the object name, and
    // not with the "CandyButton" that an empty bag yields.
    EXPECT_EQ(h.button->Caption(), QStringLiteral("cmdRecord"));
    EXPECT_EQ(h.button->ColorButtonUp(), 0xE99950u);
}

TEST(CandyStorage, ReadingTwiceReportsTheSecondSubclassing)
{
    QStringList log;
    CandyButton::SetEventLogWriter([&](const QString& t) { log << t; });
    // The writer is static and refers to the local log, so it must be removed on every way out,
    // including the early return of a failed ASSERT. Declared after log, restore is destroyed
    // before it, so the writer never outlives the list.
    struct Restore {
        ~Restore() { CandyButton::SetEventLogWriter(nullptr); }
    } restore;
    Host h;
    h.button->ReadProperties(PropertyBag());
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    h.button->ReadProperties(PropertyBag());
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    const auto& box = Dialogs::ShownBoxes().first();
    EXPECT_EQ(box.text, QStringLiteral("Window handle is already subclassed."));
    EXPECT_EQ(box.title, QStringLiteral("Error in CandyButton.sc_Subclass"));
    EXPECT_EQ(box.icon(), int(Dialogs::vbExclamation));
    // The log line is built differently from the box: the method name comes first and the full
    // stop is missing.
    EXPECT_EQ(log, QStringList{"CandyButton.sc_Subclass: Window handle is already subclassed"});
    EXPECT_TRUE(h.button->TrackAvailable()); // the first subclassing still works
}

TEST(CandyShape, RoundedRectTestFixture)
{
    // W = 20, H = 10, r = 5: row 0 empty; rows 1 and 9 columns 3 to 17; rows 2
    // and 8 columns 2 to 18; rows 3 to 7 columns 1 to 19.
    auto span = [](int row) {
        // Gives the first and last column inside the shape, or -1 and -1 for an empty row. A gap
        // between the two would go unnoticed.
        int first = -1, last = -1;
        for (int x = 0; x < 20; ++x)
            if (CandyButton::IsInRoundedRect(x, row, 0, 0, 20, 10, 5)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    EXPECT_EQ(span(0), (std::pair{-1, -1}));
    for (int row : {1, 9})
        EXPECT_EQ(span(row), (std::pair{3, 17})) << row;
    for (int row : {2, 8})
        EXPECT_EQ(span(row), (std::pair{2, 18})) << row;
    for (int row = 3; row <= 7; ++row)
        EXPECT_EQ(span(row), (std::pair{1, 19})) << row;
}

TEST(CandyShape, RadiusAndWindowShapeByLook)
{
    Host h(20, 10);
    h.button->ReadProperties(PropertyBag());
    h.window.show();
    // Look 3 has to stay last: its radius 12 is the value the loop over the unshaped looks expects
    // to find afterwards.
    struct { int style, radius; } cases[] = {{7, 3}, {2, 6}, {4, 6}, {5, 6}, {6, 3}, {3, 12}};
    for (const auto& c : cases) {
        h.button->setStyle(c.style);
        EXPECT_EQ(h.button->Radius(), c.radius) << c.style;
        ASSERT_TRUE(h.button->HasShape()) << c.style;
        // Rebuilds the region point by point with the function that the previous test pins down,
        // so a failure here points to the radius or the bounds used.
        const gfx::Region expected = gfx::Region::FromTest(0, 0, 20, 10, [&](int x, int y) {
            return CandyButton::IsInRoundedRect(x, y, 0, 0, 20, 10, c.radius);
        });
        EXPECT_EQ(h.button->Shape(), expected) << c.style;
        EXPECT_FALSE(h.button->InnerRegion().IsEmpty());
        EXPECT_FALSE(h.button->InnerRegion().Contains(1, 5)); // inner shape starts at column 2
        EXPECT_TRUE(h.button->InnerRegion().Contains(10, 5));
    }
    for (int style : {0, 1, 8, 9}) {
        h.button->setStyle(style);
        EXPECT_FALSE(h.button->HasShape()) << style;
        EXPECT_TRUE(h.button->InnerRegion().IsEmpty());
        // Radius() therefore does not tell whether a button is shaped; HasShape() does. A button
        // that never had a shape reports 0.
        EXPECT_EQ(h.button->Radius(), 12); // kept from the last shape (look 3)
    }
}

TEST(CandyShape, MaskChangesOnlyWhenTheShapeDoes)
{
    Host h(64, 22);
    h.button->ReadProperties(PropertyBag{{"Style", 7}});
    h.window.show();
    // The number of updates up to the first showing is left open, so the checks below count from
    // this value.
    const int after = h.button->MaskUpdates();
    EXPECT_GE(after, 1);
    h.button->setCaption(QStringLiteral("x"));     // repaint, same shape
    h.button->setColorButtonUp(0x00FF00);
    // The same size as before, so the shape is equal and the count must not move.
    h.button->resize(64, 22);
    EXPECT_EQ(h.button->MaskUpdates(), after);
    h.button->resize(70, 22);
    EXPECT_EQ(h.button->MaskUpdates(), after + 1);
    EXPECT_TRUE(h.button->mask().contains(QPoint(35, 11)));
    EXPECT_FALSE(h.button->mask().contains(QPoint(0, 0)));
}

TEST(CandyHelpers, ClampAndWords)
{
    int32_t r = 0;
    CandyButton::ClampValue(5, 1, 10, r);
    EXPECT_EQ(r, 5);
    CandyButton::ClampValue(-5, 1, 10, r);
    EXPECT_EQ(r, 1);
    CandyButton::ClampValue(50, 1, 10, r);
    EXPECT_EQ(r, 10);
    // The upper limit wins when the two contradict each other: 6 is above 0 and becomes 0,
    // although the minimum is 1.
    CandyButton::ClampValue(6, 1, 0, r); // an empty range gives the maximum
    EXPECT_EQ(r, 0);
    // The words are signed 16-bit values: 0xFFFE is 65534 - 65536 = -2, and the 5 in the high word
    // has no influence.
    EXPECT_EQ(CandyButton::LoWord(int32_t(0x0005FFFE)), -2);
    EXPECT_EQ(CandyButton::HiWord(int32_t(0xFFFB0003)), -5);
    EXPECT_EQ(CandyButton::HiWord(0x00070000), 7);
}
