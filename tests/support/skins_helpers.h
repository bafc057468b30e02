#pragma once
// Shared bits of the skin and control tests: skin file text and a reset of
// the skin state before each test.
#include <QByteArray>
#include <QString>

namespace skinstest {

// A complete skin file with the eight required colours (and whatever extra
// lines are given, appended).
QByteArray MinimalSkin(const QByteArray& extraLines = QByteArray());
// Writes bytes to a file (folders created); returns the path.
QString WriteFile(const QString& path, const QByteArray& bytes);
// The shipped default skin file in the source tree.
QString ShippedSkinPath();

} // namespace skinstest
