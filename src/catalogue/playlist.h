#pragma once
// Playlists (".pls"): picking a stream address out of a downloaded
// playlist, the station directory's playlist address, importing playlist
// files as stations, and the cleaners that make titles safe as file and
// station names.
//
// Playlist text is split into lines at LF only, and lines are taken by
// position: line 2 holds the entry count, entry k has its file (address),
// title and length lines at 3k, 3k + 1 and 3k + 2 (counting from 1). Values
// keep a trailing CR from CR LF playlists; whoever uses an address for a
// request takes it through TrimStreamAddress first. The texts the imports
// store go through CleanStationText, so an imported station reads back from
// the station file exactly as it was stored.
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace modStation {

// Output path template given to stations imported from playlists.
inline constexpr QStringView kImportedOutputFile = u"./%STATION%_%SONG%_%DATE%_%TIME%.mp3";
// The station directory's web host, unless QUORVANE_DIRECTORY_HOST names
// another (a host or host:port).
inline constexpr QLatin1String kDirectoryHost("www.shoutcast.com");

// The stream address a directory playlist offers: the first entry whose
// title starts with its listener counts "(#n - current/maximum)" with
// current * 1.1 below maximum, else the first entry's address; "" for a
// playlist with fewer than four lines, no entry count, or no line after the
// first entry's length line. Values run from a line's first "=" to its next
// "=". Never fails.
QString ParsePls(const QString& text);

// The host DirectoryPlaylistUrl uses.
QString DirectoryHost();
// The station directory's playlist address for a station id (the id
// percent-encoded as a query value).
QString DirectoryPlaylistUrl(const QString& id);
// True when a stream address is a station directory reference: it starts
// with "ssrn#" (any case) and ends with ".pls"; id receives the text
// between them.
bool DirectoryStationId(const QString& address, QString& id);
// The address with blanks, CR and LF removed from both ends.
QString TrimStreamAddress(const QString& address);

// Imports one playlist file (folder + "/" + fileName) as a station unless one with its address is there.
// Returns the station's index, or 0 when the file gave no station. Neither
// saves nor marks the catalogue changed.
int AddPlsStation(const QString& fileName, const QString& folder, const QString& genre);

// Imports one playlist file of the folder import: updates the station whose
// name holds the title's first 20 characters, leaves a station with the
// same address alone, or appends a new one (category "Std", rating 2).
void ImportPlsFile(const QString& fileName, const QString& folder, const QString& genre);

// Imports the "*.pls" files of every subfolder of folder (the subfolder's
// name is their genre), then saves and reloads the station file. A failure
// stops it silently without saving; StationsChanged is then set when the
// catalogue was changed. Never throws.
void ImportPlaylistFolders(const QString& folder);

// Trimmed of blanks, cleaned by StripFileNameChars, at most 60 characters.
QString MakeSafeStationName(const QString& text);
// Trimmed of blanks, cleaned by StripFileNameChars and of codes 0 to 31, at
// most 30 characters.
QString MakeSafeFileName(const QString& text);
// Removes "/", "\", ":", "*", "?", "''", "<", ">" and "|", in this order.
void StripFileNameChars(QString& text);

} // namespace modStation
