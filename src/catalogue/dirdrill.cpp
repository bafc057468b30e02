/*
 * Walks a folder tree depth first and reports what it finds through signals while it goes. A walk
 * starts in BeginSearch, which resets the counters and the cancel flag, then hands over to
 * DrillFolder; that lists one folder, updates the totals, raises the events and calls itself for
 * the subfolders. One cancel flag is shared by every level, so setting it in a handler unwinds the
 * whole recursion. The path helpers rest on GetAttr, which asks the file system, so their answer
 * for the same text depends on whether a folder of that name exists.
 */
#include "catalogue/dirdrill.h"

#include "catalogue/station.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace {

// Wildcard match of a whole name: "*" any run, "?" one character; letter
// case is ignored.
bool WildMatch(QStringView pattern, QStringView name)
{
    // On a mismatch the last "*" takes one more character and matching resumes after it. With
    // "a*b" and "acbb" the star first tries "", then "c", then "cb", where the final "b" fits.
    // Going back to the latest star is enough; earlier ones need no retry.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern can match only if it is all stars, each
    // standing for an empty run.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool NameLess(const QString& a, const QString& b)
{
    // Names that differ only in case compare equal at first; the exact comparison then settles
    // them, so the order does not depend on how the file system returned them.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// The names in the folder that match the pattern and whose hidden, system
// and folder attributes are all allowed by the mask, sorted by name.
QStringList ListFolder(const QString& folderPath, const QString& pattern, int mask)
{
    QStringList out;
    if (pattern.isEmpty())
        return out;
    // "*.*" is handled apart because WildMatch would demand a real dot and so miss a name such as
    // "README".
    const bool all = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    const QStringList names = QDir(folderPath).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    constexpr int kFiltered = CDirDrill::vbHidden | CDirDrill::vbSystem | CDirDrill::vbDirectory;
    for (const QString& name : names) {
        if (!all && !WildMatch(pattern, name))
            continue;
        // Plain concatenation: folderPath must already end with "/", which DrillFolder ensures
        // through AddBackslash.
        const int attr = CDirDrill::GetAttr(folderPath + name);
        // A set bit that the mask lacks rejects the name: a hidden folder (18) under mask 16
        // leaves 2 and is dropped. Read-only and link bits never filter. The -1 test is needed as
        // well, since -1 with all three bits allowed would otherwise pass; a dangling link ends
        // here.
        if (attr == -1 || (attr & kFiltered & ~mask) != 0)
            continue;
        out.append(name);
    }
    std::sort(out.begin(), out.end(), NameLess);
    return out;
}

// The last component, trailing "/" ignored.
QString LastComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = path.left(end);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

} // namespace

CDirDrill::CDirDrill(QObject* parent) : QObject(parent), folder_(QDir::currentPath()) {}

void CDirDrill::setFolder(const QString& value)
{
    if (IsDirectory(value))
        folder_ = value;
}

void CDirDrill::setPattern(const QString& value)
{
    QString p = value;
    p.remove(QLatin1Char(' '));
    p.replace(QLatin1Char(','), QLatin1Char(';'));
    pattern_ = p;
}

void CDirDrill::BeginSearch(const QString& StartFolder)
{
    if (!StartFolder.isEmpty())
        setFolder(StartFolder);
    cancel_ = false;
    totalFiles_ = 0;
    // The start folder counts as one; DrillFolder adds just the subfolders it finds.
    totalDirs_ = 1;
    DrillFolder(folder_);
    emit Done(totalFiles_, totalDirs_);
}

QString CDirDrill::GetDir(int index) const
{
    if (index < 0 || index >= dirs_.size())
        return QString();
    return dirs_.at(index);
}

QString CDirDrill::FileText(const QString& filespec)
{
    // Regular files only: reading a pipe or a device could block for ever.
    if (GetAttr(filespec) == -1 || IsDirectory(filespec) || (GetAttr(filespec) & vbSystem))
        return QString();
    QString text;
    if (!modStation::ReadTextFile(filespec, text))
        return QString();
    return text;
}

QString CDirDrill::ExtractSubFolderName(const QString& SpecIn)
{
    if (IsDirectory(SpecIn))
        return LastComponent(SpecIn);
    const qsizetype slash = SpecIn.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? SpecIn : SpecIn.mid(slash + 1);
}

QString CDirDrill::ExtractName(const QString& SpecIn, bool BaseOnly)
{
    if (IsDirectory(SpecIn))
        return QString();
    const qsizetype slash = SpecIn.lastIndexOf(QLatin1Char('/'));
    QString name = (slash < 0 || slash == SpecIn.size() - 1) ? SpecIn : SpecIn.mid(slash + 1);
    if (BaseOnly) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // "a.tar.gz" becomes "a.tar", while "name." keeps its dot.
        if (dot >= 0 && dot < name.size() - 1)
            name.truncate(dot);
    }
    return name;
}

