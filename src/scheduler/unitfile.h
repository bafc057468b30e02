#pragma once
// Unit file text for systemd: unit names, the quoting of command words and
// environment entries, plain values, the program's own X-Quorvane-* values,
// and reading and writing the key=value lines of a unit file.
//
// Everything written here is one line per value: no value ever holds a
// control character or ends in a backslash (which would continue the line),
// so text from a station name cannot start a directive of its own.
#include <QString>
#include <QStringList>
#include <QVector>

namespace scheduler::unit {

// Every unit of a task starts with this.
inline constexpr char kPrefix[] = "quorvane-";
// The longest escaped name part before it is cut and given a hash.
inline constexpr int kMaxEscapedName = 96;

// Escapes text for a unit name as systemd-escape does: ASCII letters and
// digits, ":", "_" and "." (not in front) stay, every other byte of the
// UTF-8 text becomes \xHH. Unlike systemd-escape, "/" becomes \x2f too, so
// "-" never comes out of it.
QString EscapeName(const QString& text);
QString UnescapeName(const QString& escaped);

// The unit name of a task, without ".service" or ".timer": the prefix and
// the escaped name in case-folded form (names differing only in letter case
// are one task). A name that escapes to more than kMaxEscapedName
// characters is cut and followed by "-" and a short hash of the whole name.
QString UnitBaseName(const QString& taskName);

// One word of ExecStart= (doubleDollar true) or Environment= (false):
// double-quoted, with "\" and '"' escaped, control characters written as
// C escapes (NUL dropped), "%" doubled and, for commands, "$" doubled.
QString QuoteWord(const QString& word, bool doubleDollar);
// Splits a value into words as systemd does: whitespace between words,
// single or double quotes, C escapes, then "%%" and (undoDollar) "$$"
// undone. False on unbalanced quotes or a bad escape.
bool SplitWords(const QString& value, QStringList* words, bool undoDollar);

// A value systemd shows as it is (Description=): control characters become
// blanks, "%" is doubled, trailing blanks and backslashes go.
QString PlainValue(const QString& text);

// X-Quorvane-* values, which systemd ignores: exact, with "%", "\",
// control characters and blanks at either end written as %HH.
QString EncodeValue(const QString& text);
QString DecodeValue(const QString& value);

// The lines of a unit file, in order.
struct Entry {
    QString section;
    QString key;
    QString value;
};

class UnitFile {
public:
    void Add(const QString& section, const QString& key, const QString& value);
    // Every value of a key in a section, in order; the last one.
    QStringList Values(const QString& section, const QString& key) const;
    QString Value(const QString& section, const QString& key) const;
    bool Has(const QString& section, const QString& key) const;
    const QVector<Entry>& Entries() const { return entries_; }

    // "[Section]" headers in the order sections first appear, a blank line
    // between sections, after the given comment lines.
    QString Text(const QStringList& comments = {}) const;
    // Comments and blank lines are skipped; a line ending in a backslash
    // continues on the next, as systemd reads it.
    static UnitFile Parse(const QString& text);

private:
    QVector<Entry> entries_;
};

} // namespace scheduler::unit
