#include "catalogue/station.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>
#include <QtEndian>

#include <cstring>
#include <new>

QList<StationRecord> Stations(1);
int32_t StationCount = 0;
StationCategories Categories;
bool StationsChanged = false;
QString StationFileName = QStringLiteral("Stations.txt");
QString FieldSeparator;

void StationCategories::add(const QString& text)
{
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

// Thrown inside the loader when the file has no separator line.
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

// Reads one station line into a new catalogue element. A field 7 or 8 that
// does not convert raises platform::Error; the record then keeps what was
// stored before it.
void AddStationLine(QStringView line)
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
    r.Genre = f[1].toString();
    r.BitRate = f[2].toString();
    r.Format = f[3].toString();
    r.Category = f[4].toString();
    r.OutputFile = f[5].toString();
    r.SingleSong = platform::CBoolText(f[6].toString());
    r.Rating = platform::CLngText(f[7].toString());
    r.LastDate = f[8].toString();
    r.CallSign = f[9].toString();
    r.StreamURL = f[10].toString();
    if (count >= 12)
        r.InfoUrl = platform::Trim(f[11].toString());
    AddCategory(Categories, r.Category);
}

void ParseStationText(QStringView text)
{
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
        AddStationLine(line);
    }
    if (lineNo < 2)
        throw DamagedFile{};
}

qsizetype StationLineSize(const StationRecord& r, qsizetype sepSize)
{
    return r.Name.size() + r.Genre.size() + r.BitRate.size() + r.Format.size() + r.Category.size()
           + r.OutputFile.size() + 5 + 11 + r.LastDate.size() + r.CallSign.size() + r.StreamURL.size()
           + r.InfoUrl.size() + 11 * sepSize;
}

void AppendStationLine(QString& text, const StationRecord& r, const QString& sep)
{
    text += r.Name;
    text += sep;
    text += r.Genre;
    text += sep;
    text += r.BitRate;
    text += sep;
    text += r.Format;
    text += sep;
    text += r.Category;
    text += sep;
    text += r.OutputFile;
    text += sep;
    text += r.SingleSong ? u"True" : u"False";
    text += sep;
    text += QString::number(r.Rating);
    text += sep;
    text += r.LastDate;
    text += sep;
    text += r.CallSign;
    text += sep;
    text += r.StreamURL;
    text += sep;
    text += r.InfoUrl;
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
    StationCount = 0;
    Stations = QList<StationRecord>(1);
    Categories.clear();
    AddCategory(Categories, QString());

    bool damaged = false;
    try {
        QByteArray bytes;
        ReadFileBytes(StationFilePath(), bytes, true);
        const QString text = UnitsFromBytes(bytes);
        bytes = QByteArray();
        ParseStationText(text);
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

    qsizetype size = 256 + sep.size();
    for (int32_t i = 1; i <= StationCount; ++i)
        if (!Stations.at(i).Deleted)
            size += 2 + StationLineSize(Stations.at(i), sep.size());
    QString text;
    text.reserve(size);
    text += QStringView(kVersionLine);
    text += QStringView(kCrLf);
    text += sep;
    text += QStringView(kCrLf);
    text += QStringView(kCommentLine1);
    text += QStringView(kCrLf);
    text += QStringView(kCommentLine2);
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& r = Stations.at(i);
        if (r.Deleted)
            continue;
        text += QStringView(kCrLf);
        AppendStationLine(text, r, sep);
    }
    const QByteArray bytes = BytesFromUnits(text);
    text = QString();

    const QString path = StationFilePath();
    BackupFile(path);
    WriteFileBytes(path, bytes, true);
}

void BackupFile(const QString& path)
{
    try {
        const QString backup = path + QStringLiteral(".bck");
        QFile src(path);
        if (!src.open(QIODevice::ReadOnly)) {
            QFile::remove(backup);
            return;
        }
        QSaveFile dst(backup);
        if (!dst.open(QIODevice::WriteOnly))
            return;
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = src.read(chunk.data(), chunk.size());
            if (n < 0) {
                dst.cancelWriting();
                break;
            }
            if (n == 0)
                break;
            if (dst.write(chunk.constData(), n) != n) {
                dst.cancelWriting();
                break;
            }
        }
        dst.commit();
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