QString CDirDrill::ExtractPath(const QString& SpecIn)
{
    if (IsDirectory(SpecIn))
        return SpecIn.endsWith(QLatin1Char('/')) ? SpecIn : SpecIn + QLatin1Char('/');
    const qsizetype slash = SpecIn.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : SpecIn.left(slash + 1);
}

int CDirDrill::GetAttr(const QString& PathName)
{
    // A zero character would end the native string early, and stat would then answer for a
    // different, shorter path.
    if (PathName.isEmpty() || PathName.contains(QChar(0)))
        return -1;
    const QByteArray native = QFile::encodeName(PathName);
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder and a link without a target
    // gives -1.
    if (::stat(native.constData(), &st) != 0)
        return -1;
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= vbDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= vbArchive;
    else
        attr |= vbSystem;
    // Set when nobody has write permission; it does not tell whether this process may write.
    if ((st.st_mode & 0222) == 0)
        attr |= vbReadOnly;
    const QString name = LastComponent(PathName);
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String(".."))
        attr |= vbHidden;
    // lstat looks at the link itself, adding the link bit to those of its target. A path ending in
    // "/" would be resolved to the target instead, so callers testing for links pass it without
    // one.
    struct stat lst {};
    if (::lstat(native.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
        attr |= vbReparsePoint;
    return attr;
}

bool CDirDrill::IsDirectory(const QString& PathName)
{
    const int attr = GetAttr(PathName);
    return attr != -1 && (attr & vbDirectory) != 0;
}

QString CDirDrill::AddBackslash(const QString& path)
{
    if (IsDirectory(path) && !path.endsWith(QLatin1Char('/')))
        return path + QLatin1Char('/');
    return path;
}

void CDirDrill::DrillFolder(const QString& folder)
{
    const QString path = AddBackslash(folder);
    // The handler can cancel here, before the folder is listed or counted.
    emit NewFolder(path, cancel_);
    if (cancel_)
        return;

    // Both listings are complete before any event of this visit, so
    // handlers may list folders themselves.
    QStringList subs;
    for (const QString& name : ListFolder(path, QStringLiteral("*.*"), vbDirectory)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString full = path + name;
        // The directory bit in the mask admits folders but does not exclude files, so those are
        // sorted out here.
        if (IsDirectory(full))
            subs.append(full);
    }
    QStringList files;
    // Each pattern is listed in turn, so files are sorted within a pattern, not across them, and a
    // file matching two patterns appears and counts twice.
    for (const QString& pattern : pattern_.split(QLatin1Char(';'))) {
        for (const QString& name : ListFolder(path, pattern, mask_)) {
            const QString full = path + name;
            if (!IsDirectory(full))
                files.append(full);
        }
    }

    // Counted before the file events, so after a cancelled walk the totals include files that were
    // not reported.
    totalFiles_ += int(files.size());
    totalDirs_ += int(subs.size());
    // Set before the file events so that GetDir describes this folder inside a NewFile handler.
    // The recursion below overwrites it, which is why the loop runs over the local list.
    dirs_ = subs;

    for (const QString& file : files) {
        emit NewFile(file, cancel_);
        if (cancel_)
            break;
    }
    if (!recursive_ || cancel_)
        return;
    for (const QString& sub : subs) {
        // A subfolder that has vanished since the listing gives -1, which has this bit set too, so
        // it is skipped likewise.
        if (GetAttr(sub) & vbReparsePoint)
            continue; // a linked folder is listed, not walked
        DrillFolder(sub);
        if (cancel_)
            break;
    }
}
