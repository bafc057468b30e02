#pragma once
// The theme object: one of two colour sets for the main window's background,
// one of its frame panels and the grid's header.
#include <cstdint>
#include <memory>

class cSkinParam {
public:
    // A new theme object carries the "Black Night" colours and theme 0 until
    // Load or SetTheme runs.
    cSkinParam();

    uint32_t BackColor() const { return m_BackColor; }
    void setBackColor(uint32_t v) { m_BackColor = v; }
    uint32_t BackColorGFX() const { return m_BackColorGFX; }
    void setBackColorGFX(uint32_t v) { m_BackColorGFX = v; }
    uint32_t FillColorLGFX() const { return m_FillColorLGFX; }
    void setFillColorLGFX(uint32_t v) { m_FillColorLGFX = v; }
    uint32_t FillColorDGFX() const { return m_FillColorDGFX; }
    void setFillColorDGFX(uint32_t v) { m_FillColorDGFX = v; }
    uint32_t BorderColorGFX() const { return m_BorderColorGFX; }
    void setBorderColorGFX(uint32_t v) { m_BorderColorGFX = v; }
    bool ShadowShowGFX() const { return m_ShadowShowGFX; }
    void setShadowShowGFX(bool v) { m_ShadowShowGFX = v; }
    int16_t ShadowOpacityGFX() const { return m_ShadowOpacityGFX; }
    void setShadowOpacityGFX(int16_t v) { m_ShadowOpacityGFX = v; }
    int16_t ShadowDepthGFX() const { return m_ShadowDepthGFX; }
    void setShadowDepthGFX(int16_t v) { m_ShadowDepthGFX = v; }
    int16_t FrameStyleGFX() const { return m_FrameStyleGFX; }
    void setFrameStyleGFX(int16_t v) { m_FrameStyleGFX = v; }
    int32_t LynxTheme() const { return m_LynxTheme; }
    void setLynxTheme(int32_t v) { m_LynxTheme = v; }
    uint32_t LynxHeaderColor() const { return m_LynxHeaderColor; }
    void setLynxHeaderColor(uint32_t v) { m_LynxHeaderColor = v; }
    int32_t Theme() const { return m_Theme; }
    void setTheme(int32_t v) { m_Theme = v; }

    // "Pale Blue" (theme 0).
    void LightBlue();
    // "Black Night" (theme 1).
    void BlackNight();
    // Theme from the setting "Theme" (default 1), then SetTheme with it. A
    // setting that is not a number raises error 13 (6 when out of range) and
    // changes nothing.
    void Load();
    // 0: Pale Blue, 1: Black Night; any other value changes nothing.
    void SetTheme(int32_t aTheme);

    // Gives a frame panel the theme's colours and shadow, in this order:
    // fill (light fill with text, dark fill without), border, back colour,
    // frame style, shadow depth, shadow opacity, shadow on or off. The choice
    // between the panel's own back colour and its container's is left alone.
    template <class Frame>
    void SetGFX(Frame& aGFX, bool withText = true) const
    {
        aGFX.setFillColour(withText ? m_FillColorLGFX : m_FillColorDGFX);
        aGFX.setBorderColour(m_BorderColorGFX);
        aGFX.setBackColour(m_BackColorGFX);
        aGFX.setFrameStyle(m_FrameStyleGFX);
        aGFX.setShadowDepth(m_ShadowDepthGFX);
        aGFX.setShadowOpacity(m_ShadowOpacityGFX);
        aGFX.setShowShadow(m_ShadowShowGFX);
    }
    template <class Frame>
    void SetGFX(Frame* aGFX, bool withText = true) const
    {
        if (aGFX)
            SetGFX(*aGFX, withText);
    }

private:
    uint32_t m_BackColor = 0;
    uint32_t m_BackColorGFX = 0;
    uint32_t m_FillColorLGFX = 0;
    uint32_t m_FillColorDGFX = 0;
    uint32_t m_BorderColorGFX = 0;
    bool m_ShadowShowGFX = false;
    int16_t m_ShadowOpacityGFX = 0;
    int16_t m_ShadowDepthGFX = 0;
    int16_t m_FrameStyleGFX = 0;
    int32_t m_LynxTheme = 0;
    uint32_t m_LynxHeaderColor = 0;
    int32_t m_Theme = 0;
};

// The program's one theme object, created at start-up.
extern std::unique_ptr<cSkinParam> SkinParam;

// Start-up: creates SkinParam anew and loads its setting.
void CreateSkinParam();
