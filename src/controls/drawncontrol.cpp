/*
 * Keeps the retained image, the window shape and the change notices that derived controls build
 * on. Resizing and clearing change only the surface and request no repaint; paintEvent later
 * copies just the rectangle Qt asks for.
 */
#include "controls/drawncontrol.h"

#include "platform/text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace controls {

DrawnControl::DrawnControl(QWidget* parent)
    : QWidget(parent)
    , surfaceColour_(platform::SysColor(platform::COLOR_BTNFACE))
{
    // Tells Qt that paintEvent covers its whole area, so no background is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.Resize(width(), height(), surfaceColour_);
}

void DrawnControl::ClearSurface()
{
    surface_.Resize(width(), height(), surfaceColour_);
    surface_.Clear(surfaceColour_);
}

void DrawnControl::SetShape(const gfx::Region& region)
{
    // The flag matters for a first call with an empty region: it could compare equal to the
    // default shape_ and leave the widget unmasked.
    if (hasShape_ && region == shape_)
        return;
    shape_ = region;
    hasShape_ = true;
    ++maskUpdates_;
    // An empty mask would mean "no mask" to Qt; an empty shape hides
    // every pixel instead.
    if (region.IsEmpty())
        setMask(QRegion(-1, -1, 1, 1));
    else
        setMask(region.ToQRegion());
}

void DrawnControl::RemoveShape()
{
    if (!hasShape_)
        return;
    shape_ = gfx::Region();
    hasShape_ = false;
    ++maskUpdates_;
    clearMask();
}

bool DrawnControl::InWindow(int x, int y) const
{
    if (hasShape_)
        return shape_.Contains(x, y);
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void DrawnControl::AmbientChanged(const QString&) {}

void DrawnControl::NotifyPropertyChanged(const QString& name)
{
    emit PropertyChanged(name);
    // Slots run before the container hears of the change; without a host only the signal goes out.
    if (platform::AmbientHost* host = Host())
        host->ControlPropertyChanged(this, name);
}

void DrawnControl::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), surface_.Image(), r);
}

void DrawnControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    surface_.Resize(width(), height(), surfaceColour_);
}

} // namespace controls
