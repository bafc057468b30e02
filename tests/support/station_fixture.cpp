/*
 * Builds station files in memory as UTF-16LE bytes, moves raw bytes to and from disk, and renders
 * records as printable text for comparison. StationFileBytes joins Header and the station lines as
 * UTF-16 units and has Le encode them last. The paths hang from qvtest::DataHome(), so they differ
 * from test to test. StationTest::SetUp resets the catalogue's globals, then creates the folder
 * that WriteRaw needs, because QFile makes no folders.
 */
#include "support/station_fixture.h"

#include "app/globals.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace stationtest {

// Each unit is split by arithmetic, so the result does not depend on the host's byte order: 0x0041
// gives 41 00.
QByteArray Le(std::u16string_view units)
{
    QByteArray out;
    out.reserve(qsizetype(units.size()) * 2);
    for (const char16_t u : units) {
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

QByteArray Mark() { return QByteArray("\xFF\xFE", 2); }

std::u16string Header(std::u16string_view separator)
{
    std::u16string h = u"2.1\r\n";
    h += separator;
    h += u"\r\n# two first lines :  version  and seperator.\r\n"
         u"#format is:  Name Genre BitRate Format Category OutputFile SingleSong Rating LastDate CallSign "
         u"StreamURL InfoUrl";
    return h;
}

QByteArray StationFileBytes(std::u16string_view separator, std::initializer_list<std::u16string_view> lines,
                            bool mark)
{
    std::u16string text = Header(separator);
    for (const auto line : lines) {
        // The break goes before each line, so the file ends without one. An empty last line gives
        // a file that ends in CR LF.
        text += u"\r\n";
        text += line;
    }
    return (mark ? Mark() : QByteArray()) + Le(text);
}

QString DataDir() { return qvtest::DataHome() + QStringLiteral("/PelmoQuorvane/"); }
QString StationFile() { return DataDir() + QStringLiteral("Stations.txt"); }

// The ASSERT macros need a void function and leave only this one: a caller goes on after a
// failure.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadRaw(const QString& path)
{
    QFile f(path);
    // Tells a file that cannot be opened from an empty one, which gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

namespace {
void Put(std::string& out, const QString& s)
{
    out += '"';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '\\' && u != '"') {
            out += char(u);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
            out += buf;
        }
    }
    out += '"';
}
} // namespace

// Quoting keeps an empty field visible as "", so a value that slipped into the next field shows
// up.
std::string Dump(const StationRecord& r)
{
    std::string out;
    for (const QString* s : {&r.Name, &r.Genre, &r.BitRate, &r.Format, &r.Category, &r.OutputFile}) {
        Put(out, *s);
        out += ' ';
    }
    out += r.SingleSong ? "T " : "F ";
    out += std::to_string(r.Rating) + ' ';
    for (const QString* s : {&r.LastDate, &r.CallSign, &r.StreamURL, &r.InfoUrl}) {
        Put(out, *s);
        out += ' ';
    }
    out += r.Deleted ? "deleted" : "-";
    return out;
}

std::string DumpCategories() { return DumpCategories(Categories); }

std::string DumpCategories(const StationCategories& categories)
{
    std::string out;
    for (const QString& c : categories) {
        Put(out, c);
        out += ' ';
    }
    return out;
}

std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Deleted keeps the record's default. Two neighbouring strings passed in the wrong order still
// compile.
StationRecord Rec(const QString& name, const QString& genre, const QString& bitRate, const QString& format,
                  const QString& category, const QString& outputFile, bool singleSong, int32_t rating,
                  const QString& lastDate, const QString& callSign, const QString& streamUrl,
                  const QString& infoUrl)
{
    StationRecord r;
    r.Name = name;
    r.Genre = genre;
    r.BitRate = bitRate;
    r.Format = format;
    r.Category = category;
    r.OutputFile = outputFile;
    r.SingleSong = singleSong;
    r.Rating = rating;
    r.LastDate = lastDate;
    r.CallSign = callSign;
    r.StreamURL = streamUrl;
    r.InfoUrl = infoUrl;
    return r;
}

void StationTest::SetUp()
{
    // The list holds one default record while StationCount is 0, so the entry at index 0 is not
    // counted.
    Stations = QList<StationRecord>(1);
    StationCount = 0;
    Categories.clear();
    StationsChanged = false;
    StationFileName = QStringLiteral("Stations.txt");
    FieldSeparator.clear();
    AppTitle = QStringLiteral("Quorvane");
    ASSERT_TRUE(QDir().mkpath(DataDir()));
}

} // namespace stationtest
