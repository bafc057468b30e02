// The folder walker on temporary folder trees.
#include "catalogue/dirdrill.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parent folders are made on the way, so a single call can build a whole branch of the tree.
void MakeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Records every event of a walk; can cancel at a chosen event.
struct Walk {
    QStringList folders, files;
    // The totals start at -1, so a Done signal that never came cannot be mistaken for one that
    // reported 0.
    int done = 0, doneFiles = -1, doneDirs = -1;
    // Compared with the paths exactly as the signals give them: folders end in a slash, files do
    // not.
    QString cancelAtFile, cancelAtFolder;

    // The handlers capture this object, so it has to stay alive while the walker sends signals.
    // They run directly inside the emitting call, which is why setting the cancel reference
    // reaches the walker before it goes on.
    explicit Walk(CDirDrill& d)
    {
        QObject::connect(&d, &CDirDrill::NewFolder, [this](const QString& f, bool& cancel) {
            folders.append(f);
            if (f == cancelAtFolder)
                cancel = true;
        });
        QObject::connect(&d, &CDirDrill::NewFile, [this](const QString& f, bool& cancel) {
            files.append(f);
            if (f == cancelAtFile)
                cancel = true;
        });
        QObject::connect(&d, &CDirDrill::Done, [this](int f, int d) {
            ++done;
            doneFiles = f;
            doneDirs = d;
        });
    }
};

class DirDrillTest : public ::testing::Test {
protected:
    // Runs before each test; root has no closing slash, which is why at() puts one in.
    void SetUp() override
    {
        root = qvtest::Home() + QStringLiteral("/tree");
        QDir().mkpath(root);
    }
    QString at(const QString& rel) const { return root + QLatin1Char('/') + rel; }
    QString root;
};

} // namespace

// Without recursion only the start folder sends events, but its direct subfolders are still listed
// and counted. The total of 4 is root plus Ambient, jazz and rock; .cache is left out as hidden
// and jazz/inner lies too deep.
TEST_F(DirDrillTest, ListsOrdinarySubfoldersByNameWithoutRecursion)
{
    for (const char* d : {"rock", "Ambient", ".cache", "jazz/inner"})
        QDir().mkpath(at(QString::fromLatin1(d)));
    MakeFile(at(QStringLiteral("top.pls")));

    CDirDrill d;
    d.setRecursive(false);
    Walk w(d);
    d.BeginSearch(root);
    EXPECT_EQ(d.TotalDirs(), 4);
    EXPECT_EQ(d.GetDir(0), at(QStringLiteral("Ambient")));
    EXPECT_EQ(d.GetDir(1), at(QStringLiteral("jazz")));
    EXPECT_EQ(d.GetDir(2), at(QStringLiteral("rock")));
    // An index past the end or below zero gives an empty text, so callers can read until nothing
    // comes back.
    EXPECT_EQ(d.GetDir(3), QString());
    EXPECT_EQ(d.GetDir(-1), QString());
    EXPECT_EQ(w.folders, QStringList{root + QLatin1Char('/')});
    EXPECT_EQ(w.files, QStringList{at(QStringLiteral("top.pls"))});
    EXPECT_EQ(d.TotalFiles(), 1);
    EXPECT_EQ(w.done, 1);
    EXPECT_EQ(w.doneFiles, 1);
    EXPECT_EQ(w.doneDirs, 4);
}

TEST_F(DirDrillTest, ListsMoreThanAHundredSubfolders)
{
    // Padding to three digits makes the order by name equal the order by number, so g149 must be
    // the last of the 150 entries.
    for (int i = 0; i < 150; ++i)
        QDir().mkpath(at(QStringLiteral("g%1").arg(i, 3, 10, QLatin1Char('0'))));
    CDirDrill d;
    d.setRecursive(false);
    d.BeginSearch(root);
    // The start folder is counted on top of the 150 subfolders.
    EXPECT_EQ(d.TotalDirs(), 151);
    EXPECT_EQ(d.GetDir(0), at(QStringLiteral("g000")));
    EXPECT_EQ(d.GetDir(149), at(QStringLiteral("g149")));
    EXPECT_EQ(d.GetDir(150), QString());
}

