#include "catalogue/station.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringView>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>

QList<StationRecord> Stations(1);
int32_t StationCount = 0;
StationCategories Categories;
bool StationsChanged = false;
uint32_t CatalogueGeneration = 0;
QString StationFileName = QStringLiteral("Stations.txt");
QString FieldSeparator;

void StationCategories::add(const QString& text)
{
    if (seen_.contains(text))
        return;
    seen_.insert(text);
    QString key = text.toCaseFolded();
    if (keys_.contains(key))
        return;
    keys_.insert(std::move(key));
    items_.append(text);
}

void StationCategories::clear()
{
    items_.clear();
    keys_.clear();
    seen_.clear();
}

namespace modStation {

namespace {

const char16_t kDefaultSeparator = u'\u00B1'; // "±"
const char16_t kCommentLine1[] = u"# two first lines :  version  and seperator.";
const char16_t kCommentLine2[] =
    u"#format is:  Name Genre BitRate Format Category OutputFile SingleSong Rating LastDate CallSign StreamURL InfoUrl";
const char16_t kVersionLine[] = u"2.1";
const char16_t kCrLf[] = u"\r\n";

// The bytes as UTF-16LE code units, taken raw: nothing is validated or
// replaced, so lone surrogates and NUL units survive. An odd last byte is
// dropped.
QString UnitsFromBytes(const QByteArray& bytes)
{
    const qsizetype n = bytes.size() / 2;
    QString text(n, Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(text.data(), bytes.constData(), size_t(n) * 2);
    } else {
        const uchar* src = reinterpret_cast<const uchar*>(bytes.constData());
        char16_t* dst = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < n; ++i)
            dst[i] = qFromLittleEndian<quint16>(src + 2 * i);
    }
    return text;
}

// True when the line, trimmed of blanks, is empty or starts with "#".
bool IsSkippedLine(QStringView line)
{
    for (const QChar c : line) {
        if (c == u' ')
            continue;
        return c == u'#';
    }
    return true;
}

// The first character that is not a blank or a tab (the reader makes tabs
// blanks before it looks for comments); 0 when there is none.
char16_t FirstNonBlank(QStringView text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\t')
            return c.unicode();
    return 0;
}

constexpr int kMaxFields = 12;

// Splits the line at the separator, left to right without overlap, keeping
// the first twelve fields; returns how many fields the line has (counting
// stops at thirteen). An empty separator gives one field.
int SplitFields(QStringView line, QStringView sep, QStringView (&fields)[kMaxFields])
{
    if (sep.isEmpty()) {
        fields[0] = line;
        return 1;
    }
    const bool single = sep.size() == 1;
    const QChar sepChar = sep.front();
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        if (count == kMaxFields)
            return count + 1; // a thirteenth field exists; it is ignored
        const qsizetype at = single ? line.indexOf(sepChar, from) : line.indexOf(sep, from);
        if (at < 0) {
            fields[count++] = line.mid(from);
            return count;
        }
        fields[count++] = line.mid(from, at - from);
        from = at + sep.size();
    }
}

// Field 7: "True" / "False" as the writer spells them are taken directly;
// everything else goes through the runtime's rules.
bool ToBoolean(QStringView field)
{
    if (field == u"True")
        return true;
    if (field == u"False")
        return false;
    return platform::CBoolText(field.toString());
}

