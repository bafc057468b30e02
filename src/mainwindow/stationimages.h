#pragma once
// The pictures the main window draws for itself: the eight 16 x 16 images of
// its image list and the window icon that its dialogs show too.
#include <QIcon>

class ImageList;

namespace mainwindow {

// Adds, in this order, "MALE1", "MALE2", "MALE3", "FEMALE1", "FEMALE2",
// "FEMALE3" (figures in three shades), "PLAY" (a blue play symbol) and
// "NOTPLAY" (a grey one, the only one the grid shows).
void FillStationImages(ImageList& list);

// The main window's icon: a play symbol on a round badge.
QIcon StationsIcon();

} // namespace mainwindow
