#pragma once
// Base of the program's drawn controls. A control owns a retained image of
// its client area (gfx::Surface, kept at the widget's size), draws into it
// only on its own triggers (property sets, resize, loading its stored
// properties, explicit refreshes) and paintEvent only copies it to the
// screen. The window shape is a gfx::Region set as the widget's mask, and
// only when it changed. Property sets are announced with PropertyChanged.
#include "platform/ambient.h"
#include "platform/gfx.h"

#include <QWidget>
#include <cstdint>

namespace controls {

class DrawnControl : public QWidget, public platform::AmbientClient {
    Q_OBJECT
public:
    explicit DrawnControl(QWidget* parent = nullptr);

    gfx::Surface& Surface() { return surface_; }
    const gfx::Surface& Surface() const { return surface_; }

    // The control's own background colour: what a cleared surface and the
    // new part of a grown one show (default button face).
    uint32_t SurfaceColour() const { return surfaceColour_; }
    void SetSurfaceColour(uint32_t colour) { surfaceColour_ = colour; }
    // Clears the surface to SurfaceColour().
    void ClearSurface();

    // Window shape. SetShape masks the widget to the region; RemoveShape
    // gives back the whole rectangle. Neither touches the mask when the
    // shape stays the same.
    void SetShape(const gfx::Region& region);
    void RemoveShape();
    bool HasShape() const { return hasShape_; }
    const gfx::Region& Shape() const { return shape_; }
    // Whether a point lies in the window: in the shape, or in the rectangle
    // when there is none.
    bool InWindow(int x, int y) const;
    // How often the mask was actually changed (for tests of "only when it
    // changed").
    int MaskUpdates() const { return maskUpdates_; }

    // Shows the surface again (no new drawing).
    void Refresh() { update(); }

    // Ambient values of the container (or the defaults without one).
    platform::AmbientHost* Host() const { return platform::FindAmbientHost(this); }
    bool HasAmbientBackColor() const { return platform::HasAmbientBackColor(this); }
    uint32_t AmbientBackColor() const { return platform::AmbientBackColor(this); }
    QFont AmbientFont() const { return platform::AmbientFont(this); }
    QString AmbientDisplayName() const { return platform::AmbientDisplayName(this); }
    bool AmbientUserMode() const { return platform::AmbientUserMode(this); }

    // A change of the container's ambient properties; controls that depend
    // on them repaint. Must not throw.
    void AmbientChanged(const QString& name) override;

signals:
    // A stored property changed (name as the control reports it).
    void PropertyChanged(const QString& name);

protected:
    // Emits PropertyChanged and tells the container.
    void NotifyPropertyChanged(const QString& name);

    void paintEvent(QPaintEvent* event) override;
    // Resizes the surface to the new size; derived controls call this first.
    void resizeEvent(QResizeEvent* event) override;

private:
    gfx::Surface surface_;
    uint32_t surfaceColour_;
    gfx::Region shape_;
    bool hasShape_ = false;
    int maskUpdates_ = 0;
};

} // namespace controls
