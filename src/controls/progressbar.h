#pragma once
// The drawn progress bar: a rounded window shape, two-band gradient
// background and fill in one of ten colour themes, an optional caption with
// one of five text effects, and a grey look when disabled. It raises no
// events and takes no input. "Disabled" (Enabled False) is the bar's own
// flag; the widget itself stays enabled.
//
// Every property set stores the value, announces the change and redraws.
// The redraw never fails as a whole: each of its steps is tried on its own.
#include "controls/drawncontrol.h"
#include "platform/gfx.h"
#include "platform/propertybag.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace controls {

class ProgressBar : public DrawnControl {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // ---- properties ----
    // Kept within Min to Max.
    int32_t Value() const { return m_Value; }
    void setValue(int32_t value);
    // At least 1 and above Min; lowering it below Value lowers Value.
    int32_t Max() const { return m_Max; }
    void setMax(int32_t value);
    // At least 0 and below Max; raising it above Value raises Value. The
    // fill is measured from 0, not from Min.
    int32_t Min() const { return m_Min; }
    void setMin(int32_t value);
    // Corner ellipse of the window shape and the border, in pixels.
    int32_t RoundedValue() const { return m_RoundedValue; }
    void setRoundedValue(int32_t value);
    // The control's own Enabled property: false draws every colour grey.
    // QWidget::setEnabled keeps Qt's meaning and leaves this alone.
    bool Enabled() const { return m_Enabled; }
    void setEnabledProperty(bool value);
    // A call on the control's own type says which one it means:
    // setEnabledProperty, or QWidget::setEnabled to block Qt's input.
    void setEnabled(bool) = delete;
    // 1 to 9 fixed themes, 10 from PBSCustomeColor1 and 2; others keep the
    // previous palette.
    int32_t Theme() const { return m_Theme; }
    void setTheme(int32_t value);
    // 1 the value, 2 the percentage, 3 Text, others no caption.
    int32_t TextStyle() const { return m_TextStyle; }
    void setTextStyle(int32_t value);
    // 1 horizontal (fills from the left), 2 vertical (fills from the top),
    // others no bands.
    int32_t Orientations() const { return m_Orientations; }
    void setOrientations(int32_t value);
    // 1 to 9: left/centre/right columns of top/middle/bottom rows.
    int32_t TextAlignment() const { return m_TextAlignment; }
    void setTextAlignment(int32_t value);
    QString Text() const { return m_Text; }
    void setText(const QString& value);
    uint32_t TextEffectColor() const { return m_TextEffectColor; }
    void setTextEffectColor(uint32_t value);
    // 1 plain, 2 raised, 3 sunken, 4 outline, 5 shadow, others no caption.
    int32_t TextEffect() const { return m_TextEffect; }
    void setTextEffect(int32_t value);
    uint32_t TextForeColor() const { return m_TextForeColor; }
    void setTextForeColor(uint32_t value);
    // Also the control's drawing font.
    QFont TextFont() const { return m_TextFont; }
    void setTextFont(const QFont& value);
    uint32_t PBSCustomeColor1() const { return m_PBSCustomeColor1; }
    void setPBSCustomeColor1(uint32_t value);
    uint32_t PBSCustomeColor2() const { return m_PBSCustomeColor2; }
    void setPBSCustomeColor2(uint32_t value);

    // ---- methods ----
    // Four-corner gradient painted row by row; Width and Height are sizes.
    void DrawGradientFourColour(gfx::Surface& ObjectHDC, int32_t& Left, int32_t& Top, int32_t& Width,
                                int32_t& Height, uint32_t TopLeftColour, uint32_t TopRightColour,
                                uint32_t BottomLeftColour, uint32_t BottomRightColour);
    // Two-colour gradient over (Left, Top) to (Width, Height), the last two
    // being the right and bottom coordinates. Direction 0 runs left to
    // right, 1 top to bottom.
    void GradientTwoColour(gfx::Surface& hDC, int32_t Direction, uint32_t StartColor, uint32_t EndColor,
                           int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height);

    // ---- stored properties ----
    // A new bar: the designer's starting values, through the property sets.
    void InitProperties();
    // Reads every key through its property set, Max first; a key whose read
    // or set fails keeps the previous value and reading goes on.
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

protected:
    // Three bytes of a colour ramp.
    struct RampColour {
        uint8_t blue = 0, green = 0, red = 0;
        bool operator==(const RampColour&) const = default;
    };

    // The redraw.
    virtual void DrawBar();
    void DrawBarText(const QString& caption, int32_t alignment);
    // Draws the caption once, whole, without a background.
    virtual void DrawCaption(int x, int y, const QString& caption, uint32_t colour);
    void LoadThemeColours();
    // Each channel |channel + amount|, capped at 255.
    static uint32_t LightenColour(uint32_t colour, int amount);
    // Grey of the rounded channel average.
    static uint32_t GreyColour(uint32_t colour);
    // count + 1 records from a to b.
    static std::vector<RampColour> BuildColourRamp(int32_t count, RampColour a, RampColour b);
    static float RampStep(int delta, int32_t count);
    // The caption of text style 2.
    static QString PercentText(double percent);

    void resizeEvent(QResizeEvent* event) override;

    // The palette: band pairs (0, 2), (4, 6), fill pairs (8, 10), (12, 14),
    // border 16; odd entries repeat the even one before them.
    std::array<uint32_t, 17> m_Colours{};

private:
    void Changed(const char* name);

    int32_t m_Value = 0;
    int32_t m_Max = 0;
    int32_t m_Min = 0;
    int32_t m_RoundedValue = 0;
    bool m_Enabled = false;
    int32_t m_Theme = 0;
    int32_t m_TextStyle = 0;
    int32_t m_Orientations = 0;
    int32_t m_TextAlignment = 0;
    QString m_Text;
    uint32_t m_TextEffectColor = 0;
    int32_t m_TextEffect = 0;
    uint32_t m_TextForeColor = 0;
    QFont m_TextFont;
    uint32_t m_PBSCustomeColor1 = 0;
    uint32_t m_PBSCustomeColor2 = 0;
};

} // namespace controls
