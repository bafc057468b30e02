/*
 * Turns a text into its display form under a pattern, which may be a named format, a number
 * pattern with sections, a date pattern or a case change. FormatByPattern is the entry point: it
 * replaces a known name by its pattern, decides the kind from the unquoted characters, reads the
 * text as a value and passes that to the number or date formatter. Both formatters split the
 * pattern with the same lexer, so quoted and escaped characters are not taken for placeholders. A
 * text that cannot be read as the value the pattern needs comes back unchanged. The functions
 * share no mutable state, but the order of the tests in FormatByPattern decides how an ambiguous
 * pattern is read.
 */
#include "grid/grid_paint_format.h"

#include "grid/grid_sort_values.h"
#include "platform/text.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <vector>

namespace grid {

namespace {

// ---- pieces of a pattern ----

struct Piece {
    // True for characters that came from quotes or a backslash; these are copied to the output and
    // are not searched for placeholders.
    bool literal = false;
    QString text; // the literal, or the placeholder run
};

// Splits a pattern into literal texts (quoted, escaped) and the rest.
std::vector<Piece> Lex(const QString& p)
{
    std::vector<Piece> out;
    // Neighbouring characters of the same kind join one piece, so a run such as "dddd" stays
    // together for FormatDate to count. The pattern 0.0" kg" gives two pieces: the placeholder run
    // 0.0 and the literal " kg".
    auto add = [&](bool literal, QChar c) {
        if (out.empty() || out.back().literal != literal)
            out.push_back({literal, QString()});
        out.back().text += c;
    };
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // A backslash at the very end has nothing to escape and falls through to the last branch
        // as an ordinary character.
        if (c == u'\\' && i + 1 < p.size()) {
            add(true, p[++i]);
        } else if (c == u'"') {
            // Stops on the closing quote, which the outer loop then steps over. Without a closing
            // quote, the rest of the pattern is literal. A backslash has no special meaning in
            // here.
            while (++i < p.size() && p[i] != u'"')
                add(true, p[i]);
        } else {
            add(false, c);
        }
    }
    return out;
}

// Splits at ";" outside quotes and escapes.
QStringList Sections(const QString& p)
{
    // Starts with one empty entry, so the result has at least one section and callers may take the
    // first without a check.
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // Quotes and backslashes are kept in the section text because each section goes through
        // Lex again later. The test for being outside quotes matches Lex, where a backslash
        // between quotes is plain text.
        if (c == u'\\' && i + 1 < p.size() && !quoted) {
            out.back() += c;
            out.back() += p[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            out << QString();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// Tells whether any of the letters occurs outside quotes and escapes. The comparison is
// case-sensitive, so callers list both cases.
bool HasUnquoted(const QString& pattern, const QString& letters)
{
    for (const Piece& piece : Lex(pattern))
        if (!piece.literal)
            for (const QChar c : piece.text)
                if (letters.contains(c))
                    return true;
    return false;
}

// ---- numbers ----

QString FormatNumberSection(double value, const QString& section)
{
    // The section as a sequence of characters, literals marked.
    struct Ch {
        QChar c;
        bool literal;
    };
    // Flattening the pieces lets the code below address the section by index while each character
    // still knows whether it is a literal.
    std::vector<Ch> chars;
    for (const Piece& piece : Lex(section))
        for (const QChar c : piece.text)
            chars.push_back({c, piece.literal});

    auto isDigitPlace = [](const Ch& ch) { return !ch.literal && (ch.c == u'0' || ch.c == u'#'); };
    // Indexes into chars, with -1 for "not found". The scan ends at the exponent marker, so the
    // places of the exponent do not move last and are not counted as decimals.
    int first = -1, last = -1, point = -1, exponent = -1;
    for (int i = 0; i < int(chars.size()); ++i) {
        const Ch& ch = chars[size_t(i)];
        if (ch.literal)
            continue;
        // An E counts as an exponent only after a digit place and before a sign; otherwise it is
        // ordinary text.
        if ((ch.c == u'E' || ch.c == u'e') && i + 1 < int(chars.size())
            && (chars[size_t(i + 1)].c == u'+' || chars[size_t(i + 1)].c == u'-') && first >= 0 && exponent < 0) {
            exponent = i;
            break;
        }
        if (isDigitPlace(ch)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (ch.c == u'.' && point < 0 && first >= 0) {
            point = i;
        }
    }
    bool percent = false;
    for (const Ch& ch : chars)
        if (!ch.literal && ch.c == u'%')
            percent = true;
    if (first < 0) {
        // No digit places: the literals alone.
        QString out;
        for (const Ch& ch : chars)
            out += ch.c;
        return out;
    }

    // One past the integer part: the point if there is one, else just after the last digit place.
    const int intEnd = point >= 0 ? point : last + 1;
    // Grouping: a "," between digit places of the integer part; scaling:
    // each "," after the last integer place (before the point or the end)
    // divides by 1,000.
    const int commaEnd = point >= 0 ? point : exponent >= 0 ? exponent : int(chars.size());
    // In "#,##0" the comma has places after it and turns grouping on. In "0,," neither comma has,
    // so scale becomes 2 and 1234567 is shown as 1.
    bool group = false;
    int scale = 0;
    for (int i = first; i < commaEnd; ++i) {
        if (!chars[size_t(i)].literal && chars[size_t(i)].c == u',') {
            bool placeAfter = false;
            for (int j = i + 1; j < intEnd; ++j)
                if (isDigitPlace(chars[size_t(j)]))
                    placeAfter = true;
            if (placeAfter)
                group = true;
            else
                ++scale;
        }
    }
    // The second counter holds the length of the unbroken "#" run at the end, since a "0" resets
    // it. "0.0##" gives 3 decimals with 2 optional, while "0.#0" gives 2 with none optional.
    int decimals = 0, optional = 0;
    if (point >= 0) {
        for (int i = point + 1; i <= last && (exponent < 0 || i < exponent); ++i) {
            if (isDigitPlace(chars[size_t(i)])) {
                ++decimals;
                optional = chars[size_t(i)].c == u'#' ? optional + 1 : 0;
            }
        }
    }

    // Only the magnitude is formatted here. The sign is left to FormatNumber, or to the text of a
    // negative section.
    double v = std::fabs(value);
    if (percent)
        v *= 100;
    for (int k = 0; k < scale; ++k)
        v /= 1000;
    int exp10 = 0;
    // Zero has no logarithm, so it keeps the exponent 0.
    if (exponent >= 0 && v != 0) {
        int intPlaces = 0;
        for (int i = first; i < intEnd; ++i)
            if (isDigitPlace(chars[size_t(i)]))
                ++intPlaces;
        const int places = std::max(intPlaces, 1);
        // Leaves as many digits before the point as the pattern has integer places. With
        // "0.00E+00", 12345 gives exponent 4 and the mantissa 1.2345, shown as 1.23E+04.
        exp10 = int(std::floor(std::log10(v))) - (places - 1);
        v /= std::pow(10.0, exp10);
        // Rounding may carry into one more integer place.
        if (QString::number(v, 'f', decimals).toDouble() >= std::pow(10.0, places)) {
            // With two decimals 9.999 would round to 10.00, so it becomes 0.9999 with the exponent
            // one higher and shows as 1.00E+01.
            v /= 10;
            ++exp10;
        }
    }
    // Rounding comes before the split into integer and decimal digits, so a carry reaches the
    // integer part: 0.999 with two decimals gives 1.00. QString::number uses "." whatever the
    // locale, which the search below relies on.
    const QString fixed = QString::number(v, 'f', decimals);
    const qsizetype dot = fixed.indexOf(u'.');
    QString intDigits = dot >= 0 ? fixed.left(dot) : fixed;
    QString fracDigits = dot >= 0 ? fixed.mid(dot + 1) : QString();
    // A lone zero is dropped so that the pattern decides whether it shows: 0.5 gives ".5" under
    // "#.0" and "0.5" under "0.0".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    // Optional trailing decimal places drop their zeros.
    while (optional > 0 && fracDigits.endsWith(u'0')) {
        fracDigits.chop(1);
        --optional;
    }
    if (group) {
        QString grouped;
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5.
        for (qsizetype i = 0; i < intDigits.size(); ++i) {
            if (i > 0 && (intDigits.size() - i) % 3 == 0)
                grouped += u',';
            grouped += intDigits[i];
        }
        intDigits = grouped;
    }

    // The integer places take the digits from the right; digits beyond them
    // go before the first place.
    QString intPart;
    // d counts the digits not yet placed. For 1234567 under "#,##0" the four places take 7, 6, 5
    // with its comma, and 4; the remaining "1,23" is put in front after the loop. Other characters
    // between places keep their position, so 5551234 under "000-0000" gives 555-1234.
    qsizetype d = intDigits.size();
    for (int i = intEnd - 1; i >= first; --i) {
        const Ch& ch = chars[size_t(i)];
        if (!ch.literal && ch.c == u',')
            continue;
        if (isDigitPlace(ch)) {
            if (d > 0) {
                intPart.prepend(intDigits[--d]);
                // Grouping commas travel with their digits.
                while (d > 0 && intDigits[d - 1] == u',' && i > first)
                    intPart.prepend(intDigits[--d]);
            } else if (ch.c == u'0') {
                intPart.prepend(u'0');
            }
        } else {
            intPart.prepend(ch.c);
        }
    }
    if (d > 0)
        intPart.prepend(intDigits.left(d));

    QString out;
    for (int i = 0; i < first; ++i)
        out += chars[size_t(i)].c;
    out += intPart;
    if (point >= 0) {
        out += u'.'; // shown even when no decimal follows, as "#." gives "7."
        qsizetype f = 0;
        const int fracEnd = exponent >= 0 ? exponent : last + 1;
        for (int i = point + 1; i < fracEnd; ++i) {
            const Ch& ch = chars[size_t(i)];
            if (isDigitPlace(ch)) {
                // Dropped optional zeros leave fewer digits than places, and the places left over
                // print nothing.
                if (f < fracDigits.size())
                    out += fracDigits[f++];
            } else if (ch.literal || ch.c != u',') {
                out += ch.c;
            }
        }
    }
    int tail = exponent >= 0 ? exponent : last + 1;
    if (exponent >= 0) {
        const bool plus = chars[size_t(exponent + 1)].c == u'+';
        out += chars[size_t(exponent)].c;
        // A minus is shown under either marker, but a plus only when the pattern says "E+".
        out += exp10 < 0 ? u"-" : (plus ? u"+" : u"");
        int expPlaces = 0, j = exponent + 2;
        // The places after the sign set a minimum width, filled with zeros; a longer exponent is
        // not cut.
        while (j < int(chars.size()) && isDigitPlace(chars[size_t(j)])) {
            ++expPlaces;
            ++j;
        }
        out += QString::number(std::abs(exp10)).rightJustified(std::max(expPlaces, 1), u'0');
        tail = j;
    }
    // Copies what follows the number, such as a percent sign. Scaling commas have done their work
    // by now and are left out, while a quoted comma is kept.
    for (int i = tail; i < int(chars.size()); ++i) {
        const Ch& ch = chars[size_t(i)];
        if (ch.literal || (ch.c != u'0' && ch.c != u'#' && ch.c != u','))
            out += ch.c;
    }
    return out;
}

// Sections stand for positive, negative and zero values in that order, and a missing or empty one
// falls back to the first. A negative section supplies its own sign: -5 under "0.00;(0.00)" gives
// (5.00).
QString FormatNumber(double value, const QString& pattern)
{
    const QStringList s = Sections(pattern);
    if (value == 0 && s.size() >= 3 && !s[2].isEmpty())
        return FormatNumberSection(value, s[2]);
    if (value < 0 && s.size() >= 2 && !s[1].isEmpty())
        return FormatNumberSection(value, s[1]);
    QString out = FormatNumberSection(value, s[0]);
    if (value < 0) {
        // The sign only when something other than zero shows.
        bool nonZero = false;
        for (const QChar c : out)
            if (c >= u'1' && c <= u'9')
                nonZero = true;
        // Under "0.00", -0.001 shows as 0.00 without a minus.
        if (nonZero)
            out.prepend(u'-');
    }
    return out;
}

// ---- dates ----

QDateTime FromSerial(double serial)
{
    const double days = std::floor(serial);
    // Rounded to the nearest millisecond. If that reaches a full day, addMSecs moves on to
    // midnight of the next date.
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

QString FormatDate(const QDateTime& when, const QString& pattern)
{
    const QLocale locale = QLocale::system();
    const QDate date = when.date();
    const QTime time = when.time();
    const std::vector<Piece> pieces = Lex(pattern);

    // A 12-hour clock when the pattern has an AM/PM marker anywhere.
    bool twelve = false;
    // A separate pass, because the marker commonly stands after the hour it changes.
    for (const Piece& piece : pieces) {
        if (piece.literal)
            continue;
        const QString t = piece.text.toLower();
        if (t.contains(QLatin1String("am/pm")) || t.contains(QLatin1String("a/p")) || t.contains(QLatin1String("ampm")))
            twelve = true;
    }

    QString out;
    bool afterHour = false;
    for (const Piece& piece : pieces) {
        if (piece.literal) {
            // Skipping the rest here leaves afterHour as it was, so in h"h"mm the mm still means
            // minutes.
            out += piece.text;
            continue;
        }
        const QString& t = piece.text;
        qsizetype i = 0;
        while (i < t.size()) {
            const QChar c = t[i];
            const QChar lc = c.toLower();
            qsizetype run = 1;
            while (i + run < t.size() && t[i + run].toLower() == lc)
                ++run;
            // The markers are tested before single letters; otherwise the "m" in "am/pm" would be
            // read as a month or minute.
            auto starts = [&](const char* word) {
                return t.mid(i, qsizetype(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
            };
            if (starts("am/pm")) {
                const bool upper = t[i].isUpper();
                out += time.hour() < 12 ? (upper ? u"AM" : u"am") : (upper ? u"PM" : u"pm");
                i += 5;
                continue;
            }
            if (starts("a/p")) {
                const bool upper = t[i].isUpper();
                out += time.hour() < 12 ? (upper ? u"A" : u"a") : (upper ? u"P" : u"p");
                i += 3;
                continue;
            }
            if (starts("ampm")) {
                out += time.hour() < 12 ? locale.amText() : locale.pmText();
                i += 4;
                continue;
            }
            if (lc == u'd') {
                if (run == 1)
                    out += QString::number(date.day());
                else if (run == 2)
                    out += QString::number(date.day()).rightJustified(2, u'0');
                else if (run == 3)
                    out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                else if (run == 4)
                    out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
                else if (run == 5)
                    out += locale.toString(date, QLocale::ShortFormat);
                else
                    out += locale.toString(date, QLocale::LongFormat);
            } else if (lc == u'w') {
                // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, so the
                // result runs from Sunday 1 to Saturday 7.
                const int weekday = date.dayOfWeek() % 7 + 1; // Sunday 1
                if (run == 1) {
                    out += QString::number(weekday);
                } else {
                    // Weeks start on Sunday; week 1 holds 1 January.
                    const QDate jan1(date.year(), 1, 1);
                    // If 1 January is a Monday the offset is 1, and Sunday 7 January gives (7 - 1
                    // + 1) / 7 + 1 = 2, the start of the second week.
                    const int offset = jan1.dayOfWeek() % 7; // days of week 1 before 1 January
                    out += QString::number((date.dayOfYear() - 1 + offset) / 7 + 1);
                }
            } else if (lc == u'm') {
                // Minutes right after an hour, else the month.
                if (afterHour && run <= 2) {
                    out += run == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, u'0');
                } else if (run == 1) {
                    out += QString::number(date.month());
                } else if (run == 2) {
                    out += QString::number(date.month()).rightJustified(2, u'0');
                } else if (run == 3) {
                    out += locale.monthName(date.month(), QLocale::ShortFormat);
                } else {
                    out += locale.monthName(date.month(), QLocale::LongFormat);
                }
            } else if (lc == u'q') {
                out += QString::number((date.month() - 1) / 3 + 1);
            } else if (lc == u'y') {
                if (run == 1 || run == 3)
                    out += QString::number(date.dayOfYear());
                else if (run == 2)
                    out += QString::number(date.year() % 100).rightJustified(2, u'0');
                else
                    out += QString::number(date.year());
            } else if (lc == u'h') {
                int hour = time.hour();
                if (twelve) {
                    // Hours 0 and 12 both show as 12, and 13 shows as 1.
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += run == 1 ? QString::number(hour) : QString::number(hour).rightJustified(2, u'0');
            } else if (lc == u'n') {
                out += run == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, u'0');
            } else if (lc == u's') {
                out += run == 1 ? QString::number(time.second()) : QString::number(time.second()).rightJustified(2, u'0');
            } else if (lc == u't' && run >= 5) {
                out += locale.toString(time, QLocale::LongFormat);
            } else if (lc == u'c' && run == 1) {
                out += locale.toString(date, QLocale::ShortFormat);
                // A time of exactly midnight is left out, so a whole serial shows the date alone.
                if (time != QTime(0, 0))
                    out += u' ' + locale.toString(time, QLocale::LongFormat);
            } else {
                out += t.mid(i, run);
            }
            // Only colons and spaces may stand between the hour and an "m" that means minutes. Any
            // other placeholder or character ends that, so the last part of "hh:nn mm" is the
            // month.
            if (lc == u'h')
                afterHour = true;
            else if (lc != u':' && lc != u' ')
                afterHour = false;
            i += run;
        }
    }
    return out;
}

} // namespace

QString FormatByPattern(const QString& text, const QString& pattern)
{
    if (pattern.isEmpty())
        return text;
    // Names must be replaced before the letter tests below, because a name such as "Standard"
    // holds date letters and would be taken for a date pattern.
    static const struct {
        const char* name;
        const char* pattern;
    } named[] = {
        {"Fixed", "0.00"},
        {"Standard", "#,##0.00"},
        {"Percent", "0.00%"},
        {"Scientific", "0.00E+00"},
        {"General Date", "c"},
        {"Long Date", "dddddd"},
        {"Medium Date", "dd-mmm-yy"},
        {"Short Date", "ddddd"},
        {"Long Time", "ttttt"},
        {"Medium Time", "hh:nn AM/PM"},
        {"Short Time", "hh:nn"},
    };
    QString p = pattern;
    // Handled apart from the table: it shows up to 15 significant digits with no fixed number of
    // decimals, which no placeholder pattern here expresses.
    if (pattern.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
        double v = 0;
        if (!platform::TryCDblText(text, v))
            return text;
        return QString::number(v, 'g', 15);
    }
    for (const auto& n : named)
        if (pattern.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            p = QLatin1String(n.pattern);

    // Dates and times first: their letters say so.
    if (HasUnquoted(p, QStringLiteral("dDmMyYhHnNsSwWqQcCtT")) && !HasUnquoted(p, QStringLiteral("0#"))) {
        // A "0" or "#" outside quotes makes the pattern numeric even beside date letters, so "0.0
        // m" formats a number followed by an m.
        double serial = 0;
        // The text may be a date or a plain number, which is then used as a day serial.
        if (!ReadDate(text, serial) && !platform::TryCDblText(text, serial))
            return text;
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
        // The check must come before FromSerial, which converts the days to an integer.
        if (!(serial > -657435.0 && serial < 2958466.0)) // years 100 to 9999
            return text;
        return FormatDate(FromSerial(serial), p);
    }
    if (HasUnquoted(p, QStringLiteral("0#"))) {
        double v = 0;
        if (!platform::TryCDblText(text, v))
            return text;
        return FormatNumber(v, p);
    }
    // Text patterns.
    if (p == QLatin1String("<"))
        return text.toLower();
    if (p == QLatin1String(">"))
        return text.toUpper();
    // A pattern of no known kind, for example one made only of quoted text, leaves the text as it
    // came.
    return text;
}

} // namespace grid
