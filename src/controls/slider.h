#pragma once
// A slider: a thumb dragged along a rail picks a whole number from Min to
// Max, horizontally (Min at the left) or vertically (Min at the bottom). The
// rail is a picture (RailStyle 99) or a drawn 3-D edge, the thumb a picture
// or a drawn raised box. While dragging, the shared value tip shows the
// value beside the thumb. Everything is in pixels of the control.
#include "controls/drawncontrol.h"
#include "platform/gfx_picture.h"
#include "platform/propertybag.h"

#include <cstdint>
#include <optional>

namespace controls {

// Left, top, right, bottom (right and bottom exclusive).
struct EdgeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EdgeRect&) const = default;
};

class ucSlider : public DrawnControl {
    Q_OBJECT
public:
    explicit ucSlider(QWidget* parent = nullptr);
    ~ucSlider() override;

    // The control's own Enabled property: a press starts no drag while it is
    // false; the window stays enabled. QWidget::setEnabled keeps Qt's
    // meaning and leaves this alone.
    bool Enabled() const { return m_Enabled; }
    void setEnabledProperty(bool value) { m_Enabled = value; }
    // A call on the control's own type says which one it means:
    // setEnabledProperty, or QWidget::setEnabled to block Qt's input.
    void setEnabled(bool) = delete;
    uint32_t BackColor() const { return m_BackColor; }
    void setBackColor(uint32_t colour);
    // 0 default, 1 to 15 the standard pointers, 99 MouseIcon; others fail
    // with error 380.
    int16_t MousePointer() const { return m_MousePointer; }
    void setMousePointer(int16_t value);
    const gfx::Picture& MouseIcon() const { return m_MouseIcon; }
    void setMouseIcon(const gfx::Picture& picture);
    // Max must stay above Min and Min below Max (error 380); a range that
    // leaves the 32-bit integers fails with error 6. Neither changes
    // anything when it fails. Max does not move Value; Min sets Value to
    // the new Min.
    int32_t Max() const { return m_Max; }
    void setMax(int32_t value);
    int32_t Min() const { return m_Min; }
    void setMin(int32_t value);
    // Outside Min to Max: error 380.
    int32_t Value() const { return m_Value; }
    void setValue(int32_t value) { SetValue(value); }
    int32_t Orientation() const { return m_Orientation; }
    void setOrientation(int32_t value);
    int32_t RailStyle() const { return m_RailStyle; }
    void setRailStyle(int32_t value);
    const gfx::Picture& SliderImage() const { return m_SliderImage; }
    void setSliderImage(const gfx::Picture& picture);
    const gfx::Picture& RailImage() const { return m_RailImage; }
    void setRailImage(const gfx::Picture& picture);
    bool ShowValueTip() const { return m_ShowValueTip; }
    void setShowValueTip(bool value) { m_ShowValueTip = value; }

    // Stored properties. A description whose Min is not below Max, or whose
    // range does not fit 32 bits, loads Min 0 and Max 10; Value loads as
    // stored.
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // Geometry (for the host and tests).
    float ThumbLeft() const { return m_thumbLeft; }
    float ThumbTop() const { return m_thumbTop; }
    int ThumbWidth() const { return m_thumbWidth; }
    int ThumbHeight() const { return m_thumbHeight; }
    EdgeRect RailRect() const { return m_RailRect; }
    EdgeRect ThumbRect() const { return m_ThumbRect; }
    int Range() const { return m_Range; }
    bool Dragging() const { return m_Dragging; }
    // Client width (horizontal) or height (vertical) less the thumb's.
    int Travel() const;

signals:
    void Click();
    void ArrivedFirst();
    void ArrivedLast();
    void Change();
    // Shift: 1 Shift, 2 Ctrl, 4 Alt. Connect with Qt::DirectConnection.
    void MouseDown(short& Shift);
    void MouseUp(short& Shift);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetValue(int32_t v);
    void PlaceThumb(int32_t v);
    std::optional<int32_t> ValueFromThumb();
    void ResetThumb();
    void Layout();
    void DrawSlider();
    void ShowTip();
    void DragTo(double x, double y);
    bool PictureRail() const;

    bool m_Enabled = true;
    uint32_t m_BackColor;
    int16_t m_MousePointer = 0;
    gfx::Picture m_MouseIcon;
    int32_t m_Max = 10;
    int32_t m_Min = 0;
    int32_t m_Value = 0;
    int32_t m_Orientation = 1;
    int32_t m_RailStyle = 0;
    gfx::Picture m_SliderImage;
    gfx::Picture m_RailImage;
    bool m_ShowValueTip = true;

    int32_t m_Range = 10;
    int32_t m_LastValue = 0;
    bool m_Dragging = false;
    float m_GrabX = 0;
    float m_GrabY = 0;
    EdgeRect m_RailRect;
    EdgeRect m_ThumbRect;

    // The thumb holder: position (single precision) and size, 16 x 16 until
    // it first holds a picture.
    float m_thumbLeft = 0;
    float m_thumbTop = 0;
    int m_thumbWidth = 16;
    int m_thumbHeight = 16;

    bool m_inLayout = false;
    bool m_shownOnce = false;
    int m_twipsX;
    int m_twipsY;
};

} // namespace controls
