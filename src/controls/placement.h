#pragma once
// Placing controls on a window the way the windows describe them: a
// rectangle in twips relative to the parent (each of left, top, width and
// height converted on its own), and the drawn controls created with their
// stored properties from the window's own table.
#include "platform/propertybag.h"

#include <QString>

class QWidget;

namespace controls {

class CandyButton;
class GFXFrameX;

// A rectangle in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

void PlaceTwips(QWidget* w, int left, int top, int width, int height);
void PlaceTwips(QWidget* w, const TwipsRect& r);

// A new candy button or frame panel on parent, named, with the stored
// properties read and placed at r. Errors of the bag propagate.
CandyButton* PlaceCandyButton(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                              const TwipsRect& r);
GFXFrameX* PlaceFramePanel(QWidget* parent, const QString& name, const platform::PropertyBag& properties,
                           const TwipsRect& r);

} // namespace controls
