/*
 * Reads cell text as numbers and as dates, folds text to upper case, and matches text against
 * wildcard patterns. These jobs share no mutable state, and the grid's sort calls the number and
 * date readers once per cell before it ranks the results. Date reading has the most steps: the
 * text is cut into tokens, the time of day is taken out of the token list, and what remains must
 * form a complete date or be empty. The locale's names and part order are gathered once per reader
 * and only read afterwards. Pattern matching likewise compiles the pattern first and then walks
 * the text over the compiled items.
 */
#include "grid/grid_sort_values.h"

#include "platform/text.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace grid {

// ---- numbers ----

double LeadingNumber(const QString& text)
{
    // Takes the fast path for plain integers and leaves every other form to platform::Val. Text
    // after the digits is ignored: "-42 kg" stops at the space with v = 42 and returns -42.
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int64_t v = 0;
    int digits = 0;
    // The bound lets a sixteenth digit in, so a long run ends with digits = 16 and fails the plain
    // test below. Sixteen digits still fit in int64_t, so v cannot overflow.
    while (i < n && s[i] >= u'0' && s[i] <= u'9' && digits <= 15) {
        v = v * 10 + (s[i].unicode() - u'0');
        ++digits;
        ++i;
    }
    // Fractions, exponents, long digit runs and hexadecimal forms are read by
    // the runtime's own reader; a plain integer of up to 15 digits is exact as
    // a double either way.
    const bool plain = digits > 0 && digits <= 15
        && !(i < n && (s[i] == u'.' || s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D'
                       || (s[i] >= u'0' && s[i] <= u'9')));
    if (!plain)
        return platform::Val(text);
    const double d = double(v);
    return negative ? -d : d;
}

// ---- dates ----

