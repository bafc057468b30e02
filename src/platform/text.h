#pragma once
// Text, number, colour and unit helpers shared by the whole program.
// They follow the rules of the classic desktop runtime the program's file
// formats came from: blank-only trimming, half-to-even rounding, ANSI text
// as Windows-1252 and colours as 0x00BBGGRR.
#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// ---- text ----
// Remove blanks (U+0020) only; tabs, CR and LF stay.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// Remove blanks, tabs, CR and LF (nothing else) at either end, the way
// network protocols and systemd strip their values.
QString TrimBlanksAndLineEnds(const QString& s);
// Remove blanks, CR and LF (tabs stay) at either end: a playlist's stream
// address as it is requested.
QString TrimBlanksAndCrLf(const QString& s);

// A C0 or C1 control character, or DEL.
bool IsControlChar(QChar c);
// "quorvane: <text>" as one line on standard error, control characters
// written as "?": the text may come from a server or a playlist, and none of
// it may drive the terminal or break the line.
void WriteReasonToStandardError(const QString& text);

// Split at a separator of any length, left to right, without overlap.
// An empty separator gives the whole text as one field; an empty text gives
// one empty field.
QStringList Split(const QString& s, const QString& separator);

// Case-insensitive (ASCII and Latin) position of needle in hay, 1-based like
// the runtime's InStr; 0 when not found. start is 1-based.
int InStr(const QString& hay, const QString& needle, int start = 1, bool ignoreCase = false);

// A tool tip that shows the text exactly as it is, never as rich text
// (stream, playlist and station texts are shown this way).
QString PlainToolTip(const QString& text);

// The value of an ASCII hexadecimal digit, -1 for any other character.
int HexDigitValue(QChar c);

// ---- numbers ----
// Round to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);
// Rounded conversion to a 32-bit integer; error 6 (overflow) when out of range.
int32_t CLng(double v);
// Rounded conversion to a 16-bit integer; error 6 when out of range.
int16_t CInt16(double v);
// Integer division truncating toward zero; error 11 on division by zero.
int64_t IntDiv(int64_t a, int64_t b);

// The number at the start of a text (blanks and tabs before it skipped;
// optional sign, digits, one decimal point, exponent E or D); 0 when there
// is none. C locale.
double Val(const QString& s);

// Strict conversions: the whole text (blanks around it allowed) must be a
// number, else error 13 (type mismatch). CLngText rounds half to even and
// raises 6 when out of range.
bool IsNumeric(const QString& s);
// The number the whole text holds; false (value unchanged) when it holds none.
bool TryCDblText(const QString& s, double& value);
double CDblText(const QString& s);
int32_t CLngText(const QString& s);
// "True"/"False" in any case, or a number (non-zero is true); else error 13.
bool CBoolText(const QString& s);
// "True" / "False".
QString BoolText(bool b);

// ---- ANSI (Windows-1252) ----
QString DecodeAnsi(const QByteArray& bytes);
// Characters without a Windows-1252 code become '?'.
QByteArray EncodeAnsi(const QString& text);
// The ANSI code of a character (63 '?' when it has none).
int AnsiCode(QChar c);

// ---- colours: 0x00BBGGRR; 0x800000nn names system colour nn ----
constexpr uint32_t RGB(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}
constexpr int RedOf(uint32_t c) { return int(c & 0xFF); }
constexpr int GreenOf(uint32_t c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(uint32_t c) { return int((c >> 16) & 0xFF); }
constexpr bool IsSystemColour(uint32_t c) { return (c & 0xFF000000u) == 0x80000000u; }

// System colour nn from the fixed table (Windows' default scheme); an unknown
// index gives black.
uint32_t SystemColour(int index);
// A colour with system colours translated; other values keep their three
// low bytes.
uint32_t TranslateColor(uint32_t c);
QColor ToQColor(uint32_t c);      // translates system colours first
uint32_t FromQColor(const QColor& c);

// Commonly used system colour names.
enum SystemColourIndex : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
};
constexpr uint32_t SysColor(int index) { return 0x80000000u | uint32_t(index); }

// ---- units ----
// Twips per pixel: 1440 / logical DPI, rounded (15 at 96 DPI).
int TwipsPerPixelX();
int TwipsPerPixelY();
// Twips to pixels, rounded half to even.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int PixelsToTwipsX(int pixels);
// A rectangle given in twips, in pixels; each side is converted on its own.
QRect TwipsToPixelsRect(double left, double top, double width, double height);
int PixelsToTwipsY(int pixels);

} // namespace platform
