#include "app/globals.h"
#include "platform/error.h"
#include "skins/cskinparam.h"
#include "support/skins_helpers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Filled by position in Of and in the two constants below, so a field that is moved or added here
// must be moved or added there too.
struct Colours {
    uint32_t back, backGfx, fillL, fillD, border;
    bool shadow;
    int16_t opacity, depth, style;
    int32_t lynx;
    uint32_t header;
};

Colours Of(const cSkinParam& p)
{
    return {p.BackColor(),      p.BackColorGFX(),   p.FillColorLGFX(), p.FillColorDGFX(),
            p.BorderColorGFX(), p.ShadowShowGFX(),  p.ShadowOpacityGFX(), p.ShadowDepthGFX(),
            p.FrameStyleGFX(),  p.LynxTheme(),      p.LynxHeaderColor()};
}

// Uses EXPECT rather than ASSERT, so one run reports each field that differs; the text names the
// step that failed.
void ExpectColours(const cSkinParam& p, const Colours& e, const char* what)
{
    const Colours a = Of(p);
    EXPECT_EQ(a.back, e.back) << what;
    EXPECT_EQ(a.backGfx, e.backGfx) << what;
    EXPECT_EQ(a.fillL, e.fillL) << what;
    EXPECT_EQ(a.fillD, e.fillD) << what;
    EXPECT_EQ(a.border, e.border) << what;
    EXPECT_EQ(a.shadow, e.shadow) << what;
    EXPECT_EQ(a.opacity, e.opacity) << what;
    EXPECT_EQ(a.depth, e.depth) << what;
    EXPECT_EQ(a.style, e.style) << what;
    EXPECT_EQ(a.lynx, e.lynx) << what;
    EXPECT_EQ(a.header, e.header) << what;
}

const Colours kPaleBlue{0xE0E0E0, 0xE0E0E0, 0xFFFFFF, 0xFFFFFF, 0xFFC0C0, true, 30, 4, 0, 3, 0x80000008};
const Colours kBlackNight{0x000000, 0x000000, 0xE0E0E0, 0x040404, 0xD06020, true, 30, 4, 0, 4, 0xFFFFFF};

// Records the order and values of the frame-panel sets.
struct RecordingFrame {
    // Colours are logged as six hex digits with leading zeros, so 0x040404 reads "040404", and a
    // bool is logged as 1 or 0.
    QStringList calls;
    long backColourIs = 1;
    void setFillColour(uint32_t v) { calls << QString("Fill %1").arg(v, 6, 16, QChar('0')); }
    void setBorderColour(uint32_t v) { calls << QString("Border %1").arg(v, 6, 16, QChar('0')); }
    void setBackColour(uint32_t v) { calls << QString("Back %1").arg(v, 6, 16, QChar('0')); }
    void setFrameStyle(int32_t v) { calls << QString("Style %1").arg(v); }
    void setShadowDepth(int16_t v) { calls << QString("Depth %1").arg(v); }
    void setShadowOpacity(int16_t v) { calls << QString("Opacity %1").arg(v); }
    void setShowShadow(bool v) { calls << QString("Shadow %1").arg(v); }
};

} // namespace

TEST(Theme, NewObjectHasBlackNightColoursAndThemeZero)
{
    cSkinParam p;
    ExpectColours(p, kBlackNight, "new");
    // A new object reports theme 0 although SetTheme(0) would give the pale blue set, so Theme()
    // alone doesn't tell which colours are in place until a theme has been set.
    EXPECT_EQ(p.Theme(), 0);
}

