#include "controls/placement.h"

#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "platform/text.h"

#include <QWidget>

namespace controls {

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(platform::TwipsToPixelsRect(left, top, width, height));
}

void PlaceTwips(QWidget* w, const TwipsRect& r) { PlaceTwips(w, r.left, r.top, r.width, r.height); }

CandyButton* PlaceCandyButton(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                              const TwipsRect& r)
{
    auto* b = new CandyButton(parent);
    b->setObjectName(name);
    b->ReadProperties(properties);
    PlaceTwips(b, r);
    return b;
}

GFXFrameX* PlaceFramePanel(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                           const TwipsRect& r)
{
    auto* f = new GFXFrameX(parent);
    f->setObjectName(name);
    f->ReadProperties(properties);
    PlaceTwips(f, r);
    return f;
}

} // namespace controls
