#pragma once
// The frame panel: a passive drawn panel that windows place behind groups of
// controls. It is a filled rectangle, square (FrameStyle 1) or with rounded
// corners (0), with an optional soft drop shadow to the right and below;
// any other style shows the background only. It raises no events and takes
// no input; the controls placed on it are its children, positioned in twips
// relative to the panel.
//
// Every property set stores the (clamped) value, announces the change and
// repaints the retained surface; a failure while painting (a 16-bit
// coordinate overflow) leaves what was drawn so far and propagates to the
// setter or Refresh. Resizes and ambient changes repaint and swallow
// failures.
#include "controls/drawncontrol.h"
#include "platform/propertybag.h"

#include <cstdint>

namespace controls {

class GFXFrameX : public DrawnControl {
    Q_OBJECT
public:
    explicit GFXFrameX(QWidget* parent = nullptr);

    // ---- properties ----
    int32_t FrameStyle() const { return m_FrameStyle; }
    void setFrameStyle(int32_t value);
    // 0 to 100.
    int16_t ShadowOpacity() const { return m_ShadowOpacity; }
    void setShadowOpacity(int16_t value);
    bool ShowShadow() const { return m_ShowShadow; }
    void setShowShadow(bool value);
    // Below 2 becomes 2, above 40 becomes 50.
    int16_t ShadowDepth() const { return m_ShadowDepth; }
    void setShadowDepth(int16_t value);
    // Repaints the panel.
    void Refresh();
    uint32_t FillColour() const { return m_FillColour; }
    void setFillColour(uint32_t value);
    uint32_t BackColour() const { return m_BackColour; }
    void setBackColour(uint32_t value);
    // Non-zero: the background is BackColour; zero: the container's colour.
    int32_t BackColourIs() const { return m_BackColourIs; }
    void setBackColourIs(int32_t value);
    uint32_t BorderColour() const { return m_BorderColour; }
    void setBorderColour(uint32_t value);
    // 0 to 50.
    int16_t CornerDepth() const { return m_CornerDepth; }
    void setCornerDepth(int16_t value);

    // ---- container ----
    // Places a child control at a position and size in twips relative to
    // the panel.
    void PlaceChild(QWidget* child, int left, int top, int width, int height);

    // ---- stored properties ----
    // A new panel: the defaults, set directly (no repaint, no notices).
    void InitProperties();
    // Reads every key straight into its field (no clamping; a ShadowDepth
    // below 1 reads as 2) and repaints once. Errors of the bag and of the
    // repaint propagate.
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    void AmbientChanged(const QString& name) override;

protected:
    // The painter; may raise error 6 on a 16-bit overflow.
    virtual void DrawFrame();

    // Per channel a - ((a - b) / steps) * step, the division truncated
    // before the multiplication; channels outside 0..255 are clamped.
    static uint32_t BlendStep(uint32_t a, uint32_t b, int steps, int step);
    struct ColourSample {
        double red = 0, green = 0, blue = 0;
        uint32_t colour = 0;
    };
    static ColourSample SplitColour(uint32_t colour);
    // The pixel above (0), right (1), below (2) or left (3); other: 0.
    uint32_t GetNeighbourColour(int x, int y, int direction) const;
    // Softens the rounded shadow's corners: background pixels in three
    // boxes become the rounded average of their four neighbours.
    void SmoothShadowCorners(uint32_t background);
    // Size in pixels from the twips size (the horizontal factor for both).
    int PixelWidth() const;
    int PixelHeight() const;
    uint32_t Background() const;

    void resizeEvent(QResizeEvent* event) override;

private:
    void Repaint();

    int32_t m_FrameStyle = 1;
    int16_t m_ShadowOpacity = 50;
    bool m_ShowShadow = true;
    int16_t m_ShadowDepth = 5;
    uint32_t m_FillColour = 0;
    uint32_t m_BackColour = 0;
    int32_t m_BackColourIs = 0;
    uint32_t m_BorderColour = 0;
    int16_t m_CornerDepth = 10;
};

} // namespace controls