// Field 8: a plain decimal of up to nine digits is taken directly;
// everything else goes through the runtime's rules (rounding, range).
int32_t ToRating(QStringView field)
{
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field[0] == u'-';
    if (negative)
        i = 1;
    const qsizetype digits = field.size() - i;
    if (digits >= 1 && digits <= 9) {
        int32_t v = 0;
        for (; i < field.size(); ++i) {
            const char16_t c = field[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            v = v * 10 + int32_t(c - u'0');
        }
        if (i == field.size())
            return negative ? -v : v;
    }
    return platform::CLngText(field.toString());
}

// Genre, bit rate, format, category and output template repeat across
// many stations; equal values share one string instead of each station
// holding its own copy. The pool stops growing at a few thousand values.
class SharedTexts {
public:
    QString get(QStringView v)
    {
        if (v.isEmpty())
            return QString();
        const auto it = pool_.constFind(v);
        if (it != pool_.cend())
            return it.value();
        QString s = v.toString();
        if (pool_.size() < kMaxPooled)
            pool_.insert(QStringView(s), s); // the key views the value's own storage
        return s;
    }

private:
    static constexpr qsizetype kMaxPooled = 4096;
    QHash<QStringView, QString> pool_;
};

// Reads one station line into a new catalogue element. A field 7 or 8 that
// does not convert raises platform::Error; the record then keeps what was
// stored before it.
void AddStationLine(QStringView line, SharedTexts& shared)
{
    QString untabbed;
    if (line.contains(u'\t')) {
        untabbed = line.toString();
        untabbed.replace(u'\t', u' ');
        line = untabbed;
    }
    if (IsSkippedLine(line))
        return;

    QStringView f[kMaxFields];
    const int count = SplitFields(line, FieldSeparator, f);
    if (count < 11)
        return;

    ++StationCount;
    Stations.append(StationRecord{});
    StationRecord& r = Stations.last();
    r.Name = f[0].toString();
    r.Genre = shared.get(f[1]);
    r.BitRate = shared.get(f[2]);
    r.Format = shared.get(f[3]);
    r.Category = shared.get(f[4]);
    r.OutputFile = shared.get(f[5]);
    r.SingleSong = ToBoolean(f[6]);
    r.Rating = ToRating(f[7]);
    r.LastDate = f[8].toString();
    r.CallSign = f[9].toString();
    r.StreamURL = f[10].toString();
    if (count >= 12)
        r.InfoUrl = platform::Trim(f[11].toString());
    AddCategory(Categories, r.Category);
}

void ParseStationText(QStringView text)
{
    SharedTexts shared;
    qsizetype lineNo = 0;
    qsizetype from = 0;
    bool last = false;
    while (!last) {
        // Lines end at CR LF only; a lone CR or LF stays inside its line.
        qsizetype end = from;
        for (;;) {
            end = text.indexOf(u'\r', end);
            if (end < 0 || (end + 1 < text.size() && text[end + 1] == u'\n'))
                break;
            ++end;
        }
        if (end < 0) {
            end = text.size();
            last = true;
        }
        const QStringView line = text.mid(from, end - from);
        from = end + 2;
        ++lineNo;

        if (lineNo == 1)
            continue; // the version, not interpreted
        if (lineNo == 2) {
            FieldSeparator = line.toString();
            continue;
        }
        AddStationLine(line, shared);
    }
    if (lineNo < 2) // no separator line: a missing, empty or unreadable file
        platform::Raise(platform::ErrSubscript);
}

int FileErrorNumber(const QFileDevice& f, int fallback)
{
    switch (f.error()) {
    case QFileDevice::ResourceError:
        return platform::ErrDiskFull;
    case QFileDevice::PermissionsError:
        return platform::ErrPermissionDenied;
    default:
        return fallback;
    }
}

// A file's new contents, written to a fresh file that replaces the old one
// only when complete, so a failure leaves any existing file untouched. A
// large file starts going to disk while the rest is still being produced,
// so the flush at the end has less to wait for. Failures raise
// platform::Error.
class NewFile {
public:
    explicit NewFile(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly)) {
            const bool folder = QFileInfo(QFileInfo(path).absolutePath()).isDir();
            platform::Raise(folder ? FileErrorNumber(file_, platform::ErrPathFileAccess) : platform::ErrPathNotFound);
        }
    }

    void write(const char* data, qsizetype size)
    {
        if (file_.write(data, size) != size)
            Fail(platform::ErrDeviceIO);
        written_ += size;
        if (written_ - queued_ >= kWritebackChunk) {
            if (!file_.flush())
                Fail(platform::ErrDeviceIO);
            // Only a hint to start the writeback; the commit's flush is what counts.
            ::sync_file_range(file_.handle(), queued_, written_ - queued_, SYNC_FILE_RANGE_WRITE);
            queued_ = written_;
        }
    }

    // Flushes the new file to disk and puts it in place of the old one.
    void commit()
    {
        if (!file_.commit())
            platform::Raise(FileErrorNumber(file_, platform::ErrDeviceIO));
    }

