#include "catalogue/station.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringView>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

// The text's code units as UTF-16LE bytes, raw.
QByteArray BytesFromUnits(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(bytes.data(), text.constData(), size_t(text.size()) * 2);
    } else {
        uchar* dst = reinterpret_cast<uchar*>(bytes.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(text.at(i).unicode(), dst + 2 * i);
    }
    return bytes;
}

// Thrown inside the loader when the file has no separator line (a missing,
// empty or unreadable file included).
struct DamagedFile {};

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
    if (lineNo < 2)
        throw DamagedFile{};
}

// Builds a long text from pieces into storage sized up front.
class TextBuilder {
public:
    explicit TextBuilder(qsizetype capacity) : text_(capacity, Qt::Uninitialized) {}

    void put(QStringView s)
    {
        if (s.isEmpty())
            return; // an empty text may have no storage at all
        if (used_ + s.size() > text_.size())
            text_.resize(std::max(text_.size() * 2, used_ + s.size()));
        std::memcpy(static_cast<void*>(text_.data() + used_), s.utf16(), size_t(s.size()) * sizeof(char16_t));
        used_ += s.size();
    }

    void putNumber(int32_t value)
    {
        char16_t buf[12];
        char16_t* const end = buf + 12;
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

    QString take()
    {
        text_.truncate(used_);
        return std::move(text_);
    }

private:
    QString text_;
    qsizetype used_ = 0;
};

// The longest a station's line can be.
qsizetype StationLineSize(const StationRecord& r, qsizetype sepSize)
{
    return r.Name.size() + r.Genre.size() + r.BitRate.size() + r.Format.size() + r.Category.size()
           + r.OutputFile.size() + 5 /* False */ + 11 /* -2147483648 */ + r.LastDate.size() + r.CallSign.size()
           + r.StreamURL.size() + r.InfoUrl.size() + 11 * sepSize;
}

void PutStationLine(TextBuilder& text, const StationRecord& r, QStringView sep)
{
    text.put(r.Name);
    text.put(sep);
    text.put(r.Genre);
    text.put(sep);
    text.put(r.BitRate);
    text.put(sep);
    text.put(r.Format);
    text.put(sep);
    text.put(r.Category);
    text.put(sep);
    text.put(r.OutputFile);
    text.put(sep);
    text.put(r.SingleSong ? QStringView(u"True") : QStringView(u"False"));
    text.put(sep);
    text.putNumber(r.Rating);
    text.put(sep);
    text.put(r.LastDate);
    text.put(sep);
    text.put(r.CallSign);
    text.put(sep);
    text.put(r.StreamURL);
    text.put(sep);
    text.put(r.InfoUrl);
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

} // namespace

QString StationFilePath() { return modConst::GetDataFolder() + StationFileName; }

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
    if (FieldSeparator.isEmpty())
        FieldSeparator = QString(QChar(kDefaultSeparator));
    const QString& sep = FieldSeparator;

    const QStringView crlf(kCrLf);
    qsizetype size = QStringView(kVersionLine).size() + sep.size() + QStringView(kCommentLine1).size()
                     + QStringView(kCommentLine2).size() + 3 * crlf.size();
    for (int32_t i = 1; i <= StationCount; ++i)
        if (!Stations.at(i).Deleted)
            size += crlf.size() + StationLineSize(Stations.at(i), sep.size());

    TextBuilder builder(size);
    builder.put(kVersionLine);
    builder.put(crlf);
    builder.put(sep);
    builder.put(crlf);
    builder.put(kCommentLine1);
    builder.put(crlf);
    builder.put(kCommentLine2);
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& r = Stations.at(i);
        if (r.Deleted)
            continue;
        builder.put(crlf);
        PutStationLine(builder, r, sep);
    }
    const QString text = builder.take();

    // On a little-endian machine the text's own storage already holds the
    // UTF-16LE bytes.
    const QByteArray bytes = Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        ? QByteArray::fromRawData(reinterpret_cast<const char*>(text.constData()), text.size() * 2)
        : BytesFromUnits(text);

    const QString path = StationFilePath();
    BackupFile(path);
    WriteFileBytes(path, bytes, true);
}

void BackupFile(const QString& path)
{
    try {
        const QString backup = path + QStringLiteral(".bck");
        if (!QFileInfo(path).isFile() || !QFile(path).open(QIODevice::ReadOnly)) {
            QFile::remove(backup);
            return;
        }
        platform::CopyFileReplacing(path, backup);
    } catch (...) {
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
        return false;
    }
}

void WriteFileBytes(const QString& path, const QByteArray& bytes, bool writeMark)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        const bool folder = QFileInfo(QFileInfo(path).absolutePath()).isDir();
        platform::Raise(folder ? FileErrorNumber(f, platform::ErrPathFileAccess) : platform::ErrPathNotFound);
    }
    bool ok = true;
    if (writeMark)
        ok = f.write("\xFF\xFE", 2) == 2;
    if (ok)
        ok = f.write(bytes) == bytes.size();
    if (!ok) {
        const int number = FileErrorNumber(f, platform::ErrDeviceIO);
        f.cancelWriting();
        platform::Raise(number);
    }
    if (!f.commit())
        platform::Raise(FileErrorNumber(f, platform::ErrDeviceIO));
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
        return false;
    }
    return found;
}

} // namespace modStation
