#pragma once
// The program's drawn push button. It paints itself in one of nine looks
// (Style 0 to 8): fixed-palette rectangles with cut corners (0, 1, 8), glass
// buttons inside a rounded window shape (2, 3, 4, 5, 7) and a pill drawn
// pixel by pixel (6). It shows an optional picture and a caption, changes
// its look when pressed, focused, hovered or latched (Checked), and raises
// Click when clicked with the left button or when Enter is released on it.
//
// A button paints nothing until its properties are initialised
// (InitProperties) or read (ReadProperties); windows read them from a bag
// built from their own tables, which also starts hover tracking. The first
// paint comes from show or resize. "Disabled" (Enabled False) is the
// button's own flag: the widget stays enabled, so a disabled button still
// shows hover, takes the focus and raises MouseEnter and MouseLeave.
#include "controls/drawncontrol.h"
#include "platform/gfx.h"
#include "platform/propertybag.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

namespace controls {

class CandyButton : public DrawnControl {
    Q_OBJECT
public:
    // The state passed to the painters and to DrawIconWCaption.
    enum ButtonState : int { Normal = 0, Pressed = 1, Focused = 2, Hover = 3, Checked_ = 4 };

    // Parameters of a glass look, computed from the size and radius.
    struct GlassParams {
        int32_t BlendStart = 0;
        int32_t BlendStep = 0;
        int32_t HiLeft = 0;
        int32_t HiTop = 0;
        int32_t HiRadius = 0;
        int32_t HiBottom = 0;
        int32_t HiRight = 0;
        int32_t GlowWidthPct = 0;
        int32_t GlowHeightPct = 0;
        int32_t GlowCenterX = 0;
        int32_t GlowCenterY = 0;
        int32_t GlowStep = 0;
    };

    explicit CandyButton(QWidget* parent = nullptr);
    ~CandyButton() override;

    // ---- properties ----
    bool DisplayHand() const { return m_DisplayHand; }
    void setDisplayHand(bool value);
    // The control's own Enabled property (stored and reported as "Enabled").
    // The window stays enabled, so hover tracking goes on while it is false;
    // QWidget::setEnabled keeps Qt's meaning and leaves this alone.
    bool Enabled() const; // also refreshes the window
    void setEnabledProperty(bool value);
    // A call on the control's own type says which one it means:
    // setEnabledProperty, or QWidget::setEnabled to block Qt's input.
    void setEnabled(bool) = delete;
    int32_t ColorScheme() const { return m_ColorScheme; }
    void setColorScheme(int32_t value);
    int32_t BorderBrightness() const { return m_BorderBrightness; }
    void setBorderBrightness(int32_t value);
    bool IconHighLite() const { return m_IconHighLite; }
    void setIconHighLite(bool value);
    uint32_t IconHighLiteColor() const { return m_IconHighLiteColor; }
    void setIconHighLiteColor(uint32_t value);
    bool CaptionHighLite() const { return m_CaptionHighLite; }
    void setCaptionHighLite(bool value);
    uint32_t CaptionHighLiteColor() const { return m_CaptionHighLiteColor; }
    void setCaptionHighLiteColor(uint32_t value);
    uint32_t ColorBright() const { return m_ColorBright; }
    void setColorBright(uint32_t value);
    uint32_t ColorButtonDown() const { return m_ColorButtonDown; }
    void setColorButtonDown(uint32_t value);
    uint32_t ColorButtonUp() const { return m_ColorButtonUp; }
    void setColorButtonUp(uint32_t value);
    uint32_t ColorButtonHover() const { return m_ColorButtonHover; }
    void setColorButtonHover(uint32_t value);
    uint32_t ForeColor() const { return m_ForeColor; }
    void setForeColor(uint32_t value);
    const gfx::Picture& Picture() const { return m_Picture; }
    void setPicture(const gfx::Picture& value);
    bool Checked() const { return m_Checked; }
    void setChecked(bool value);
    int32_t Style() const { return m_Style; }
    void setStyle(int32_t value);
    int32_t PictureAlignment() const { return m_PictureAlignment; }
    void setPictureAlignment(int32_t value);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& value);
    QFont Font() const { return m_Font; }
    void setFont(const QFont& value);

    // ---- methods ----
    // Places and draws the picture and the caption for a state over what
    // the painter drew, then refreshes the window.
    void DrawIconWCaption(int State);
    // Blend of two colours: Percentage is clamped to 0..100 (and written
    // back); each channel c1 + ((c2 - c1) * p) / 100, truncated.
    uint32_t BlendColors(uint32_t Color1, uint32_t Color2, int32_t& Percentage) const;
    // The red, green and blue bytes of a colour, system colours translated.
    void GetRGB(int32_t& R, int32_t& G, int32_t& B, uint32_t Color) const;

