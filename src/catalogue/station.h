#pragma once
// The station catalogue: the station record, the in-memory list of
// stations with its category list, and the station file "Stations.txt"
// (UTF-16LE with a byte-order mark) that holds it on disk.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

// One catalogue entry. Field order is the order of the station file.
struct StationRecord {
    QString Name;
    QString Genre;
    QString BitRate;
    QString Format;
    QString Category;
    QString OutputFile;
    bool SingleSong = false;
    int32_t Rating = 0;
    QString LastDate;
    QString CallSign;
    QString StreamURL;
    QString InfoUrl;
    bool Deleted = false; // never stored in the file; the next save drops it
};
Q_DECLARE_TYPEINFO(StationRecord, Q_RELOCATABLE_TYPE);

// Texts in order of addition, each keyed by itself; keys compare without
// regard to letter case, so the first written form of a text wins.
class StationCategories {
public:
    qsizetype size() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    const QString& at(qsizetype i) const { return items_.at(i); }
    QStringList::const_iterator begin() const { return items_.cbegin(); }
    QStringList::const_iterator end() const { return items_.cend(); }
    const QStringList& items() const { return items_; }
    bool contains(const QString& key) const { return keys_.contains(key.toCaseFolded()); }
    // Adds the text unless one equal to it in any letter case is there.
    void add(const QString& text);
    void clear();

private:
    QStringList items_;
    QSet<QString> keys_; // case-folded
    QSet<QString> seen_; // every form already offered, for a quick answer
};

// The catalogue. Element 0 of Stations is a blank record that is never
// shown or saved; the stations are 1 to StationCount.
extern QList<StationRecord> Stations;
extern int32_t StationCount;
// "" first, then each distinct Category in order of first appearance, as
// last loaded from the station file (edits do not update it).
extern StationCategories Categories;
// The catalogue changed since it was loaded; shut-down saves only when it is
// set. Nothing here clears it, a save included.
extern bool StationsChanged;
// Advanced whenever the stations are renumbered (each load, deleting all
// stations): a station index taken earlier names the same station only
// while the generation it was taken under is still the current one.
extern uint32_t CatalogueGeneration;
// "Stations.txt"; start-up sets it.
extern QString StationFileName;
// The field separator: line 2 of the file last read; "±" when empty at save.
extern QString FieldSeparator;

namespace modStation {

// Replaces the catalogue with the station file's contents. A damaged or
// missing file shows "Station file appears damaged.. attempting to recover"
// (no icon, title AppTitle) and keeps the stations read so far. Never throws.
void LoadStations();

// Writes the whole catalogue (deleted stations left out) to the station file,
// after keeping the previous file under the same path with ".bck" appended.
// The file is replaced atomically: on failure the old file stays as it was.
// The file has no escaping, so every line must split back into exactly the
// fields written: text fields are stored through CleanFieldText (the name
// through CleanNameText), and a
// FieldSeparator that is not IsSafeSeparator is replaced by "±" first.
// Failures raise platform::Error.
void SaveStations();

// True when a separator can stand between fields whatever their texts: not
// empty; no CR, LF or tab; not blanks only, nor starting with "#" after
// blanks (the line would read as a comment); not inside "True", "False" or a
// number; and not overlapping itself ("aba"), so it cannot begin inside the
// field before it.
bool IsSafeSeparator(QStringView separator);
// The separator the next save writes: FieldSeparator when it is safe, else "±".
QString SeparatorInUse();
// The text with every CR, LF and tab, and then every occurrence of the
// separator, replaced by a blank, until none is left.
QString CleanFieldText(const QString& text, QStringView separator);
// CleanFieldText for a station's name, which starts its line: when the
// blanks made bring a "#" to the front (after blanks) of a name that did not
// begin with one, its first blank becomes a no-break blank (U+00A0, else
// U+2007, else "_", the first that the separator does not hold), so that
// the line does not turn into a comment.
QString CleanNameText(const QString& text, QStringView separator);
// CleanFieldText with SeparatorInUse(): what a text stored in the catalogue
// becomes at the next save and load. The imports store their texts so.
QString CleanStationText(const QString& text);
// CleanNameText with SeparatorInUse(), for the names the imports store.
QString CleanStationName(const QString& text);

// Adds the text to the collection; a duplicate in any letter case is ignored.
void AddCategory(StationCategories& collection, const QString& category);

// modConst::GetDataFolder() followed by StationFileName.
QString StationFilePath();

// Keeps the file at path as path + ".bck", replacing the old backup only once
// the new one is complete: a hard link where the file system has them (the
// station file is always replaced through a new file, so the backup keeps
// the old contents), else a copy. When there is nothing to back up (no file,
// an unreadable or an empty one) the old backup stays: it may be the only
// copy left. Every failure is skipped.
void BackupFile(const QString& path);

// ---- whole-file routines ----

// Reads a whole file. With checkMark set and a file that starts with FF FE,
// bytes receives everything after the mark and the result is true; otherwise
// bytes receives the whole file and the result is false. A missing or
// unreadable file leaves bytes as passed and gives false. Never throws.
bool ReadFileBytes(const QString& path, QByteArray& bytes, bool checkMark);

// Writes FF FE (when writeMark is set) and the bytes as the file's new
// contents, through a temporary file renamed over the old one. Failures
// raise platform::Error and leave any existing file untouched.
void WriteFileBytes(const QString& path, const QByteArray& bytes, bool writeMark);

// Reads a whole file as ANSI (Windows-1252) text. On failure text is left
// unchanged and the result is false. Never throws.
bool ReadTextFile(const QString& path, QString& text);

} // namespace modStation
