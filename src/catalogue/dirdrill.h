#pragma once
// The folder walker: lists a folder's subfolders and the files that match
// a list of name patterns, optionally descending into the subfolders, and
// reports each folder and file through signals. It also has a few path
// splitting helpers.
//
// Listings are sorted by name without regard to letter case; name patterns
// ("*" and "?" wildcards) match without regard to case, and "*.*" matches
// every name. Symbolic links to folders are listed but never descended
// into, so a link loop cannot hang a walk.
//
// NewFile and NewFolder carry the walk's cancel flag by reference: connect
// them only with Qt::DirectConnection; a handler that sets the flag ends
// the walk.
#include <QObject>
#include <QString>
#include <QStringList>

class CDirDrill : public QObject {
    Q_OBJECT
public:
    // Attribute bits of GetAttr and AttributeMask.
    enum Attribute : int {
        vbReadOnly = 1,
        vbHidden = 2,      // a name starting with "."
        vbSystem = 4,      // neither a regular file nor a folder (pipe, socket, device)
        vbDirectory = 16,
        vbArchive = 32,    // a regular file
        vbReparsePoint = 1024, // a symbolic link
    };

    explicit CDirDrill(QObject* parent = nullptr);

    // Attribute flags added to the file listing: vbHidden, vbSystem,
    // vbDirectory (folders are then dropped from the file list again).
    // 0 lists ordinary files only.
    void setAttributeMask(int NewMask) { mask_ = NewMask; }
    int AttributeMask() const { return mask_; }

    // The folder to walk; the process's current folder at first. A value
    // that is not a folder is ignored.
    QString Folder() const { return folder_; }
    void setFolder(const QString& value);

    // Name patterns separated by ";" ("*.*" at first). Blanks are removed and
    // "," becomes ";".
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& value);

    void setRecursive(bool NewRecursive) { recursive_ = NewRecursive; }
    bool Recursive() const { return recursive_; }

    // Walks StartFolder (when it is a folder; otherwise Folder) and raises
    // Done at the end, also after a cancelled walk.
    void BeginSearch(const QString& StartFolder = QString());

    // Files found by the last walk.
    int TotalFiles() const { return totalFiles_; }
    // Folders of the last walk: the start folder and every subfolder found.
    int TotalDirs() const { return totalDirs_; }
    // Entry index (from 0) of the subfolders of the folder visited last, as a
    // full path without a trailing "/"; "" outside the list.
    QString GetDir(int index) const;

    // The whole file read as ANSI text; "" when it cannot be read.
    static QString FileText(const QString& filespec);

    // A folder's own name ("" for the root); for other paths the text
    // after the last "/" ("" when it ends with "/", all of it when it has none).
    static QString ExtractSubFolderName(const QString& SpecIn);
    // "" for a folder; otherwise the text after the last "/" (all of it when
    // it has none or ends with "/"). BaseOnly drops the extension: the part
    // from the name's last "." on, unless that "." ends the name.
    static QString ExtractName(const QString& SpecIn, bool BaseOnly = false);
    // A folder with a "/" at its end; otherwise the part up to and including
    // the last "/" ("" when there is none).
    static QString ExtractPath(const QString& SpecIn);
    // The attribute bits of the path; -1 when it does not exist.
    static int GetAttr(const QString& PathName);
    static bool IsDirectory(const QString& PathName);

signals:
    void NewFile(const QString& filespec, bool& Cancel);
    void NewFolder(const QString& FolderSpec, bool& Cancel);
    void Done(int TotalFiles, int TotalFolders);

private:
    static QString AddBackslash(const QString& path);
    void DrillFolder(const QString& folder);

    bool cancel_ = false;
    QString pattern_ = QStringLiteral("*.*");
    bool recursive_ = true;
    QString folder_;
    int totalFiles_ = 0;
    int totalDirs_ = 0;
    int mask_ = 0;
    QStringList dirs_;
};
