/*
 * Turns a family name into a usable QFont even when that family is not installed. Make first
 * triggers the one-time registration, which loads known font files and records substitutes for
 * Windows names, then looks for the family, its substitutes and the fallback in that order. The
 * registration flag is shared by the whole process, so later calls go straight to the lookup.
 */
#include "platform/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace fonts {

namespace {

struct Known {
    const char* family;
    const char* folder;
    // Regular, bold, italic and bold italic; a null entry is a style with no file and is skipped.
    const char* files[4];
};

// Families and the files that provide them, in the Debian package folders.
const Known kKnown[] = {
    {"Tahoma", "/usr/share/wine/fonts", {"tahoma.ttf", "tahomabd.ttf", nullptr, nullptr}},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf", "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf", "LiberationMono-BoldItalic.ttf"}},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", nullptr, nullptr}},
};

// Windows family names and the families that stand in for them.
const char* const kStandIns[][2] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Tahoma"},
};

bool g_done = false;

} // namespace

bool HasFamily(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QStringList EnsureRegistered()
{
    QStringList added;
    if (g_done || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return added;
    // Set only once a QGuiApplication exists, so a call made too early does not use up the single
    // registration.
    g_done = true;
    for (const Known& k : kKnown) {
        if (HasFamily(QString::fromLatin1(k.family)))
            continue;
        bool any = false;
        for (const char* file : k.files) {
            if (!file)
                continue;
            const QString path = QDir(QString::fromLatin1(k.folder)).filePath(QString::fromLatin1(file));
            // One loaded file is enough for the family to count as added; missing or unreadable
            // files are passed over.
            if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                any = true;
        }
        if (any)
            added << QString::fromLatin1(k.family);
    }
    for (const auto& s : kStandIns) {
        const QString name = QString::fromLatin1(s[0]);
        // An installed family or a substitute set elsewhere takes precedence over the table.
        if (!HasFamily(name) && QFont::substitutes(name).isEmpty())
            QFont::insertSubstitution(name, QString::fromLatin1(s[1]));
    }
    return added;
}

QString FallbackFamily() { return QStringLiteral("DejaVu Sans"); }

QFont Make(const QString& family, double pointSize, bool bold, bool italic, bool underline, bool strikeOut)
{
    EnsureRegistered();
    QString name = family;
    // The substitute is resolved here instead of being left to Qt's font matching, so the QFont
    // carries the name of the family chosen. "Arial" without an Arial font becomes "Liberation
    // Sans" if that is present, otherwise the fallback.
    if (!HasFamily(name)) {
        const QStringList subs = QFont::substitutes(name);
        name = FallbackFamily();
        for (const QString& s : subs)
            if (HasFamily(s)) {
                name = s;
                break;
            }
    }
    QFont f(name);
    // setPointSizeF needs a positive size, so zero and negative sizes become 8 points.
    f.setPointSizeF(pointSize > 0 ? pointSize : 8.0);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

QFont DefaultFont() { return Make(QStringLiteral("Tahoma"), 8.0); }

} // namespace fonts
