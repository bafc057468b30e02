#pragma once
// The skin engine: reads a skin file (".urf", a small text file of colours
// and an optional font) and dresses the application's standard widgets with
// a palette, a font and a style sheet built from it. Skin files are data
// only; nothing in them is loaded or run.
//
// File format (UTF-8 text, at most 64 KiB):
//
//   # comment lines start with "#" (blank lines are skipped)
//   urf 1                      the first other line: format tag and version
//   window = #d8dee8           colours as #rrggbb
//   font = Tahoma, 8.25        optional: family, size in points (4 to 72)
//
// Colour keys, the first eight required: window, window-text, base, text,
// button, button-text, highlight, highlighted-text; optional: alternate-base,
// tooltip-base, tooltip-text, link, disabled-text, border. Keys are lower
// case. An unknown key, a key given twice, a line without "=", a bad value or
// a missing required key refuses the whole file.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <map>

namespace skinengine {

inline constexpr qint64 kMaxSkinFileSize = 64 * 1024;

struct SkinDefinition {
    std::map<QString, QColor> colours; // every colour key, optional ones filled in
    bool hasFont = false;
    QString fontFamily;
    double fontPointSize = 0;
};

struct ParseResult {
    bool ok = false;
    SkinDefinition skin;
    QString error; // why the file was refused
    int line = 0;  // 1-based line of the fault, 0 for the whole file
};

// Parses the text of a skin file.
ParseResult ParseSkin(const QByteArray& bytes);
// Reads and parses a skin file (refused when missing, unreadable or larger
// than kMaxSkinFileSize).
ParseResult LoadSkinFile(const QString& path);

// What a skin applies.
QPalette BuildPalette(const SkinDefinition& skin);
QString BuildStyleSheet(const SkinDefinition& skin);

// Applies the skin file to the application. On the first success the
// application's palette, font and style sheet are kept for SkinRemove.
// Returns non-zero when the skin was applied. A refused file applies
// nothing, takes off a skin already applied, so the program is left
// unskinned, and writes the file's path, the reason and the line
// of the fault to the debug log.
int SkinStart(const QString& path);
// Restores the palette, font and style sheet kept by the first successful
// SkinStart. Nothing happens when no skin is applied.
void SkinRemove();
// True between a successful SkinStart and SkinRemove.
bool SkinApplied();

} // namespace skinengine