private:
    [[noreturn]] void Fail(int fallback)
    {
        const int number = FileErrorNumber(file_, fallback);
        file_.cancelWriting();
        platform::Raise(number);
    }

    static constexpr qint64 kWritebackChunk = qint64(4) << 20;
    QSaveFile file_; // an uncommitted file is discarded with it
    qint64 written_ = 0;
    qint64 queued_ = 0;
};

// Text written to a file as UTF-16LE through a buffer of its own, a piece at
// a time: the whole text is never held in memory.
class TextWriter {
public:
    explicit TextWriter(NewFile& file) : file_(file), buf_(new char16_t[kUnits]) {}

    void put(QStringView s)
    {
        const char16_t* p = s.utf16();
        for (qsizetype left = s.size(); left > 0;) {
            if (used_ == kUnits)
                flush();
            const qsizetype n = std::min(left, kUnits - used_);
            std::memcpy(buf_.get() + used_, p, size_t(n) * sizeof(char16_t));
            used_ += n;
            p += n;
            left -= n;
        }
    }

    void putNumber(int32_t value)
    {
        char16_t digits[12];
        char16_t* const end = digits + 12;
        char16_t* p = end;
        int64_t v = value;
        if (v < 0)
            v = -v;
        do {
            *--p = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v);
        if (value < 0)
            *--p = u'-';
        put(QStringView(p, end));
    }

    // Hands what is buffered to the file.
    void flush()
    {
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
            qToLittleEndian<quint16>(buf_.get(), used_, buf_.get());
        file_.write(reinterpret_cast<const char*>(buf_.get()), used_ * qsizetype(sizeof(char16_t)));
        used_ = 0;
    }

private:
    static constexpr qsizetype kUnits = qsizetype(1) << 19; // 1 MB
    NewFile& file_;
    std::unique_ptr<char16_t[]> buf_;
    qsizetype used_ = 0;
};

// True when the text holds a tab, CR or LF (or another code up to 13), or
// the separator's first character: only then can it need cleaning. Every
// field of every save passes here: the loop has no early exit, so the
// compiler can test many units at a time.
bool MayNeedCleaning(QStringView s, char16_t sepFirst)
{
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    unsigned hit = 0;
    for (qsizetype i = 0; i < n; ++i)
        hit |= unsigned(p[i] <= u'\r') | unsigned(p[i] == sepFirst);
    return hit != 0;
}

// For each beginning of text, the length of its longest beginning that is
// also its end (shorter than itself): the prefix function, linear in the
// length.
std::vector<qsizetype> Borders(QStringView text)
{
    std::vector<qsizetype> border(size_t(text.size()), 0);
    for (qsizetype i = 1; i < text.size(); ++i) {
        qsizetype k = border[size_t(i - 1)];
        while (k > 0 && text[i] != text[k])
            k = border[size_t(k - 1)];
        if (text[i] == text[k])
            ++k;
        border[size_t(i)] = k;
    }
    return border;
}

// A text field as the file stores it: never holding the separator or a line
// break.
void PutField(TextWriter& text, const QString& field, QStringView sep)
{
    if (MayNeedCleaning(field, sep.front().unicode()))
        text.put(CleanFieldText(field, sep));
    else
        text.put(field);
}