namespace {

// One piece of a date text. The digit count includes leading zeros because value alone loses them:
// FullYear reads "05" as 2005 but "0005" as the year 5.
struct Token {
    enum Kind { Number, Word, Colon, Separator };
    explicit Token(Kind k) : kind(k) {}
    Kind kind;
    int value = 0;  // Number
    int digits = 0; // Number
    QString text;   // Word
};

// Splits the text into numbers, words, colons and separators, dropping blanks. It returns false at
// the first character that fits none of these; out may then hold a partial list, which the caller
// must not use.
bool Tokenise(const QString& text, std::vector<Token>& out)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t') {
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            Token t(Token::Number);
            while (i < n && text[i] >= u'0' && text[i] <= u'9') {
                // Nine digits at most keep value within an int: 999999999 fits, while ten digits
                // might not.
                if (++t.digits > 9)
                    return false;
                t.value = t.value * 10 + (text[i].unicode() - u'0');
                ++i;
            }
            out.push_back(t);
        } else if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && text[i].isLetter())
                ++i;
            Token t(Token::Word);
            t.text = text.mid(start, i - start);
            out.push_back(t);
        } else if (c == u':') {
            out.emplace_back(Token::Colon);
            ++i;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',') {
            out.emplace_back(Token::Separator);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Returns the index of the first name equal to the word, ignoring case, or -1. Empty entries are
// skipped, since a locale may have no text for a name.
int MatchName(const QString& word, const QStringList& names)
{
    for (int k = 0; k < names.size(); ++k)
        if (!names[k].isEmpty() && word.compare(names[k], Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

} // namespace

struct DateNames {
    QStringList months[12]; // every accepted name of each month
    QStringList weekdays;
    QStringList am, pm;
    // Order of day, month and year in the locale's short date: positions 0..2.
    int dayPos = 0, monthPos = 1, yearPos = 2;
};

namespace {

DateNames MakeNames(const QLocale& locale)
{
    DateNames n;
    const QLocale c = QLocale::c();
    for (int m = 1; m <= 12; ++m) {
        // The C locale's names go in beside the locale's own, so English month and weekday names
        // are understood whatever the locale.
        for (const QLocale* l : {&locale, &c}) {
            for (auto f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                n.months[m - 1] << l->monthName(m, f) << l->standaloneMonthName(m, f);
            }
        }
    }
    for (int d = 1; d <= 7; ++d)
        for (const QLocale* l : {&locale, &c})
            for (auto f : {QLocale::LongFormat, QLocale::ShortFormat})
                n.weekdays << l->dayName(d, f) << l->standaloneDayName(d, f);
    n.am << QStringLiteral("AM") << QStringLiteral("A") << locale.amText();
    n.pm << QStringLiteral("PM") << QStringLiteral("P") << locale.pmText();

    // The order of the first d, M and y of the short format, quoted text
    // skipped.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    int found[3] = {-1, -1, -1};
    bool quoted = false;
    int seen = 0;
    for (const QChar ch : format) {
        if (ch == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const int k = ch == u'd' ? 0 : ch == u'M' ? 1 : ch == u'y' ? 2 : -1;
        // Only the first letter of each kind counts, so "dd" and "yyyy" take one position each.
        // For "M/d/yy" M gets 0, d gets 1 and y gets 2, so dayPos = 1, monthPos = 0 and yearPos =
        // 2.
        if (k >= 0 && found[k] < 0)
            found[k] = seen++;
    }
    // Unless all three letters were found, the defaults of day, month, year stay in force.
    if (seen == 3) {
        n.dayPos = found[0];
        n.monthPos = found[1];
        n.yearPos = found[2];
    }
    return n;
}

// Two-digit years fall between 1930 and 2029: "29" gives 2029 and "30" gives 1930. Three or more
// digits are taken as written.
int FullYear(const Token& t)
{
    if (t.digits <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

} // namespace

DateReader::DateReader(const QLocale& locale)
    : names_(std::make_shared<DateNames>(MakeNames(locale)))
{
}

// On success value is the day count from 30 December 1899 plus the time as a fraction of a day. On
// failure value is left untouched, so the caller must set its own, as the grid's sort does with
// minus infinity.
bool DateReader::Read(const QString& text, double& value) const
{
    // Every date and time holds a digit: most texts that are not dates are
    // turned away here.
    bool digit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
            break;
        }
    }
    if (!digit)
        return false;

    std::vector<Token> t;
    if (!Tokenise(text, t))
        return false;
    const DateNames& n = *names_;

    // The time of day: h:mm or h:mm:ss, then an optional AM or PM.
    bool hasTime = false;
    int seconds = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Colon)
            continue;
        // A colon is accepted only between two numbers, and only one time may occur in the text.
        if (hasTime || i == 0 || t[i - 1].kind != Token::Number || i + 1 >= t.size()
            || t[i + 1].kind != Token::Number)
            return false;
        const size_t first = i - 1;
        size_t end = i + 2;
        const int h = t[i - 1].value;
        const int m = t[i + 1].value;
        int s = 0;
        if (end + 1 < t.size() && t[end].kind == Token::Colon && t[end + 1].kind == Token::Number) {
            s = t[end + 1].value;
            end += 2;
        }
        int hour = h;
        // A word that is neither AM nor PM is left in the list, because it may be the month name
        // of a date that follows the time.
        if (end < t.size() && t[end].kind == Token::Word) {
            const bool am = MatchName(t[end].text, n.am) >= 0;
            const bool pm = MatchName(t[end].text, n.pm) >= 0;
            if (am || pm) {
                if (h < 1 || h > 12)
                    return false;
                // The remainder turns 12 into 0 before PM adds its half day: 12:05 AM is hour 0,
                // 12:05 PM is hour 12 and 1:30 PM is hour 13.
                hour = h % 12 + (pm ? 12 : 0);
                ++end;
            }
        }
        if (hour > 23 || m > 59 || s > 59)
            return false;
        seconds = hour * 3600 + m * 60 + s;
        hasTime = true;
        // Removing the time's tokens leaves only date tokens for the next stage, so a time may
        // stand before or after the date.
        t.erase(t.begin() + std::ptrdiff_t(first), t.begin() + std::ptrdiff_t(end));
        i = first;
        if (i < t.size() && t[i].kind == Token::Colon)
            return false;
        // When first is 0 the unsigned i wraps round, and the loop's step wraps it back to 0.
        --i; // the loop's step brings i back to first
    }

    // The date: three parts, one of which may be a month name; weekday names
    // and separators are passed over.
    const Token* parts[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    int monthWord = -1;
    int monthIndex = 0;
    for (const Token& k : t) {
        if (k.kind == Token::Separator)
            continue;
        if (k.kind == Token::Colon)
            return false;
        if (k.kind == Token::Word) {
            int month = -1;
            // Months are tried before weekdays, so a word that is both counts as the month.
            for (int m = 0; m < 12 && month < 0; ++m)
                if (MatchName(k.text, n.months[m]) >= 0)
                    month = m + 1;
            if (month < 0) {
                if (MatchName(k.text, n.weekdays) >= 0)
                    continue;
                return false;
            }
            if (monthWord >= 0 || count >= 3)
                return false;
            monthWord = count;
            monthIndex = month;
            // The parts point into t, so t must not be changed from here on.
            parts[count++] = &k;
            continue;
        }
        if (count >= 3)
            return false;
        parts[count++] = &k;
    }

    double days = 0;
    // A time alone is valid and keeps days at 0: "18:00" gives 0.75.
    if (count == 0) {
        if (!hasTime)
            return false;
    } else {
        if (count != 3)
            return false;
        int y = 0, m = 0, d = 0;
        if (monthWord >= 0) {
            const Token* a = nullptr;
            const Token* b = nullptr;
            for (int k = 0; k < 3; ++k) {
                if (k == monthWord)
                    continue;
                (a ? b : a) = parts[k];
            }
            m = monthIndex;
            // With the month named, only day and year need telling apart. A first number that
            // cannot be a day is the year, as in "2020 March 5". If both could be days, the
            // locale's order decides: "5 March 20" is 5 March 2020 where the day comes before the
            // year.
            const bool yearFirst = a->digits >= 3 || a->value > 31 || (b->digits <= 2 && b->value <= 31 && n.yearPos < n.dayPos);
            if (yearFirst) {
                y = FullYear(*a);
                d = b->value;
            } else {
                d = a->value;
                y = FullYear(*b);
            }
        } else if (parts[0]->digits >= 3 || parts[0]->value > 31) {
            // A first number too long or too large for a day means year, month, day in any locale,
            // as in "2024-02-05".
            y = FullYear(*parts[0]);
            m = parts[1]->value;
            d = parts[2]->value;
        } else {
            // Otherwise the locale's order applies: "3/4/25" is 3 April 2025 with day first and 4
            // March 2025 with month first.
            d = parts[n.dayPos]->value;
            m = parts[n.monthPos]->value;
            y = FullYear(*parts[n.yearPos]);
        }
        const QDate date(y, m, d);
        if (!date.isValid())
            return false;
        // 1 January 1900 is day 2. Earlier dates are negative and the time is still added, so 29
        // December 1899 at 18:00 is -1 + 0.75 = -0.25 and values keep rising with time.
        days = double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    }
    value = days + seconds / 86400.0;
    return true;
}

// Builds the whole name table on each call; code that reads many texts should keep one DateReader
// instead.
bool ReadDate(const QString& text, double& value, const QLocale& locale)
{
    return DateReader(locale).Read(text, value);
}

// ---- upper case ----

QString UpperCase(const QString& text)
{
    // Maps character by character, so the result has exactly the length of the input and each
    // position is written once. Surrogate pairs are joined first, because neither half has an
    // upper case of its own.
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(s[i], s[i + 1]));
            if (QChar::requiresSurrogates(u)) {
                o[i] = QChar(QChar::highSurrogate(u));
                o[i + 1] = QChar(QChar::lowSurrogate(u));
            } else { // never shorter: keep the pair as it was
                o[i] = s[i];
                o[i + 1] = s[i + 1];
            }
            ++i;
        } else {
            o[i] = s[i].toUpper();
        }
    }
    return out;
}

