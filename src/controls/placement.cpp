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

namespace {

template <class Control>
Control* Place(QWidget* parent, const QString& name, const platform::PropertyBag& properties, const TwipsRect& r)
{
    auto* c = new Control(parent);
    c->setObjectName(name);
    c->ReadProperties(properties);
    PlaceTwips(c, r);
    return c;
}

} // namespace

CandyButton* PlaceCandyButton(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                              const TwipsRect& r)
{
    return Place<CandyButton>(parent, name, properties, r);
}

GFXFrameX* PlaceFramePanel(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                           const TwipsRect& r)
{
    return Place<GFXFrameX>(parent, name, properties, r);
}

} // namespace controls
