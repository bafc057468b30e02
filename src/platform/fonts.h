#pragma once
// The fonts the windows name. Debian's fonts-wine brings a free "Tahoma" and
// fonts-liberation2 the metric-compatible stand-ins for Arial and friends;
// when fontconfig does not list them they are registered with the
// application's font database from their package folders. DejaVu Sans is the
// fallback for a family that is not there at all.
#include <QFont>
#include <QString>
#include <QStringList>

namespace fonts {

// Registers the program's fonts once (later calls do nothing). Needs a
// QGuiApplication. Returns the families that were registered by this call.
QStringList EnsureRegistered();

// Whether the font database knows the family (after EnsureRegistered).
bool HasFamily(const QString& family);

// A font of the named family (or the fallback when it is missing), in points.
QFont Make(const QString& family, double pointSize, bool bold = false, bool italic = false,
           bool underline = false, bool strikeOut = false);

// The family used when a named one is missing.
QString FallbackFamily();

// The font windows and controls get when nothing else is stored: Tahoma 8 pt.
QFont DefaultFont();

} // namespace fonts
