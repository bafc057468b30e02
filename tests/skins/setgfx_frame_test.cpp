// The theme object on a real frame panel.
#include "controls/gfxframe.h"
#include "skins/cskinparam.h"

#include <gtest/gtest.h>

// Runs SetGFX against the real control, where a setter's effect can be read back. With theme 1 the
// text flag switches the fill between 0xE0E0E0 and 0x040404; with theme 0 both fills are white.
TEST(ThemeOnFramePanel, SetGFXGivesThePanelTheThemeColours)
{
    struct Case {
        int theme;
        bool withText;
        uint32_t fill, border, back;
    };
    const Case cases[] = {
        {1, true, 0xE0E0E0, 0xD06020, 0x000000},
        {1, false, 0x040404, 0xD06020, 0x000000},
        {0, true, 0xFFFFFF, 0xFFC0C0, 0xE0E0E0},
        {0, false, 0xFFFFFF, 0xFFC0C0, 0xE0E0E0},
    };
    for (const Case& c : cases) {
        controls::GFXFrameX frame;
        frame.resize(120, 80);
        // These starting values differ from what the theme sets, so style 0 and a visible shadow
        // prove that SetGFX wrote them. BackColourIs isn't part of the theme and must keep its 0.
        frame.setBackColourIs(0);
        frame.setFrameStyle(1);
        frame.setShowShadow(false);
        cSkinParam p;
        p.SetTheme(c.theme);
        p.SetGFX(frame, c.withText);
        EXPECT_EQ(frame.FillColour(), c.fill) << c.theme << c.withText;
        EXPECT_EQ(frame.BorderColour(), c.border) << c.theme << c.withText;
        EXPECT_EQ(frame.BackColour(), c.back) << c.theme << c.withText;
        EXPECT_EQ(frame.FrameStyle(), 0);
        EXPECT_EQ(frame.ShadowDepth(), 4);
        EXPECT_EQ(frame.ShadowOpacity(), 30);
        EXPECT_TRUE(frame.ShowShadow());
        EXPECT_EQ(frame.BackColourIs(), 0); // left alone
    }
}