TEST(Theme, ColourSetsAndSetTheme)
{
    cSkinParam p;
    p.LightBlue();
    ExpectColours(p, kPaleBlue, "LightBlue");
    EXPECT_EQ(p.Theme(), 0); // the colour sets do not touch Theme
    p.BlackNight();
    ExpectColours(p, kBlackNight, "BlackNight");

    p.SetTheme(0);
    ExpectColours(p, kPaleBlue, "SetTheme 0");
    EXPECT_EQ(p.Theme(), 0);
    // An unknown number changes neither the colours nor the stored theme: after SetTheme(0), a 7
    // leaves pale blue and 0 standing.
    p.SetTheme(7);
    ExpectColours(p, kPaleBlue, "SetTheme 7");
    EXPECT_EQ(p.Theme(), 0);
    p.SetTheme(1);
    ExpectColours(p, kBlackNight, "SetTheme 1");
    EXPECT_EQ(p.Theme(), 1);
    p.SetTheme(-1);
    EXPECT_EQ(p.Theme(), 1);
}

TEST(Theme, LoadReadsTheSetting)
{
    struct Case {
        const char* setting; // nullptr: no setting
        int32_t theme;
        const Colours* colours;
    };
    // The case without a setting has to come first, because the settings saved by later cases stay
    // for the following rounds. Unlike SetTheme, Load keeps an unknown number: "7" gives Theme() 7
    // while the colours remain the Black Night set from construction.
    const Case cases[] = {
        {nullptr, 1, &kBlackNight}, {"0", 0, &kPaleBlue}, {"1", 1, &kBlackNight},
        {" 0 ", 0, &kPaleBlue},     {"7", 7, &kBlackNight}, {"-5", -5, &kBlackNight},
        {"0.5", 0, &kPaleBlue}, // rounded half to even
    };
    for (const Case& c : cases) {
        if (c.setting)
            SaveConfig("Theme", c.setting);
        cSkinParam p; // Black Night colours until loaded
        p.Load();
        EXPECT_EQ(p.Theme(), c.theme) << (c.setting ? c.setting : "none");
        ExpectColours(p, *c.colours, c.setting ? c.setting : "none");
    }
}

TEST(Theme, LoadOfATextThatIsNoNumberFails)
{
    SaveConfig("Theme", "dark");
    cSkinParam p;
    try {
        p.Load();
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 13);
    }
    // The failed conversion leaves the theme number at its starting value.
    EXPECT_EQ(p.Theme(), 0);
}

TEST(Theme, CreateSkinParamMakesANewLoadedObject)
{
    SkinParam.reset();
    CreateSkinParam();
    ASSERT_TRUE(SkinParam);
    // With no setting stored, loading falls back to theme 1.
    EXPECT_EQ(SkinParam->Theme(), 1);
    SkinParam->SetTheme(0);
    SaveConfig("Theme", "0");
    CreateSkinParam();
    EXPECT_EQ(SkinParam->Theme(), 0);
    EXPECT_EQ(SkinParam->BackColor(), 0xE0E0E0u);
}

TEST(Theme, SetGFXOrderAndValues)
{
    cSkinParam p;
    p.SetTheme(1);
    RecordingFrame withText;
    // The second argument defaults to true and picks the light fill e0e0e0; false picks the dark
    // fill 040404. The other sets are the same either way.
    p.SetGFX(withText);
    EXPECT_EQ(withText.calls, QStringList({"Fill e0e0e0", "Border d06020", "Back 000000", "Style 0", "Depth 4",
                                           "Opacity 30", "Shadow 1"}));
    RecordingFrame noText;
    p.SetGFX(noText, false);
    EXPECT_EQ(noText.calls.first(), "Fill 040404");
    EXPECT_EQ(noText.calls[1], "Border d06020");

    p.SetTheme(0);
    RecordingFrame pale;
    // SetGFX takes a pointer as well as a reference. In pale blue both fills are ffffff, so the
    // text flag makes no visible difference.
    p.SetGFX(&pale, false);
    EXPECT_EQ(pale.calls, QStringList({"Fill ffffff", "Border ffc0c0", "Back e0e0e0", "Style 0", "Depth 4",
                                       "Opacity 30", "Shadow 1"}));
    p.SetGFX(static_cast<RecordingFrame*>(nullptr)); // no panel: nothing
}