void PutStationLine(TextWriter& text, const StationRecord& r, QStringView sep)
{
    if (MayNeedCleaning(r.Name, sep.front().unicode()))
        text.put(CleanNameText(r.Name, sep));
    else
        text.put(r.Name);
    text.put(sep);
    PutField(text, r.Genre, sep);
    text.put(sep);
    PutField(text, r.BitRate, sep);
    text.put(sep);
    PutField(text, r.Format, sep);
    text.put(sep);
    PutField(text, r.Category, sep);
    text.put(sep);
    PutField(text, r.OutputFile, sep);
    text.put(sep);
    text.put(r.SingleSong ? QStringView(u"True") : QStringView(u"False"));
    text.put(sep);
    text.putNumber(r.Rating);
    text.put(sep);
    PutField(text, r.LastDate, sep);
    text.put(sep);
    PutField(text, r.CallSign, sep);
    text.put(sep);
    PutField(text, r.StreamURL, sep);
    text.put(sep);
    PutField(text, r.InfoUrl, sep);
}

} // namespace

QString StationFilePath() { return modConst::GetDataFolder() + StationFileName; }

bool IsSafeSeparator(QStringView sep)
{
    if (sep.isEmpty())
        return false;
    bool blanksOnly = true;
    bool numberChars = true;
    QChar firstNonBlank;
    for (const QChar c : sep) {
        // The reader splits lines at CR LF and turns tabs into blanks first.
        if (c == u'\r' || c == u'\n' || c == u'\t')
            return false;
        if (c != u' ' && blanksOnly) {
            blanksOnly = false;
            firstNonBlank = c;
        }
        if ((c < u'0' || c > u'9') && c != u'-')
            numberChars = false;
    }
    // A line that starts, after blanks, with "#" is a comment: a station
    // with an empty name would start with the separator.
    if (blanksOnly || firstNonBlank == u'#')
        return false;
    // Inside the fields the writer never cleans.
    if (numberChars || QStringView(u"True").contains(sep) || QStringView(u"False").contains(sep))
        return false;
    // One that overlaps itself ("aba") can begin inside the field before it.
    return Borders(sep).back() == 0;
}

QString SeparatorInUse()
{
    return IsSafeSeparator(FieldSeparator) ? FieldSeparator : QString(QChar(kDefaultSeparator));
}

QString CleanFieldText(const QString& text, QStringView sep)
{
    const qsizetype n = sep.size();
    const bool withSep = n > 0 && sep != u" " && text.size() >= n;
    if (!withSep) {
        QString out = text;
        for (QChar& c : out)
            if (c == u'\r' || c == u'\n' || c == u'\t')
                c = u' ';
        return out;
    }
    // Character by character, with the length of the separator's beginning
    // that each output position ends in (a string matcher's state), so the
    // test for a separator ending here costs no comparison of the whole
    // separator. The text never holds the separator before this character,
    // so a new one can only end here; the blank that replaces it may
    // complete another when the separator holds blanks.
    const std::vector<qsizetype> border = Borders(sep);
    QString out;
    out.reserve(text.size());
    std::vector<qsizetype> matched;
    matched.reserve(size_t(text.size()));
    const auto put = [&](QChar c) {
        qsizetype k = matched.empty() ? 0 : matched.back();
        while (k > 0 && c != sep[k])
            k = border[size_t(k - 1)];
        if (c == sep[k])
            ++k;
        out.append(c);
        matched.push_back(k);
        return k == n;
    };
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
        while (put(c)) {
            out.chop(n);
            matched.resize(matched.size() - size_t(n));
            c = u' ';
        }
    }
    return out;
}

QString CleanNameText(const QString& text, QStringView sep)
{
    QString out = CleanFieldText(text, sep);
    // A station line whose first character after blanks is "#" reads as a
    // comment: the blanks made above must not bring a "#" to the front of a
    // name that did not begin with one. The name then begins with a blank
    // (a kept one or a made one), which becomes a no-break blank, or
    // another that the separator does not hold.
    if (FirstNonBlank(out) == u'#' && FirstNonBlank(text) != u'#') {
        const bool withSep = !sep.isEmpty() && sep != u" ";
        for (const char16_t blank : {u'\u00A0', u'\u2007', u'_'}) {
            out[0] = QChar(blank);
            if (!withSep || !out.contains(sep))
                return out;
        }
        out[0] = u' '; // a separator that holds all three: the line is a comment
    }
    return out;
}