    // ---- stored properties ----
    // A new button: the defaults, and its instance name as caption.
    void InitProperties();
    // Reads the stored keys (errors of the bag, such as a type mismatch,
    // propagate to the caller) and starts hover tracking at run time.
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // ---- state, for painters and tests ----
    bool IsReady() const { return m_Ready; }
    bool IsHover() const { return m_Hover; }
    bool IsFocusedFlag() const { return m_Focused; }
    bool TrackAvailable() const { return m_TrackAvailable; }
    int32_t Radius() const { return m_Radius; }
    const gfx::Region& InnerRegion() const { return m_InnerRgn; }
    // The parameter record of a glass look at the current size and radius.
    GlassParams GlassParamsFor(int style) const;

    // ---- helpers ----
    static void ClampValue(int32_t Value, int32_t Min, int32_t Max, int32_t& Result);
    static bool IsInRoundedRect(int px, int py, int x, int y, int w, int h, int r);
    static bool IsInCornerCircle(int p, int q, int r);
    static int32_t HiWord(int32_t value);
    static int32_t LoWord(int32_t value);

    // Where error reports go besides the warning box: the system log
    // (syslog) unless replaced (tests).
    static void SetEventLogWriter(std::function<void(const QString&)> writer);

    // The stored description of a button as the windows place it: the given
    // caption, look and font with the colours of a new button.
    static platform::PropertyBag WindowButtonProperties(const QString& caption, int32_t style, const QFont& font);

signals:
    void Status();
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseLeave();
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    void MouseDown(short Button, short Shift, float X, float Y);

protected:
    // Paints a state (the checked state while Checked); returns the state
    // painted. Nothing happens before the properties are ready.
    int PaintState(int State);
    // Calls the painter of a look; other looks paint nothing.
    virtual void PaintLook(int style, int state);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // input, as the handlers of the original control
    void HandleMouseDown(short button, short shift, float x, float y);
    void HandleMouseUp(short button, short shift, float x, float y);
    void HandleMouseMove(QMouseEvent* event);
    void HoverAfterMove(int keyFlags, int x, int y);
    void HandleMouseLeave();

    // shape
    void ApplyShape();
    gfx::Region CreateRoundedRegion(int x, int y, int w, int h, int r);

    // hover tracking
    void SetupHoverTracking();
    bool sc_Subclass();
    void TrackMouseLeave();
    void zReportError(const QString& routine, const QString& message);

    // painters
    void PaintStyle0(int state);
    void PaintStyle1(int state);
    void PaintStyle8(int state);
    void PaintFixedBody(int state);
    void PaintRing(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
    void PaintCutCornerFrame(const uint32_t corners[8], uint32_t diagonal, uint32_t edge);
    void PaintContainerBackground();
    void PaintGlass(int state);
    void PaintGlassBody(int W, int H, uint32_t body, const GlassParams& P);
    void PaintGlow(int W, int H, uint32_t body, uint32_t bright, const GlassParams& P);
    void PaintStyle6(int state);
    void PaintStyle6Body(int w, int h, uint32_t body);
    bool BodyColour(int state, uint32_t& body) const;
    // BlendColors of a computed percentage (nothing to write back).
    uint32_t Blend(uint32_t c1, uint32_t c2, int32_t percentage) const { return BlendColors(c1, c2, percentage); }

    void RepaintNormal() { PaintState(Normal); }
    void ColourChanged(const char* fieldName);

    bool m_TrackAvailable = false;
    bool m_TrackUser32 = false;
    bool m_Hover = false;
    int32_t m_PictureAlignment = 0;
    int32_t m_Style = 0;
    bool m_Checked = false;
    bool m_Focused = false;
    QString m_Caption;
    gfx::Picture m_Picture;
    uint32_t m_ColorButtonHover = 0xFFC090;
    uint32_t m_ColorButtonUp = 0xE99950;
    uint32_t m_ColorButtonDown = 0xE99950;
    uint32_t m_ColorBright = 0xFFEDB0;
    uint32_t m_ForeColor = 0;
    bool m_DisplayHand = false;
    int32_t m_Radius = 0;
    int32_t m_BorderBrightness = 0;
    int32_t m_ColorScheme = 0;
    bool m_IconHighLite = false;
    uint32_t m_IconHighLiteColor = 0xFF00;
    bool m_CaptionHighLite = false;
    uint32_t m_CaptionHighLiteColor = 0xFF00;
    bool m_Enabled = true;
    bool m_Ready = false;
    gfx::Region m_InnerRgn;
    QFont m_Font;

    bool subclassed_ = false;     // the button handles its own hover messages
    bool leaveRequested_ = false; // a leave notice is due when the pointer goes
    bool leftPressed_ = false;    // a left press began inside and is not released yet
    bool afterDoubleClick_ = false;
};

} // namespace controls
