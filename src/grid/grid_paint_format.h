#pragma once
// Display patterns of grid columns (ColFormat): a cell text shown through a
// pattern in the manner of the classic runtime's Format function.
//
// Number patterns (the text must be a number): "0" a digit or 0, "#" a digit
// or nothing, "." the decimal point, "," between digit places groups the
// thousands and right of them divides by 1,000, "%" multiplies by 100,
// "E+0"/"E-0" (or e) an exponent; up to three sections "positive;negative;
// zero" (the negative section shows the value without its sign).
// Named: "General Number", "Fixed", "Standard", "Percent", "Scientific".
//
// Date and time patterns (the text must read as a date or time in the
// user's locale, or be a number of days since 30 December 1899): d dd ddd
// dddd, ddddd (short date), dddddd (long date), w (weekday, Sunday 1), ww
// (week of the year; weeks start on Sunday and the first holds 1 January),
// m mm mmm mmmm (minutes after h or hh), q, y (day of the year), yy yyyy,
// h hh, n nn, s ss, ttttt (long time), c (general date), AM/PM am/pm A/P
// a/p AMPM (12-hour clock). Named: "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
//
// Text patterns: "<" alone lower case, ">" alone upper case. In number and
// date patterns "\x" is the character x and "..." a literal text; other
// characters stand for themselves. A text the pattern cannot take (a word
// in a number pattern, say) is shown unchanged.
#include <QString>

namespace grid {

QString FormatByPattern(const QString& text, const QString& pattern);

} // namespace grid
