#pragma once
// A button made of four pictures (up, hot, down, disabled). It draws
// nothing of its own: the window shows one picture at its top-left corner,
// and the same picture is the window's mask picture. Style 1 makes it a
// toggle button whose Value flips on every left-button release inside it.
//
// Hover needs no timer: the first move over the button takes the capture
// (a flag of the control), and a move that finds the pointer outside, or the
// pointer leaving the window, releases it and shows the rest picture. While
// a button is held Qt's implicit grab delivers the moves outside.
#include "controls/drawncontrol.h"
#include "platform/gfx_picture.h"
#include "platform/propertybag.h"

#include <cstdint>

namespace controls {

class QKPicButton : public DrawnControl {
    Q_OBJECT
public:
    explicit QKPicButton(QWidget* parent = nullptr);
    ~QKPicButton() override;

    // The control's own Enabled property (stored and reported as "Enabled"):
    // the window itself stays enabled and still raises Click and DblClick.
    // QWidget::setEnabled keeps Qt's meaning and leaves this alone.
    bool Enabled() const { return m_Enabled; }
    void setEnabledProperty(bool value);
    // A call on the control's own type says which one it means:
    // setEnabledProperty, or QWidget::setEnabled to block Qt's input.
    void setEnabled(bool) = delete;
    const gfx::Picture& ImageDown() const { return m_ImageDown; }
    void setImageDown(const gfx::Picture& picture);
    const gfx::Picture& ImageHot() const { return m_ImageHot; }
    void setImageHot(const gfx::Picture& picture);
    const gfx::Picture& ImageDisabled() const { return m_ImageDisabled; }
    void setImageDisabled(const gfx::Picture& picture);
    int32_t Style() const { return m_Style; }
    void setStyle(int32_t value);
    int32_t Value() const { return m_Value; }
    void setValue(int32_t value);
    const gfx::Picture& ImageUp() const { return m_ImageUp; }
    // Also fixes the control's size to the picture's.
    void setImageUp(const gfx::Picture& picture);
    uint32_t MaskColor() const { return m_MaskColor; }
    void setMaskColor(uint32_t colour);
    int32_t BackStyle() const { return m_BackStyle; }
    void setBackStyle(int32_t value);
    QWidget* hwnd() { return this; }

    // Stored properties.
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // What the window shows (for the host and tests).
    const gfx::Picture& ShownPicture() const { return m_winPicture; }
    const gfx::Picture& MaskPicture() const { return m_winMaskPicture; }
    int32_t WindowBackStyle() const { return m_winBackStyle; }
    uint32_t WindowMaskColor() const { return m_winMaskColor; }
    bool HasCapture() const { return m_capture; }

signals:
    // Button: 1 left, 2 right, 4 middle (held buttons for moves, 0 none);
    // Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in twips from the top-left corner.
    // Connect with Qt::DirectConnection: the control goes on with the values
    // as the handlers left them.
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's display attributes.
    void ShowImage(const gfx::Picture& picture);
    void SetWindowBackStyle(int32_t style);
    void SetWindowMaskColor(uint32_t colour);
    void SetWindowMaskPicture(const gfx::Picture& picture);
    void DrawWindow();
    void UpdateWindowShape();

    void ShowRestPicture();
    void ReleaseCapture();
    void FitToUpPicture();
    // Strictly inside in twips: the first pixel column and row are outside.
    bool InsideTwips(double x, double y) const;
    bool InsidePixels(double x, double y) const;
    void EventArgs(const QMouseEvent* event, short button, short& b, short& shift, float& x, float& y) const;

    bool m_Enabled = true;
    gfx::Picture m_ImageDown;
    gfx::Picture m_ImageHot;
    gfx::Picture m_ImageDisabled;
    gfx::Picture m_ImageUp;
    int32_t m_Style = 0;
    int32_t m_Value = 0;
    uint32_t m_MaskColor = 0xC0C0C0;
    int32_t m_BackStyle = 1;

    // The picture holders.
    gfx::Picture imUp, imDown, imHot, imDis;

    gfx::Picture m_winPicture;
    gfx::Picture m_winMaskPicture;
    uint32_t m_winMaskColor = 0xC0C0C0;
    int32_t m_winBackStyle = 1;

    bool m_capture = false;
    // A single left press began on this window (no double click); its
    // release inside the window is a click.
    bool m_clickPending = false;
    int m_twipsX;
    int m_twipsY;
};

} // namespace controls