// A folder's own files are reported before its subfolders are entered, so root.txt comes first
// although "a" sorts before it. The walk then goes depth first: a, a/x, a/y and only then b.
TEST_F(DirDrillTest, RecursiveWalkVisitsEveryFolderOnceInOrder)
{
    MakeFile(at(QStringLiteral("a/one.txt")));
    MakeFile(at(QStringLiteral("a/x/deep.txt")));
    QDir().mkpath(at(QStringLiteral("a/y")));
    MakeFile(at(QStringLiteral("b/two.txt")));
    MakeFile(at(QStringLiteral("root.txt")));

    CDirDrill d;
    EXPECT_TRUE(d.Recursive());
    EXPECT_EQ(d.Pattern(), QStringLiteral("*.*"));
    Walk w(d);
    d.BeginSearch(root);
    const QStringList folders{root + "/", at("a/"), at("a/x/"), at("a/y/"), at("b/")};
    EXPECT_EQ(w.folders, folders);
    EXPECT_EQ(w.files, (QStringList{at("root.txt"), at("a/one.txt"), at("a/x/deep.txt"), at("b/two.txt")}));
    EXPECT_EQ(d.TotalDirs(), 5);
    EXPECT_EQ(d.TotalFiles(), 4);
    // The subfolder list is that of the folder visited last.
    EXPECT_EQ(d.GetDir(0), QString());

    // A second walk starts its counts afresh.
    d.BeginSearch(QString());
    // The empty start path walks the same folder again, and the total is 5 once more and not 10.
    EXPECT_EQ(d.TotalDirs(), 5);
    EXPECT_EQ(w.done, 2);
}

// Cancelling stops all further file and folder events, but Done still comes once with the totals
// reached so far. Those totals can exceed the number of events, because entries are counted when a
// folder is read and reported afterwards.
TEST_F(DirDrillTest, CancelEndsTheWalkAndDoneStillFollows)
{
    MakeFile(at(QStringLiteral("a/1.txt")));
    MakeFile(at(QStringLiteral("a/2.txt")));
    MakeFile(at(QStringLiteral("b/3.txt")));
    {
        CDirDrill d;
        Walk w(d);
        w.cancelAtFile = at(QStringLiteral("a/1.txt"));
        d.BeginSearch(root);
        EXPECT_EQ(w.files, QStringList{at("a/1.txt")});
        EXPECT_EQ(w.folders, (QStringList{root + "/", at("a/")}));
        EXPECT_EQ(w.done, 1);
        EXPECT_EQ(w.doneFiles, 2); // a's files were counted before the events
    }
    {
        CDirDrill d;
        Walk w(d);
        w.cancelAtFolder = at(QStringLiteral("a/"));
        d.BeginSearch(root);
        EXPECT_TRUE(w.files.isEmpty());
        EXPECT_EQ(w.folders, (QStringList{root + "/", at("a/")}));
        EXPECT_EQ(w.doneFiles, 0);
        // Root, a and b: both subfolders were counted while root was read, before the event for a
        // cancelled the walk. The files of a were not yet counted, hence the 0 above.
        EXPECT_EQ(w.doneDirs, 3);
        EXPECT_EQ(w.done, 1);
    }
}

TEST_F(DirDrillTest, PatternsAndAttributeMaskChooseTheFiles)
{
    for (const char* f : {"b.pls", "A.PLS", "c.m3u", "d.txt", ".hidden.pls", "e.plsx", "noext"})
        MakeFile(at(QString::fromLatin1(f)));
    QDir().mkpath(at(QStringLiteral("folder.pls")));
    // A named pipe is neither a regular file nor a folder; it stands for the entries that appear
    // only under vbSystem.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("pipe.pls"))).constData(), 0600), 0);

    // Each call uses a new walker, so no pattern or mask carries over, and returns bare names in
    // the order of the events.
    auto files = [&](const QString& pattern, int mask) {
        CDirDrill d;
        d.setRecursive(false);
        d.setPattern(pattern);
        d.setAttributeMask(mask);
        Walk w(d);
        d.BeginSearch(root);
        QStringList names;
        for (const QString& f : w.files)
            names.append(CDirDrill::ExtractName(f));
        return names;
    };
    EXPECT_EQ(files(QStringLiteral("*.pls"), 0), (QStringList{"A.PLS", "b.pls"}));
    // As on Windows, "*.*" also matches a name without a dot, such as noext. Hidden files still
    // need the mask.
    EXPECT_EQ(files(QStringLiteral("*.*"), 0), (QStringList{"A.PLS", "b.pls", "c.m3u", "d.txt", "e.plsx", "noext"}));
    EXPECT_EQ(files(QStringLiteral("*.pls, ?.m3u"), 0), (QStringList{"A.PLS", "b.pls", "c.m3u"}));
    // b.pls fits both patterns and is reported once for each; matches are not merged.
    EXPECT_EQ(files(QStringLiteral("*.pls;b*"), 0), (QStringList{"A.PLS", "b.pls", "b.pls"}));
    // The mask adds entries to the ordinary files and does not filter those out.
    EXPECT_EQ(files(QStringLiteral("*.pls"), CDirDrill::vbHidden), (QStringList{".hidden.pls", "A.PLS", "b.pls"}));
    EXPECT_EQ(files(QStringLiteral("*.pls"), CDirDrill::vbSystem), (QStringList{"A.PLS", "b.pls", "pipe.pls"}));
    // Even with the directory bit, folder.pls is not reported as a file.
    EXPECT_EQ(files(QStringLiteral("*.pls"), CDirDrill::vbDirectory), (QStringList{"A.PLS", "b.pls"}));
    EXPECT_TRUE(files(QString(), 0).isEmpty());

    CDirDrill d;
    d.setPattern(QStringLiteral(" *.pls , *.m3u"));
    // The pattern is stored in one form: blanks around its parts are removed and commas become
    // semicolons.
    EXPECT_EQ(d.Pattern(), QStringLiteral("*.pls;*.m3u"));
}

