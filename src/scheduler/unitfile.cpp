/*
 * Converts names, words and values to the text of systemd unit files and back, and holds such a
 * file as a flat list of entries. Names are escaped byte by byte, command words are quoted and
 * split again, and free text is either percent-encoded so that it can be recovered or flattened
 * one way for display. UnitFile's Text and Parse apply none of these encodings, so callers encode
 * before Add and decode what Value returns.
 */
#include "scheduler/unitfile.h"

#include "platform/text.h"

#include <QCryptographicHash>

namespace scheduler::unit {

namespace {

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

QString Hex2(unsigned v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); }

// Reads one C escape after a backslash at text[i] (i points at the letter);
// appends what it stands for and moves i past it. False on a bad escape.
bool ReadEscape(const QString& text, qsizetype& i, QString& out)
{
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    // Reads the digits after position i and leaves i on the last of them; the final step of
    // ReadEscape then moves past it. On failure i stays where it was.
    auto digits = [&](int count, int base, char32_t& value) {
        value = 0;
        for (int k = 1; k <= count; ++k) {
            if (i + k >= text.size())
                return false;
            const int d = platform::HexDigitValue(text[i + k]);
            if (d < 0 || d >= base)
                return false;
            value = value * base + char32_t(d);
        }
        i += count;
        return true;
    };
    char32_t v = 0;
    switch (c.unicode()) {
    case 'a': out += QChar(7); break;
    case 'b': out += QChar(8); break;
    case 'f': out += QChar(12); break;
    case 'n': out += QChar(10); break;
    case 'r': out += QChar(13); break;
    case 't': out += QChar(9); break;
    case 'v': out += QChar(11); break;
    case 's': out += QLatin1Char(' '); break;
    case '\\': case '"': case '\'': out += c; break;
    case 'x':
        if (!digits(2, 16, v) || v == 0)
            return false;
        out += QChar(char16_t(v));
        break;
    case 'u':
    case 'U':
        // Eight hex digits just fill a char32_t, so the value cannot overflow before it is
        // compared with the last Unicode code point.
        if (!digits(c == QLatin1Char('u') ? 4 : 8, 16, v) || v == 0 || v > 0x10FFFF)
            return false;
        out += QString::fromUcs4(&v, 1);
        break;
    default:
        if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
            // Stepping back makes the digit reader start at the first digit. For \101 it reads 1,
            // 0, 1, giving 65, the letter A; \400 would be 256 and is refused.
            --i; // the first digit is the letter itself
            if (!digits(3, 8, v) || v == 0 || v > 0xFF)
                return false;
            out += QChar(char16_t(v));
            break;
        }
        return false;
    }
    ++i;
    return true;
}

// "%%" to "%", and (dollars) "$$" to "$"; other sequences stay.
QString UndoDoubling(const QString& word, bool dollars)
{
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        out += c;
        // Skipping the second of a pair keeps it from starting another one: "%%%%" becomes "%%",
        // "%%h" becomes "%h", and a lone "%h" stays.
        if ((c == QLatin1Char('%') || (dollars && c == QLatin1Char('$'))) && i + 1 < word.size() && word[i + 1] == c)
            ++i;
    }
    return out;
}

} // namespace

QString EscapeName(const QString& text)
{
    // Works on UTF-8 bytes, so one character can give several escapes: "é" becomes \xc3\xa9.
    // Backslash and '-' are escaped too (\x5c, \x2d), which keeps decoding unambiguous and leaves
    // a bare '-' free for UnitBaseName. A dot is escaped in first place, so no name starts with
    // one.
    const QByteArray utf8 = text.toUtf8();
    QString out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ':' ||
                          b == '_' || (b == '.' && i > 0);
        if (keep)
            out += QLatin1Char(char(b));
        else
            out += QStringLiteral("\\x") + Hex2(b);
    }
    return out;
}

