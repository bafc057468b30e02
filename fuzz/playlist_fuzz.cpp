// libFuzzer target for playlists. Every input is a playlist's bytes (ANSI
// text, as downloads and playlist files are read):
// - the parser's address is empty or a value that stands in the text after
//   an "=", holding no "=" and no line break;
// - imported as a file given on the command line and as a file of the folder
//   import, it gives at most one station, with a cleaned name of at most 60
//   characters and an address without LF, and importing it a second time
//   adds nothing.
// Checked besides: no crash or sanitizer report.
#include "catalogue/playlist.h"
#include "catalogue/station.h"
#include "fuzz_support.h"
#include "platform/text.h"

#include <QFile>
#include <cstdint>

namespace {

using fuzzsupport::Printable;

[[noreturn]] void Fail(const std::string& what) { fuzzsupport::Fail("playlist_fuzz", what); }

const QString kCommandLineName = QStringLiteral("Name_#_128_#_x.pls");
const QString kFolderName = QStringLiteral("Station_128.pls");

QString Folder()
{
    static const QString path = [] {
        const QString p = fuzzsupport::ScratchDataHome() + QStringLiteral("/Ambient");
        QDir().mkpath(p);
        return p;
    }();
    return path;
}

void WritePlaylist(const QString& name, const QByteArray& bytes)
{
    QFile f(Folder() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("cannot write the playlist file");
}

void EmptyCatalogue()
{
    Stations = QList<StationRecord>(1);
    StationCount = 0;
}

void CheckImported(const char* how, const StationRecord& r)
{
    const std::string at = std::string(how) + ": ";
    if (r.Name.size() > 60)
        Fail(at + "a name of " + std::to_string(r.Name.size()) + " characters");
    for (const QChar c : QStringLiteral("/\\:*?<>|"))
        if (r.Name.contains(c))
            Fail(at + "the name \"" + Printable(r.Name) + "\" keeps a character it may not hold");
    if (r.StreamURL.contains(QLatin1Char('\n')))
        Fail(at + "the address \"" + Printable(r.StreamURL) + "\" holds a line break");
    if (r.Format != QLatin1String("mp3") || !r.SingleSong || r.BitRate != QLatin1String("128")
        || r.OutputFile != modStation::kImportedOutputFile)
        Fail(at + "a field other than the import gives");
}

void CheckParser(const QString& text)
{
    const QString address = modStation::ParsePls(text);
    if (address.isEmpty())
        return;
    if (address.contains(QLatin1Char('=')) || address.contains(QLatin1Char('\n')))
        Fail("the parser's address \"" + Printable(address) + "\" holds \"=\" or a line break");
    if (!text.contains(QLatin1Char('=') + address))
        Fail("the parser's address \"" + Printable(address) + "\" is no value of the playlist");
}

void CheckCommandLineImport(const QByteArray& bytes)
{
    EmptyCatalogue();
    WritePlaylist(kCommandLineName, bytes);
    const int first = modStation::AddPlsStation(kCommandLineName, Folder(), QString());
    if (first < 0 || first > 1 || StationCount != first)
        Fail("command line: index " + std::to_string(first) + " with " + std::to_string(StationCount) + " stations");
    if (first == 1) {
        CheckImported("command line", Stations.at(1));
        if (Stations.at(1).Rating != 0)
            Fail("command line: rating " + std::to_string(Stations.at(1).Rating));
    }
    if (modStation::AddPlsStation(kCommandLineName, Folder(), QString()) != first || StationCount != first)
        Fail("command line: a second import changed the catalogue");
}

void CheckFolderImport(const QByteArray& bytes)
{
    EmptyCatalogue();
    WritePlaylist(kFolderName, bytes);
    modStation::ImportPlsFile(kFolderName, Folder(), QStringLiteral("Ambient"));
    if (StationCount > 1)
        Fail("folder import: " + std::to_string(StationCount) + " stations from one playlist");
    if (StationCount == 1) {
        const StationRecord r = Stations.at(1);
        CheckImported("folder import", r);
        if (r.Genre != QLatin1String("Ambient") || r.Category != QLatin1String("Std") || r.Rating != 2)
            Fail("folder import: genre, category or rating other than the import gives");
    }
    const int32_t count = StationCount;
    modStation::ImportPlsFile(kFolderName, Folder(), QStringLiteral("Ambient"));
    if (StationCount != count)
        Fail("folder import: a second import added a station");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckParser(platform::DecodeAnsi(bytes));
    CheckCommandLineImport(bytes);
    CheckFolderImport(bytes);
    return 0;
}