// ---- wildcard patterns ----

namespace {

// One step of a compiled pattern. Apart from Star, each item consumes exactly one character, which
// LikeMatch relies on.
struct PatternItem {
    enum Kind { Literal, AnyOne, Digit, Star, Set };
    explicit PatternItem(Kind k, char32_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set
};

// Works on whole code points, so a character outside the basic plane is one item. Adjacent stars
// collapse into one.
std::vector<PatternItem> Compile(const std::u32string& p)
{
    std::vector<PatternItem> items;
    size_t i = 0;
    while (i < p.size()) {
        const char32_t c = p[i];
        if (c == U'?') {
            items.emplace_back(PatternItem::AnyOne);
            ++i;
        } else if (c == U'#') {
            items.emplace_back(PatternItem::Digit);
            ++i;
        } else if (c == U'*') {
            if (items.empty() || items.back().kind != PatternItem::Star)
                items.emplace_back(PatternItem::Star);
            ++i;
        } else if (c == U'[') {
            const size_t close = p.find(U']', i + 1);
            // A bracket that is never closed stands for itself.
            if (close == std::u32string::npos) {
                items.emplace_back(PatternItem::Literal, c);
                ++i;
                continue;
            }
            PatternItem set(PatternItem::Set);
            size_t j = i + 1;
            if (j < close && p[j] == U'!') {
                set.negate = true;
                ++j;
            }
            const bool empty = j == close && !set.negate;
            while (j < close) {
                const char32_t lo = p[j];
                // A hyphen makes a range only with a character on both sides before the bracket:
                // "[a-c]" is one range, while "[a-]" holds "a" and "-".
                if (j + 2 < close && p[j + 1] == U'-') {
                    set.ranges.emplace_back(lo, p[j + 2]);
                    j += 3;
                } else {
                    set.ranges.emplace_back(lo, lo);
                    ++j;
                }
            }
            if (!empty) // "[]" stands for nothing at all
                items.push_back(std::move(set));
            i = close + 1;
        } else {
            items.emplace_back(PatternItem::Literal, c);
            ++i;
        }
    }
    return items;
}

bool MatchOne(const PatternItem& item, char32_t c)
{
    switch (item.kind) {
    case PatternItem::Literal: return c == item.ch;
    case PatternItem::AnyOne: return true;
    case PatternItem::Digit: return c >= U'0' && c <= U'9';
    case PatternItem::Set: {
        bool in = false;
        for (const auto& r : item.ranges)
            if (c >= r.first && c <= r.second)
                in = true;
        // "[!]" has no ranges and is negated, so it matches any one character.
        return in != item.negate;
    }
    case PatternItem::Star: break;
    }
    return false;
}

} // namespace

// The whole text must match, and letters are compared exactly, case included.
bool LikeMatch(const QString& text, const QString& pattern)
{
    const std::u32string s = text.toStdU32String();
    const std::vector<PatternItem> items = Compile(pattern.toStdU32String());

    // Greedy walk with one remembered star: every item but the star matches
    // exactly one character, so on a mismatch it is enough to let the last
    // star take one character more.
    size_t si = 0, pi = 0;
    size_t starItem = SIZE_MAX, starText = 0;
    while (si < s.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::Star) {
            starItem = pi++;
            starText = si;
        } else if (pi < items.size() && MatchOne(items[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starItem != SIZE_MAX) {
            // For "abcbd" against "a*bd", the star first takes nothing and "b" matches, but "c" is
            // not "d". The star then grows to "b" and next to "bc", after which "bd" matches to
            // the end.
            pi = starItem + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    // Once the text is used up only a star can match nothing, so any other item left over means no
    // match.
    while (pi < items.size() && items[pi].kind == PatternItem::Star)
        ++pi;
    return pi == items.size();
}

} // namespace grid