QString UnescapeName(const QString& escaped)
{
    // Bytes are collected first and decoded together at the end, since a character may be spread
    // over several escapes. A malformed escape is kept as ordinary text.
    QByteArray bytes;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == QLatin1Char('\\') && i + 3 < escaped.size() && escaped[i + 1] == QLatin1Char('x')) {
            const int hi = platform::HexDigitValue(escaped[i + 2]);
            const int lo = platform::HexDigitValue(escaped[i + 3]);
            if (hi >= 0 && lo >= 0) {
                bytes.append(char(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        bytes.append(escaped[i].toLatin1());
    }
    return QString::fromUtf8(bytes);
}

QString UnitBaseName(const QString& taskName)
{
    // Folding case makes "Backup" and "BACKUP" share one unit name. It also means that the
    // original spelling cannot be recovered from the name.
    const QString folded = taskName.toCaseFolded();
    QString escaped = EscapeName(folded);
    if (escaped.size() > kMaxEscapedName) {
        // The hash covers the whole folded name, so long names that agree up to the cut still get
        // different endings, barring a collision in these 8 digits. The 9 characters reserved
        // below are the '-' and the digits.
        const QByteArray hash = QCryptographicHash::hash(folded.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
        qsizetype keep = kMaxEscapedName - 9;
        // Never cut an escape apart.
        const qsizetype slash = escaped.lastIndexOf(QLatin1Char('\\'), keep - 1);
        // An escape fills slash to slash + 3. With keep at 100, one starting at 97 would lose its
        // last digit, so the cut moves to 97; one starting at 96 ends at 99 and fits.
        if (slash >= 0 && slash > keep - 4)
            keep = slash;
        escaped = escaped.left(keep) + QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return QLatin1String(kPrefix) + escaped;
}

// SplitWords with the matching dollar flag gives the word back, except for NUL characters, which
// are dropped because ReadEscape refuses them. Example: 5% "x" becomes "5%% \"x\"". A newline
// becomes \x0a, so the result stays on one line.
QString QuoteWord(const QString& word, bool doubleDollar)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (u == 0)
            continue;
        if (IsControl(u))
            out += QStringLiteral("\\x") + Hex2(u);
        else if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('%'))
            out += QStringLiteral("%%");
        else if (doubleDollar && c == QLatin1Char('$'))
            out += QStringLiteral("$$");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

bool SplitWords(const QString& value, QStringList* words, bool undoDollar)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (true) {
        while (i < n && IsBlank(value[i]))
            ++i;
        if (i >= n)
            break;
        QString word;
        // A null quote means that none is open. Quotes may open and close inside a word, so a"b
        // c"d is the single word ab cd, and "" gives an empty word.
        QChar quote;
        while (i < n) {
            const QChar c = value[i];
            if (quote.isNull() && IsBlank(c))
                break;
            if (c == QLatin1Char('\\')) {
                ++i;
                if (!ReadEscape(value, i, word))
                    return false;
                // ReadEscape has already moved i past the escape, so the increment at the end of
                // the loop must be skipped.
                continue;
            }
            if (!quote.isNull() && c == quote)
                quote = QChar();
            else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
                quote = c;
            else
                word += c;
            ++i;
        }
        if (!quote.isNull())
            return false;
        result << UndoDoubling(word, undoDollar);
    }
    // The output is written only on success, so a bad escape or an open quote leaves the caller's
    // list untouched. Passing null just checks the syntax.
    if (words)
        *words = result;
    return true;
}

QString PlainValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (IsControl(c.unicode()))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('%'))
            out += QStringLiteral("%%");
        else
            out += c;
    }
    // A backslash at the end would join the next line of the file to this value, so trailing ones
    // go, along with the blanks around them.
    while (!out.isEmpty() && (out.back() == QLatin1Char(' ') || out.back() == QLatin1Char('\\')))
        out.chop(1);
    return out;
}

QString EncodeValue(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Parse trims the ends of a value, so blanks there must be encoded to survive, while inner
        // ones stay readable: " a b " becomes "%20a b%20".
        const bool edgeBlank = c == QLatin1Char(' ') && (i == 0 || i == text.size() - 1);
        // Encoding '%' itself keeps decoding exact: the text "%41" is stored as "%2541" and comes
        // back as "%41", not as "A". Everything encoded here is below 0x80, so two hex digits are
        // enough.
        if (IsControl(c.unicode()) || c == QLatin1Char('%') || c == QLatin1Char('\\') || edgeBlank)
            out += QLatin1Char('%') + Hex2(c.unicode()).toUpper();
        else
            out += c;
    }
    return out;
}

QString DecodeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('%') && i + 2 < value.size()) {
            const int hi = platform::HexDigitValue(value[i + 1]);
            const int lo = platform::HexDigitValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        // A '%' without two hex digits after it is kept as it stands.
        out += value[i];
    }
    return out;
}

void UnitFile::Add(const QString& section, const QString& key, const QString& value)
{
    // Repeated keys are kept as separate entries; Values returns them all in order.
    entries_.append(Entry{section, key, value});
}

QStringList UnitFile::Values(const QString& section, const QString& key) const
{
    QStringList values;
    for (const Entry& e : entries_)
        if (e.section == section && e.key == key)
            values << e.value;
    return values;
}

QString UnitFile::Value(const QString& section, const QString& key) const
{
    const QStringList values = Values(section, key);
    // The last entry wins when a key is repeated. A missing key also gives an empty text, so use
    // Has to tell it from a key with an empty value.
    return values.isEmpty() ? QString() : values.back();
}

bool UnitFile::Has(const QString& section, const QString& key) const { return !Values(section, key).isEmpty(); }

QString UnitFile::Text(const QStringList& comments) const
{
    QString text;
    for (const QString& c : comments)
        text += QStringLiteral("# ") + c + QLatin1Char('\n');
    // Sections appear in the order of their first entry, and later entries join their section:
    // entries added for A, B, A are written as A with both of its entries, then B.
    QStringList sections;
    for (const Entry& e : entries_)
        if (!sections.contains(e.section))
            sections << e.section;
    for (const QString& s : sections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + s + QStringLiteral("]\n");
        for (const Entry& e : entries_)
            if (e.section == s)
                text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
    }
    return text;
}

UnitFile UnitFile::Parse(const QString& text)
{
    UnitFile file;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString pending;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!pending.isEmpty()) {
            line = pending + line;
            pending.clear();
        }
        // systemd strips only blanks, tabs and line ends, never other spaces.
        const QString t = platform::TrimBlanksAndLineEnds(line);
        // Tested before the continuation below, so a comment that ends in a backslash does not
        // draw in the line after it.
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.endsWith(QLatin1Char('\\'))) {
            // The backslash turns into a blank, so "Key=a\" followed by "b" reads as "Key=a b".
            // That blank also keeps pending from being empty, which is how the next round knows
            // that it has to join.
            pending = t.left(t.size() - 1) + QLatin1Char(' ');
            continue;
        }
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2);
            continue;
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // Skips lines with no '=' or with nothing before it. The first '=' is the divider, so
        // "Environment=A=1" has the key "Environment" and the value "A=1".
        if (eq <= 0)
            continue;
        file.Add(section, platform::TrimBlanksAndLineEnds(t.left(eq)), platform::TrimBlanksAndLineEnds(t.mid(eq + 1)));
    }
    return file;
}

} // namespace scheduler::unit
