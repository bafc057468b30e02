/*
 * Turns .pls playlists into stream addresses and catalogue stations. ParsePls picks one address
 * from a playlist's text by its listener counts. The import functions take only the first entry of
 * a file, through ReadFirstEntry, and compare it with the shared Stations list: ImportOne may
 * update a matching station, AddPlsStation only finds one, and both can append.
 * ImportPlaylistFolders runs ImportOne over the files of each subfolder, then saves and reloads
 * the catalogue.
 */
#include "catalogue/playlist.h"

#include "catalogue/dirdrill.h"
#include "catalogue/station.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <QUrl>

namespace modStation {

namespace {

constexpr int kStationNameMax = 60;
constexpr int kFileNameMax = 30;
// ImportOne searches for this many characters of a title: "Radio One Classics Live Berlin" is cut
// to "Radio One Classics L" and so also finds "Radio One Classics Live Rome".
constexpr int kTitleMatchLength = 20;

// The text between a line's first "=" and its next "=" (or the line's
// end); "" when the line has no "=".
QString PlsValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    // A CR at the line's end stays in the value: ReadInt trims it from a number, but an address
    // returned by ParsePls still carries it.
    const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
    return next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1);
}

// Everything after a line's first "="; "" when the line has no "=".
QString ImportValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    QString value = eq < 0 ? QString() : line.mid(eq + 1);
    // Lines of a CR LF playlist end in CR: it is no part of the name or the
    // address (the station would keep it in the catalogue for good).
    if (value.endsWith(QLatin1Char('\r')))
        value.chop(1);
    return value;
}

