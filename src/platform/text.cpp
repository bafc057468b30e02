/*
 * Converts between text, numbers, Windows-1252 bytes, colours and twips for the rest of the
 * program. Number parsing is layered: two readers, one for & literals and one for decimals,
 * advance a shared position only on success. Val takes whatever number they find at the start,
 * while ParseWhole also demands that nothing but spacing follows. The strict conversions build on
 * ParseWhole and report failure through Raise or a false result. Colour and unit conversions go
 * through one table and one twips-per-pixel calculation, so results agree across callers.
 */
#include "platform/text.h"
#include "platform/error.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

QString LTrim(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

namespace {

template <typename Edge>
QString TrimEnds(const QString& s, Edge edge)
{
    // The range [a, b) shrinks from both ends. The second loop stops at a, so a text made up only
    // of trimmed characters gives an empty result instead of reading before its start.
    qsizetype a = 0, b = s.size();
    while (a < b && edge(s[a]))
        ++a;
    while (b > a && edge(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

} // namespace

QString TrimBlanksAndLineEnds(const QString& s)
{
    return TrimEnds(s, [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

QString TrimBlanksAndCrLf(const QString& s)
{
    return TrimEnds(s, [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; });
}

bool IsControlChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

void WriteReasonToStandardError(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (IsControlChar(c))
            c = u'?';
    std::fprintf(stderr, "quorvane: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QStringList Split(const QString& s, const QString& separator)
{
    // An empty separator would match at the same place again and again, and the loop below would
    // never advance.
    if (separator.isEmpty())
        return QStringList{s};
    QStringList out;
    int from = 0;
    for (;;) {
        const int at = s.indexOf(separator, from, Qt::CaseSensitive);
        if (at < 0) {
            // The rest is added even when it is empty, so there is one field more than there are
            // separators: "a,,b," split at "," gives "a", "", "b" and "".
            out << s.mid(from);
            return out;
        }
        out << s.mid(from, at - from);
        from = at + separator.size();
    }
}

int InStr(const QString& hay, const QString& needle, int start, bool ignoreCase)
{
    if (start < 1)
        Raise(ErrInvalidCall);
    // One past the last character is still a valid start: in "abc" an empty needle is found at 4
    // when start is 4, but start 5 gives 0.
    if (start > hay.size() + 1)
        return 0;
    if (needle.isEmpty())
        return start;
    // Qt counts from 0, hence the minus one here and the plus one on the way back.
    const int at = hay.indexOf(needle, start - 1, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : at + 1;
}

QString PlainToolTip(const QString& text)
{
    // Markup in the text is shown as it is written; spacing is kept.
    if (text.isEmpty())
        return text;
    // The text is always wrapped as HTML after escaping, so Qt has no plain text left to guess
    // about: "<b>" shows as those three characters.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// nearbyint follows the current floating-point rounding mode; the default one gives 2 for 2.5 and
// 4 for 3.5. Changing that mode would change every conversion below.
double RoundHalfEven(double v) { return std::nearbyint(v); }

int32_t CLng(double v)
{
    const double r = RoundHalfEven(v);
    // Written as a negated range test so that NaN, which fails every comparison, raises as well
    // instead of reaching the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        Raise(ErrOverflow);
    return int32_t(r);
}

int16_t CInt16(double v)
{
    // The range is tested after rounding: 32767.4 passes as 32767, 32767.5 becomes 32768 and
    // raises, and -32768.5 goes to the even -32768 and passes.
    const double r = RoundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0))
        Raise(ErrOverflow);
    return int16_t(r);
}

int64_t IntDiv(int64_t a, int64_t b)
{
    if (b == 0)
        Raise(ErrDivisionByZero);
    return a / b; // C++ truncates toward zero
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

namespace {

// Reads a decimal number at s[i]; returns false when no digit was found.
// On success i is past the number and value holds it.
bool ReadDecimal(const QString& s, int& i, double& value)
{
    // Collects only the accepted characters as ASCII, which gives strtod a clean number and keeps
    // j as the exact end of what was read.
    QByteArray buf;
    const int n = s.size();
    int j = i;
    if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
        buf.append(char(s[j++].unicode()));
    bool digits = false;
    while (j < n && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) {
        buf.append(char(s[j++].unicode()));
        digits = true;
    }
    if (j < n && s[j] == QLatin1Char('.')) {
        buf.append('.');
        ++j;
        while (j < n && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) {
            buf.append(char(s[j++].unicode()));
            digits = true;
        }
    }
    // A lone sign or point is no number; i is left untouched so the caller can go on from the same
    // place. ".5" and "5." both pass.
    if (!digits)
        return false;
    if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E') || s[j] == QLatin1Char('d') || s[j] == QLatin1Char('D'))) {
        // The exponent is read with its own index and taken only when it has a digit: "1d3" is
        // handed over as "1e3" and gives 1000, while "12e" gives 12 and stops before the "e".
        int k = j + 1;
        QByteArray exp("e");
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
            exp.append(char(s[k++].unicode()));
        bool expDigits = false;
        while (k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9')) {
            exp.append(char(s[k++].unicode()));
            expDigits = true;
        }
        if (expDigits) {
            buf.append(exp);
            j = k;
        }
    }
    value = std::strtod(buf.constData(), nullptr);
    i = j;
    return true;
}

bool ReadHex(const QString& s, int& i, double& value)
{
    // &H1F or &O17
    const int n = s.size();
    if (i + 1 >= n || s[i] != QLatin1Char('&'))
        return false;
    const QChar kind = s[i + 1].toUpper();
    int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (!base)
        return false;
    int j = i + 2;
    int64_t v = 0;
    bool any = false;
    while (j < n) {
        const int d = HexDigitValue(s[j]);
        if (d < 0 || d >= base)
            break;
        v = v * base + d;
        // Checked after each digit, so v stays far below the 64-bit limit however long the literal
        // is. Leading zeros do not count towards the overflow.
        if (v > 0xFFFFFFFFLL)
            Raise(ErrOverflow);
        any = true;
        ++j;
    }
    if (!any)
        return false;
    // Hex literals are 32-bit two's complement values, or 16-bit when short.
    if (v <= 0xFFFF && (j - i - 2) <= 4 && v > 0x7FFF)
        v -= 0x10000;
    else if (v > 0x7FFFFFFF)
        v -= 0x100000000LL;
    // &H7FFF gives 32767 and &HFFFF gives -1, but &H0FFFF has five digits and stays 65535;
    // &HFFFFFFFF gives -1 again.
    value = double(v);
    i = j;
    return true;
}

bool IsSpaceLike(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

double Val(const QString& s)
{
    int i = 0;
    while (i < s.size() && IsSpaceLike(s[i]))
        ++i;
    double v = 0;
    // The order is free of side effects: a reader that finds nothing leaves i alone. An oversized
    // & literal raises overflow even here, where other unreadable text gives 0.
    if (ReadHex(s, i, v) || ReadDecimal(s, i, v))
        return v;
    return 0;
}

namespace {
bool ParseWhole(const QString& s, double& v)
{
    int i = 0;
    const int n = s.size();
    while (i < n && IsSpaceLike(s[i]))
        ++i;
    if (!(ReadHex(s, i, v) || ReadDecimal(s, i, v)))
        return false;
    while (i < n && IsSpaceLike(s[i]))
        ++i;
    // Anything left over rejects the text: "12 " passes, "12x" does not.
    return i == n;
}
} // namespace

bool TryCDblText(const QString& s, double& value)
{
    try {
        // The & reader raises on overflow, so the catch is what makes IsNumeric answer false for
        // "&H1FFFFFFFF". CDblText lets that overflow through.
        return ParseWhole(s, value);
    } catch (const Error&) {
        return false;
    }
}

bool IsNumeric(const QString& s)
{
    double v;
    return TryCDblText(s, v);
}

double CDblText(const QString& s)
{
    double v = 0;
    if (!ParseWhole(s, v))
        Raise(ErrTypeMismatch);
    return v;
}

int32_t CLngText(const QString& s) { return CLng(CDblText(s)); }

bool CBoolText(const QString& s)
{
    // The words are compared first because CDblText would raise on them. Numbers are parsed from s
    // itself, since ParseWhole skips a wider set of spacing than Trim.
    const QString t = Trim(s);
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return CDblText(s) != 0.0;
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

namespace {
// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 code
// points of the same value, as the system's converter does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString DecodeAnsi(const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and miss
        // the table range.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

int AnsiCode(QChar c)
{
    const char16_t u = c.unicode();
    // Outside 0x80 to 0x9F the code equals the code point. The table search handles the rest:
    // U+2122 sits at index 25 and gives 0x99.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return 0x80 + i;
    return '?';
}

QByteArray EncodeAnsi(const QString& text)
{
    QByteArray out;
    out.resize(text.size());
    // Works per UTF-16 unit, so the output is as long as the text and a character outside the
    // basic plane becomes two "?".
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(AnsiCode(text[i]));
    return out;
}

uint32_t SystemColour(int index)
{
    // Windows' default colour scheme, as 0x00BBGGRR.
    static const uint32_t table[31] = {
        0xC8C8C8, // 0 scroll bar
        0x000000, // 1 desktop
        0xD1B499, // 2 active caption
        0xDBCDBF, // 3 inactive caption
        0xF0F0F0, // 4 menu
        0xFFFFFF, // 5 window
        0x646464, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0x000000, // 9 caption text
        0xB4B4B4, // 10 active border
        0xFCF7F4, // 11 inactive border
        0xABABAB, // 12 application workspace
        0xFF9933, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xF0F0F0, // 15 button face
        0xA0A0A0, // 16 button shadow
        0x6D6D6D, // 17 grey text
        0x000000, // 18 button text
        0x000000, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x696969, // 21 3D dark shadow
        0xE3E3E3, // 22 3D light
        0x000000, // 23 tool tip text
        0xE1FFFF, // 24 tool tip background
        0x000000, // 25 (unused)
        0xCC6600, // 26 hot-track
        0xEAD1B9, // 27 active caption gradient
        0xF2E4D7, // 28 inactive caption gradient
        0xFF9933, // 29 menu highlight
        0xF0F0F0, // 30 menu bar
    };
    if (index < 0 || index > 30)
        return 0;
    return table[index];
}

uint32_t TranslateColor(uint32_t c)
{
    // Only the top byte marks a system colour and only the low byte selects it: 0x8000000F gives
    // entry 15, 0xF0F0F0. A plain 0x12345678 becomes 0x345678.
    if (IsSystemColour(c))
        return SystemColour(int(c & 0xFF));
    return c & 0x00FFFFFFu;
}

QColor ToQColor(uint32_t c)
{
    const uint32_t t = TranslateColor(c);
    return QColor(RedOf(t), GreenOf(t), BlueOf(t));
}

// Alpha is dropped, so a translucent colour comes back opaque from ToQColor.
uint32_t FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {
int Tpp(bool x)
{
    double dpi = 96.0;
    // Without a GUI application or a screen the 96 DPI default stands, which lets command-line
    // code convert units too.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen())
            dpi = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    }
    if (dpi <= 0)
        dpi = 96.0;
    const int t = int(RoundHalfEven(1440.0 / dpi));
    // At least 1, because the conversions below divide by it. 96 DPI gives 15, 120 gives 12 and
    // 144 gives 10.
    return t < 1 ? 1 : t;
}
} // namespace

int TwipsPerPixelX() { return Tpp(true); }
int TwipsPerPixelY() { return Tpp(false); }
int TwipsToPixelsX(double twips) { return int(RoundHalfEven(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return int(RoundHalfEven(twips / TwipsPerPixelY())); }
int PixelsToTwipsX(int pixels) { return pixels * TwipsPerPixelX(); }
QRect TwipsToPixelsRect(double left, double top, double width, double height)
{
    // Because sizes are rounded apart from positions, edges can shift by a pixel: at 15 twips per
    // pixel, left 7 and width 7 both give 0, though the right edge at 14 would round to 1.
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}
int PixelsToTwipsY(int pixels) { return pixels * TwipsPerPixelY(); }

} // namespace platform