// setFolder keeps the old value without an error when given a file or a missing path, so Folder
// holds an existing folder in each case here.
TEST_F(DirDrillTest, FolderIgnoresPathsThatAreNotFolders)
{
    CDirDrill d;
    EXPECT_EQ(d.Folder(), QDir::currentPath());
    d.setFolder(root);
    EXPECT_EQ(d.Folder(), root);
    MakeFile(at(QStringLiteral("file.txt")));
    d.setFolder(at(QStringLiteral("file.txt")));
    d.setFolder(at(QStringLiteral("missing")));
    EXPECT_EQ(d.Folder(), root);

    // A start folder that does not exist walks the previous Folder.
    Walk w(d);
    d.setRecursive(false);
    d.BeginSearch(at(QStringLiteral("missing")));
    EXPECT_EQ(w.folders, QStringList{root + "/"});
    EXPECT_EQ(w.files, QStringList{at("file.txt")});
}

TEST_F(DirDrillTest, LinkedFoldersAreListedButNotWalked)
{
    MakeFile(at(QStringLiteral("real/song.txt")));
    // This link points back to the root, so following it would make the walk endless.
    ASSERT_EQ(QFile::link(root, at(QStringLiteral("real/loop"))), true);
    ASSERT_EQ(QFile::link(at(QStringLiteral("real")), at(QStringLiteral("alias"))), true);

    CDirDrill d;
    Walk w(d);
    d.BeginSearch(root);
    // alias is skipped as well, so song.txt is reported once although two paths lead to it.
    EXPECT_EQ(w.folders, (QStringList{root + "/", at("real/")}));
    EXPECT_EQ(w.files, QStringList{at("real/song.txt")});
    EXPECT_EQ(d.TotalDirs(), 4); // root, alias, real, real/loop
    // A linked folder carries the reparse bit and still counts as a directory, so code that
    // descends must test both.
    EXPECT_NE(CDirDrill::GetAttr(at(QStringLiteral("alias"))) & CDirDrill::vbReparsePoint, 0);
    EXPECT_TRUE(CDirDrill::IsDirectory(at(QStringLiteral("alias"))));
}

TEST_F(DirDrillTest, UnreadableFoldersAreSkipped)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    MakeFile(at(QStringLiteral("closed/inside.txt")));
    MakeFile(at(QStringLiteral("open/ok.txt")));
    // Write permission alone allows neither listing nor entering the folder.
    ASSERT_TRUE(QFile::setPermissions(at(QStringLiteral("closed")), QFileDevice::WriteOwner));
    CDirDrill d;
    Walk w(d);
    d.BeginSearch(root);
    // Restored before the checks, so the tree can be deleted even when one of them fails.
    QFile::setPermissions(at(QStringLiteral("closed")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner);
    EXPECT_EQ(w.files, QStringList{at("open/ok.txt")});
    EXPECT_EQ(w.done, 1);
}