QString CleanStationText(const QString& text)
{
    const QString sep = SeparatorInUse();
    return MayNeedCleaning(text, sep.front().unicode()) ? CleanFieldText(text, sep) : text;
}

QString CleanStationName(const QString& text)
{
    const QString sep = SeparatorInUse();
    return MayNeedCleaning(text, sep.front().unicode()) ? CleanNameText(text, sep) : text;
}

void AddCategory(StationCategories& collection, const QString& category) { collection.add(category); }

void LoadStations()
{
    ++CatalogueGeneration;
    StationCount = 0;
    Stations = QList<StationRecord>(1);
    Categories.clear();
    AddCategory(Categories, QString());

    bool damaged = false;
    try {
        QByteArray bytes;
        ReadFileBytes(StationFilePath(), bytes, true);
        // On a little-endian machine the bytes already are the code units.
        const auto* units = reinterpret_cast<const char16_t*>(bytes.constData());
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && quintptr(units) % alignof(char16_t) == 0) {
            ParseStationText(QStringView(units, bytes.size() / 2));
        } else {
            const QString text = UnitsFromBytes(bytes);
            bytes = QByteArray();
            ParseStationText(text);
        }
    } catch (...) {
        platform::ReportSwallowed("modStation::LoadStations");
        damaged = true;
    }
    if (damaged)
        Dialogs::MsgBox(QStringLiteral("Station file appears damaged.. attempting to recover"), Dialogs::vbOKOnly,
                        AppTitle);
}

void SaveStations()
{
    if (StationCount < 0 || StationCount >= Stations.size())
        platform::Raise(platform::ErrSubscript);
    // The file's own separator is kept unless it would break the file.
    if (!IsSafeSeparator(FieldSeparator))
        FieldSeparator = QString(QChar(kDefaultSeparator));
    const QString& sep = FieldSeparator;

    const QString path = StationFilePath();
    BackupFile(path);
    NewFile file(path);
    file.write("\xFF\xFE", 2);
    TextWriter text(file);
    const QStringView crlf(kCrLf);
    text.put(kVersionLine);
    text.put(crlf);
    text.put(sep);
    text.put(crlf);
    text.put(kCommentLine1);
    text.put(crlf);
    text.put(kCommentLine2);
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& r = Stations.at(i);
        if (r.Deleted)
            continue;
        text.put(crlf);
        PutStationLine(text, r, sep);
    }
    text.flush();
    file.commit();
}

void BackupFile(const QString& path)
{
    try {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() == 0 || !QFile(path).open(QIODevice::ReadOnly))
            return;
        platform::LinkFileReplacing(path, path + QStringLiteral(".bck"));
    } catch (...) {
        platform::ReportSwallowed("modStation::BackupFile");
    }
}

bool ReadFileBytes(const QString& path, QByteArray& bytes, bool checkMark)
{
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bool marked = false;
        if (checkMark) {
            const QByteArray head = f.read(2);
            marked = head.size() == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
            if (!marked && !f.seek(0))
                return false;
        }
        QByteArray data = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return false;
        bytes = std::move(data);
        return marked;
    } catch (...) {
        platform::ReportSwallowed("modStation::ReadFileBytes");
        return false;
    }
}

void WriteFileBytes(const QString& path, const QByteArray& bytes, bool writeMark)
{
    NewFile file(path);
    if (writeMark)
        file.write("\xFF\xFE", 2);
    file.write(bytes.constData(), bytes.size());
    file.commit();
}

bool ReadTextFile(const QString& path, QString& text)
{
    QByteArray bytes;
    bool found = false;
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
        found = f.error() == QFileDevice::NoError;
        if (found)
            text = platform::DecodeAnsi(bytes);
    } catch (...) {
        platform::ReportSwallowed("modStation::ReadTextFile");
        return false;
    }
    return found;
}

} // namespace modStation
