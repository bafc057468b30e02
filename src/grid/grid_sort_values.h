#pragma once
// The values the grid reads from cell texts to sort and search them: the
// leading number, the date in the user's locale, upper case and the wildcard
// pattern match. Pure functions (QtCore only).
#include <QLocale>
#include <QString>
#include <memory>

namespace grid {

// The number at the start of a text, as platform::Val reads it (C locale,
// full stop as decimal point, 0 when the text does not begin with a number).
// Plain integers are read directly; everything else goes through Val.
double LeadingNumber(const QString& text);

// Whether a text is a date (with or without a time of day) or a time of day
// in the given locale; value is then its moment in days since 30 December
// 1899 (a time alone falls on that day), so earlier means smaller.
//
// Accepted: a date of three parts (numbers, or a month name in place of the
// month) separated by "/", "-", ".", "," or blanks, in the locale's
// day-month-year order or year first when the first part has four digits;
// an optional weekday name; a time of day h:mm or h:mm:ss, with an optional
// AM/PM marker. Two-digit years 0..29 are 2000..2029, 30..99 1930..1999.
bool ReadDate(const QString& text, double& value, const QLocale& locale = QLocale::system());

// ReadDate with the locale's names and order looked up once, for reading
// many texts.
struct DateNames;
class DateReader {
public:
    explicit DateReader(const QLocale& locale = QLocale::system());
    bool Read(const QString& text, double& value) const;

private:
    std::shared_ptr<const DateNames> names_;
};

// Upper case character by character (each character's simple upper-case
// mapping; the length never changes, as the classic runtime's UCase).
QString UpperCase(const QString& text);

// The classic Like operator, case-sensitive: "?" one character, "*" any run
// of characters, "#" one digit 0-9, "[list]" one character of the list
// (ranges a-z, "!" first negates); any other character matches itself. A
// "[" without its closing "]" matches a "[" itself. Iterative, no regular
// expression.
bool LikeMatch(const QString& text, const QString& pattern);

} // namespace grid
