#pragma once
// Shared bits of the skin and control tests: skin file text and a reset of
// the skin state before each test.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace skinstest {

// A complete skin file with the eight required colours (and whatever extra
// lines are given, appended).
QByteArray MinimalSkin(const QByteArray& extraLines = QByteArray());
// Writes bytes to a file (folders created); returns the path.
QString WriteFile(const QString& path, const QByteArray& bytes);
// The shipped default skin file in the source tree.
QString ShippedSkinPath();

// Mouse input sent straight to a widget (positions in its pixels).
void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons alsoHeld = {},
           Qt::KeyboardModifiers mods = {});
void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons stillHeld = {},
             Qt::KeyboardModifiers mods = {});
void Move(QWidget* w, QPoint at, Qt::MouseButtons held = {}, Qt::KeyboardModifiers mods = {});
void DoubleClick(QWidget* w, QPoint at); // the second press of a double click
void Leave(QWidget* w);
// Press and release at the same place.
void ClickAt(QWidget* w, QPoint at);

} // namespace skinstest