TEST_F(DirDrillTest, PathUtilities)
{
    MakeFile(at(QStringLiteral("Ambient/chill_128.pls")));
    MakeFile(at(QStringLiteral("Ambient/README")));
    MakeFile(at(QStringLiteral("Ambient/.profile")));
    const QString dir = at(QStringLiteral("Ambient"));
    const QString file = at(QStringLiteral("Ambient/chill_128.pls"));

    struct Row {
        QString spec;
        QString subFolderName, name, baseName, path;
    };
    // An existing folder has no file name, and its path gains a closing slash. The base name ends
    // before the last dot: "a.b.c" gives "a.b" and ".profile" gives nothing, but "end." keeps its
    // final dot. A missing path that ends in a slash comes back whole as name, base name and path.
    const Row rows[] = {
        {dir, "Ambient", "", "", dir + "/"},
        {dir + "/", "Ambient", "", "", dir + "/"},
        {QStringLiteral("/"), "", "", "", "/"},
        {file, "chill_128.pls", "chill_128.pls", "chill_128", dir + "/"},
        {at("Ambient/README"), "README", "README", "README", dir + "/"},
        {at("Ambient/.profile"), ".profile", ".profile", "", dir + "/"},
        // Paths that do not exist are split as texts.
        {at("none/a.b.c"), "a.b.c", "a.b.c", "a.b", at("none/")},
        {QStringLiteral("/none/end."), "end.", "end.", "end.", "/none/"},
        {QStringLiteral("/none/gone/"), "", "/none/gone/", "/none/gone/", "/none/gone/"},
        {QStringLiteral("plain.pls"), "plain.pls", "plain.pls", "plain", ""},
        {QString(), "", "", "", ""},
    };
    for (const Row& r : rows) {
        // Adds the path under test to any failure message, since all rows share the same four
        // checks.
        SCOPED_TRACE(r.spec.toStdString());
        EXPECT_EQ(CDirDrill::ExtractSubFolderName(r.spec), r.subFolderName);
        EXPECT_EQ(CDirDrill::ExtractName(r.spec), r.name);
        EXPECT_EQ(CDirDrill::ExtractName(r.spec, true), r.baseName);
        EXPECT_EQ(CDirDrill::ExtractPath(r.spec), r.path);
    }

    // As a number -1 has every bit set, so a mask test on it would succeed for any attribute.
    // Callers must compare with -1 first; IsDirectory has to give false for the missing path
    // below.
    EXPECT_EQ(CDirDrill::GetAttr(at(QStringLiteral("missing"))), -1);
    EXPECT_EQ(CDirDrill::GetAttr(QString()), -1);
    EXPECT_EQ(CDirDrill::GetAttr(dir) & (CDirDrill::vbDirectory | CDirDrill::vbHidden), CDirDrill::vbDirectory);
    EXPECT_EQ(CDirDrill::GetAttr(file) & (CDirDrill::vbDirectory | CDirDrill::vbArchive), CDirDrill::vbArchive);
    EXPECT_NE(CDirDrill::GetAttr(at(QStringLiteral("Ambient/.profile"))) & CDirDrill::vbHidden, 0);
    EXPECT_TRUE(CDirDrill::IsDirectory(dir));
    EXPECT_TRUE(CDirDrill::IsDirectory(dir + "/"));
    EXPECT_FALSE(CDirDrill::IsDirectory(file));
    // A closing slash does not turn a file into a folder.
    EXPECT_FALSE(CDirDrill::IsDirectory(file + "/"));
    EXPECT_FALSE(CDirDrill::IsDirectory(at(QStringLiteral("missing"))));
}

TEST_F(DirDrillTest, FileTextReadsAnsiAndGivesEmptyTextOnFailure)
{
    // The bytes are Windows-1252: 0xE9 is é and 0x80 is the euro sign, which Latin-1 would read as
    // a control character. Line ends are kept as stored.
    MakeFile(at(QStringLiteral("caf\u00e9.pls")), QByteArray("Caf\xe9 \x80\r\nline2"));
    // Nothing writes to this pipe, so an ordinary open for reading would wait without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("pipe"))).constData(), 0600), 0);
    EXPECT_EQ(CDirDrill::FileText(at(QStringLiteral("caf\u00e9.pls"))), QStringLiteral("Caf\u00e9 \u20ac\r\nline2"));
    EXPECT_EQ(CDirDrill::FileText(at(QStringLiteral("missing"))), QString());
    EXPECT_EQ(CDirDrill::FileText(root), QString());
    EXPECT_EQ(CDirDrill::FileText(at(QStringLiteral("pipe"))), QString()); // does not block
}