QString TrimLineEnds(const QString& s)
{
    qsizetype b = 0, e = s.size();
    auto space = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (b < e && space(s.at(b)))
        ++b;
    while (e > b && space(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// A whole number (blanks, tabs and line ends around it allowed, fractions
// rounded half to even); false when the text is no number.
bool ReadInt(const QString& s, int32_t& out)
{
    try {
        out = platform::CLngText(TrimLineEnds(s));
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

int32_t IntOrZero(const QString& s)
{
    int32_t v = 0;
    return ReadInt(s, v) ? v : 0;
}

// folder + "/" + fileName ("/" not doubled); an empty folder is the root.
QString JoinPath(const QString& folder, const QString& fileName)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

// A playlist file's text; "" when it cannot be read. Only regular files
// are opened, so a pipe cannot block the import.
QString ReadPlaylistFile(const QString& path)
{
    const int attr = CDirDrill::GetAttr(path);
    if (attr == -1 || (attr & (CDirDrill::vbDirectory | CDirDrill::vbSystem)))
        return QString();
    QString text;
    if (!ReadTextFile(path, text))
        return QString();
    return text;
}

struct PlsEntry {
    QString address;
    QString title;
};

// Address (line 3) and title (line 4) of a playlist file, the title taken
// after its listener counts and made a safe station name, both cleaned as
// the station file stores them; false with fewer than four lines.
bool ReadFirstEntry(const QString& path, PlsEntry& entry)
{
    const QStringList lines = platform::Split(ReadPlaylistFile(path), QStringLiteral("\n"));
    if (lines.size() < 4)
        return false;
    entry.address = CleanStationText(ImportValue(lines.at(2)));
    QString title = ImportValue(lines.at(3));
    // The title "(#1 - 12/100) Some Radio" becomes " Some Radio" here, and MakeSafeStationName
    // trims the blank.
    if (title.indexOf(QLatin1Char(')'), 1) >= 0)
        title = title.mid(title.indexOf(QLatin1Char(')')) + 1);
    entry.title = CleanStationName(MakeSafeStationName(title));
    return true;
}

// The last index to search: StationCount, within the array.
int32_t LastIndex()
{
    // An empty list first gets a blank record, so index 0 exists for the callers' loops.
    if (Stations.isEmpty())
        Stations.append(StationRecord());
    return int32_t(qMin<qsizetype>(StationCount, Stations.size() - 1));
}

int32_t AppendStation(const StationRecord& r)
{
    // StationCount is the highest index in use, not a number of records. Records after it are cut
    // off first: with StationCount 5 and 9 records, the list shrinks to 6 and the new station gets
    // index 6.
    Stations.resize(qsizetype(LastIndex()) + 1);
    Stations.append(r);
    StationCount = int32_t(Stations.size() - 1);
    return StationCount;
}

// genre and bitRate already cleaned.
StationRecord ImportedStation(const PlsEntry& e, const QString& genre, const QString& bitRate)
{
    StationRecord r;
    r.Name = e.title;
    r.Genre = genre;
    r.BitRate = bitRate;
    r.Format = QStringLiteral("mp3");
    r.OutputFile = kImportedOutputFile.toString();
    r.SingleSong = true;
    r.Rating = 0;
    r.StreamURL = e.address;
    return r;
}

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// ImportPlsFile; true when it changed the catalogue.
bool ImportOne(const QString& fileName, const QString& folder, const QString& folderGenre)
{
    QString bitRate;
    // "Some Radio_128.pls" gives the rate "128"; a name without "_" gives an empty one.
    const qsizetype underscore = fileName.lastIndexOf(QLatin1Char('_'));
    if (underscore >= 0)
        bitRate = CleanStationText(fileName.mid(underscore + 1).remove(QStringLiteral(".pls")));
    const QString genre = CleanStationText(folderGenre);

    PlsEntry e;
    if (!ReadFirstEntry(JoinPath(folder, fileName), e))
        return false;

    const QString titleStart = e.title.left(kTitleMatchLength);
    const int32_t last = LastIndex();
    // The first station that passes either test decides the result, so an address match early in
    // the list hides a title match further on.
    for (int32_t i = 0; i <= last; ++i) {
        StationRecord& s = Stations[i];
        if (s.Deleted)
            continue;
        // An empty title is left out because every name contains "". The match may be anywhere in
        // the name, so "Jazz" also finds "Smooth Jazz".
        if (!e.title.isEmpty() && s.Name.contains(titleStart, Qt::CaseInsensitive)) {
            // s refers to the live record, so this copy is what shows whether the update changed
            // anything. Rating, Category, OutputFile and SingleSong are left as they were.
            const StationRecord before = s;
            s.Name = e.title;
            s.Genre = genre;
            s.BitRate = bitRate;
            s.Format = QStringLiteral("mp3");
            s.StreamURL = e.address;
            return before.Name != s.Name || before.Genre != s.Genre || before.BitRate != s.BitRate
                   || before.Format != s.Format || before.StreamURL != s.StreamURL;
        }
        if (SameText(s.StreamURL, e.address))
            return false;
    }
    StationRecord r = ImportedStation(e, genre, bitRate);
    r.Category = QStringLiteral("Std");
    r.Rating = 2;
    AppendStation(r);
    return true;
}

} // namespace

// Returns the first address whose title shows room for listeners, else the first entry's address;
// "" when the text is too short or its second line holds no entry count.
QString ParsePls(const QString& text)
{
    const QStringList lines = platform::Split(text, QStringLiteral("\n"));
    if (lines.size() < 4)
        return QString();

    const QString& countLine = lines.at(1);
    const qsizetype eq = countLine.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? countLine : countLine.left(eq);
    if (!key.contains(QLatin1String("NumberOfEnt"), Qt::CaseInsensitive))
        return QString();
    int32_t count = 0;
    if (!ReadInt(PlsValue(countLine), count))
        return QString();

    QString fallback;
    for (qint64 k = 1; k <= count; ++k) {
        // Entry k is considered only when a line follows its length line.
        if (lines.size() < 3 * k + 3)
            break;
        const QString file = PlsValue(lines.at(3 * k - 1));
        // Set before the title is examined, so entry 1 is the fallback even when its title has no
        // counts.
        if (k == 1)
            fallback = file;
        const QString title = PlsValue(lines.at(3 * k));
        const qsizetype close = title.indexOf(QLatin1Char(')'));
        const QString counts = close < 0 ? title : title.left(close);
        if (counts.indexOf(QLatin1Char('/'), 1) < 0)
            continue;
        const QStringList slashParts = platform::Split(counts, QStringLiteral("/"));
        const int32_t maximum = IntOrZero(slashParts.value(1));
        const QStringList dashParts = platform::Split(slashParts.value(0), QStringLiteral(" - "));
        const int32_t current = IntOrZero(dashParts.value(1));
        // The title "(#1 - 45/50) X" gives 45 * 1.1 = 49.5, below 50, and is taken; "(#1 - 46/50)
        // X" gives 50.6 and is passed over.
        if (double(current) * 1.1 < double(maximum))
            return file;
    }
    return fallback;
}

QString DirectoryHost()
{
    static const QRegularExpression valid(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?::([0-9]{1,5}))?$"));
    const QString env = qEnvironmentVariable("QUORVANE_DIRECTORY_HOST");
    if (!env.isEmpty()) {
        const QRegularExpressionMatch m = valid.match(env);
        if (m.hasMatch() && (m.captured(2).isEmpty() || m.captured(2).toInt() <= 65535))
            return env;
    }
    return QString(kDirectoryHost);
}

QString DirectoryPlaylistUrl(const QString& id)
{
    QString address = QStringLiteral("/sbin/shoutcast-playlist.pls?rn=%ssrn%&file=filename.pls");
    // Encoding turns "&" in an id into "%26", so the id stays one query value.
    address.replace(QStringLiteral("%ssrn%"), QString::fromLatin1(QUrl::toPercentEncoding(id)));
    return QStringLiteral("http://") + DirectoryHost() + address;
}

bool DirectoryStationId(const QString& address, QString& id)
{
    // 9 is the length of "ssrn#" plus ".pls": "ssrn#1234.pls" has 13 characters and gives mid(5,
    // 4), "1234". "ssrn#.pls" returns true with an empty id; on false, id is left untouched.
    if (address.size() < 9 || !address.startsWith(QLatin1String("ssrn#"), Qt::CaseInsensitive)
        || !address.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive))
        return false;
    id = address.mid(5, address.size() - 9);
    return true;
}

QString TrimStreamAddress(const QString& address) { return platform::TrimBlanksAndCrLf(address); }

// Returns the station's index, or 0 when the file gives no entry. Unlike ImportOne it matches by
// address alone and leaves a found station as it is. It neither saves the catalogue nor sets
// StationsChanged.
int AddPlsStation(const QString& fileName, const QString& folder, const QString& genre)
{
    QString bitRate;
    // "Some Radio_#_128_#_x.pls" gives the rate "128"; fewer than three parts leave it empty.
    const QStringList parts = platform::Split(fileName, QStringLiteral("_#_"));
    if (parts.size() >= 3)
        bitRate = CleanStationText(platform::Trim(parts.at(1)));

    PlsEntry e;
    if (!ReadFirstEntry(JoinPath(folder, fileName), e))
        return 0;

    const int32_t last = LastIndex();
    for (int32_t i = 0; i <= last; ++i) {
        const StationRecord& s = Stations.at(i);
        if (!s.Deleted && SameText(s.StreamURL, e.address))
            return i;
    }
    return AppendStation(ImportedStation(e, CleanStationText(genre), bitRate));
}

void ImportPlsFile(const QString& fileName, const QString& folder, const QString& genre)
{
    ImportOne(fileName, folder, genre);
}

void ImportPlaylistFolders(const QString& folder)
{
    bool changed = false;
    try {
        // Raised inside the try, so a missing folder ends in the catch below and not at the
        // caller.
        if (!CDirDrill::IsDirectory(folder))
            platform::Raise(platform::ErrPathNotFound);
        CDirDrill folders;
        folders.setAttributeMask(CDirDrill::vbDirectory);
        folders.setPattern(QStringLiteral("*"));
        folders.setRecursive(false);
        folders.BeginSearch(folder);
        QStringList subfolders;
        // TotalDirs counts the start folder too: three subfolders give 4, and i runs from 0 to 2.
        for (int i = 0; i <= folders.TotalDirs() - 2; ++i)
            subfolders.append(folders.GetDir(i));

        for (const QString& sub : subfolders) {
            const QString genre = CDirDrill::ExtractSubFolderName(sub);
            CDirDrill files;
            files.setPattern(QStringLiteral("*.pls"));
            files.setRecursive(false);
            files.setFolder(sub);
            // setFolder ignores a path that is no folder; without this test the walk could take
            // the process's current folder and import its playlists under this genre.
            if (files.Folder() != sub)
                continue; // gone since it was listed
            QStringList names;
            QObject::connect(&files, &CDirDrill::NewFile, &files,
                             [&names](const QString& path, bool&) { names.append(CDirDrill::ExtractName(path)); },
                             Qt::DirectConnection);
            files.BeginSearch(sub);
            // ImportOne must stand left of ||: with changed first, the files after the first
            // change would not be imported.
            for (const QString& name : names)
                changed = ImportOne(name, sub, genre) || changed;
        }
        // The save must come before the load, which reads the station file: the imported stations
        // have to be in it by then.
        SaveStations();
        LoadStations();
    } catch (...) {
        platform::ReportSwallowed("modStation::ImportPlaylistFolders");
        // Stations imported before the failure may exist only in memory; the flag marks the
        // catalogue as needing a save.
        if (changed)
            StationsChanged = true;
    }
}

QString MakeSafeStationName(const QString& text)
{
    QString s = platform::Trim(text);
    StripFileNameChars(s);
    // The cut comes after the removal, so removed characters do not count towards the 60.
    if (s.size() > kStationNameMax)
        s.truncate(kStationNameMax);
    return s;
}

QString MakeSafeFileName(const QString& text)
{
    QString s = platform::Trim(text);
    StripFileNameChars(s);
    // Unlike a station name, a file name also loses control characters such as tabs.
    s.removeIf([](QChar c) { return c.unicode() < 32; });
    if (s.size() > kFileNameMax)
        s.truncate(kFileNameMax);
    return s;
}

void StripFileNameChars(QString& text)
{
    // Single quotes go only in pairs: "Rock'n" stays as it is, while "AC/DC: Live?" becomes "ACDC
    // Live".
    static const QString kRemoved[] = {
        QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral(":"), QStringLiteral("*"), QStringLiteral("?"),
        QStringLiteral("''"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|"),
    };
    for (const QString& r : kRemoved)
        text.remove(r, Qt::CaseSensitive);
}

} // namespace modStation
