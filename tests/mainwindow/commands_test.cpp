// The main window's command buttons with scripted dialogs, the fake key
// state and the fake shell: Delete (one or all), Copy, Info url, Trim MP3,
// Load PLS, the dialogs, the record and listen roads, the preload window and
// a playlist on the command line; and the record road end to end against a
// local stream server.
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "app/modstation.h"
#include "catalogue/playlist.h"
#include "controls/candybutton.h"
#include "listener/frmlisten.h"
#include "mainwindow/frmsettings.h"
#include "mainwindow/frmskin2.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/keystate.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "recorder/frmqv.h"
#include "recorder/streamclient.h"
#include "skins/cskinparam.h"
#include "skins/modappskin.h"
#include "support/fake_mediaplayer.h"
#include "support/icy_server.h"
#include "support/skins_helpers.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

using mwtest::MainWindowTest;
using mwtest::StationLine;
using C = FrmStations::GridColumn;

namespace {

// Sends a real press and release through the button's own event handling. The handler has finished
// when this returns, so answers for a dialog it opens have to be queued beforehand.
void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The shown windows of a kind, oldest first (the hidden preload window is
// not among them).
template <class W>
QList<W*> Shown()
{
    QList<W*> found;
    // Keeps the order of LoadedWindows, which lets tests match the first window found with the
    // first click.
    for (QWidget* loaded : platform::LoadedWindows())
        if (auto* w = qobject_cast<W*>(loaded); w && w->isVisible())
            found << w;
    return found;
}

// Null if the window holds another kind of player; the fixture's SetUp installs the fake, so
// callers use the result directly.
qvtest::FakeMediaPlayer* PlayerOf(FrmListen* w) { return qobject_cast<qvtest::FakeMediaPlayer*>(w->MPlayer); }

// A one-entry playlist file as the station directory writes them.
void WritePls(const QString& path, const QString& stream, const QString& title)
{
    // The title carries a "(#1 - 5/10) " prefix that an import has to strip: "Calm Waves" is what
    // arrives in the grid. The text is written as Latin-1, so characters outside it would be lost.
    skinstest::WriteFile(path, QStringLiteral("[playlist]\nnumberofentries=1\nFile1=%1\nTitle1=(#1 - 5/10) %2\nLength1=-1\n"
                                              "Version=2\n")
                                   .arg(stream, title)
                                   .toLatin1());
}

// The main window with fake players: the embedded one, the preload
// window's and those of the listening windows the roads open.
class Commands : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first, and the fake goes in before any test calls Open,
        // which creates the embedded and the preload player.
        MainWindowTest::SetUp();
        qvtest::FakeMediaPlayer::Install();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The clock is a member and dies with the fixture, so the global pointer to it must be
        // dropped here. Doing it last keeps the clock usable while the base class takes the window
        // down.
        platform::Clock::SetInstance(nullptr);
    }
    // Four stations, the second deleted in the window, so the folder import
    // that follows numbers the last two afresh; importChoice is the playlist
    // to choose in its dialog (one new station, "Loud FM").
    void OpenWithADeletedStationAndAPlaylistFolder()
    {
        mwtest::InstallSavingHooks();
        const QString root = qvtest::Home() + "/playlists";
        WritePls(root + "/Rock/loud_64.pls", "http://127.0.0.1:9/loud", "Loud FM");
        // This file lies directly in the root and only tells the dialog which folder to use. The
        // import takes its stations from the subfolders, so "Top Level" never turns up in the
        // expected names.
        importChoice = root + "/top.pls";
        WritePls(importChoice, "http://127.0.0.1:9/top", "Top Level");
        Load({{.name = "One"}, {.name = "Two"}, {.name = "Three"}, {.name = "Four"}});
        Open();
        // Rows count from 0 and stations from 1, so row 1 is station 2, "Two".
        Grid().GotoCell(1, C::ColStation);
        Dialogs::PushAnswer(Dialogs::vbYes);
        Click(window->cmdDel);
        // A failed ASSERT only leaves this helper, not the test, which is why the callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Names(), QStringList({"One", "Three", "Four"}));
    }
    QString importChoice;
    // Dereferences at once, so it needs an open window that was built with the fake player
    // installed.
    qvtest::FakeMediaPlayer& Embedded() const { return *qobject_cast<qvtest::FakeMediaPlayer*>(window->wmp1); }

    mwtest::ScriptedClock clock; // for the scan's waits
};

} // namespace

TEST_F(Commands, DeleteAllNeedsTheRightShiftAndTheYesThenClosingLeavesNoStations)
{
    mwtest::InstallSavingHooks();
    Load({{.name = "One"}, {.name = "Two"}, {.name = "Three"}});
    // The file as it was before the window touched it, to be compared with the backup at the end.
    const QByteArray stored = stationtest::ReadRaw(stationtest::StationFile());
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    // A listening window on station 1 from before the deletion.
    g.GotoCell(0, C::ColStation);
    Click(w.cmdListen);
    ASSERT_TRUE(qvtest::WaitFor([] { return Shown<FrmListen>().size() == 1; }));
    FrmListen* before = Shown<FrmListen>().front();

    // The left Shift is not the right one: that asks for the current station.
    KeyState::SetFake({.leftShift = true});
    Dialogs::PushAnswer(Dialogs::vbNo);
    Click(w.cmdDel);
    KeyState::SetFake({.rightShift = true});
    Dialogs::PushAnswer(Dialogs::vbNo);
    Click(w.cmdDel);
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 2);
    // The left Shift leaves the button in its ordinary mode, so it asks about row 0, where the
    // listening window was opened.
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Do you wish to delete the Station: One");
    const Dialogs::ShownBox& question = Dialogs::ShownBoxes()[1];
    EXPECT_EQ(question.text, "Do you want to Delete ALL stations?");
    EXPECT_EQ(question.buttons, Dialogs::vbYesNo | Dialogs::vbExclamation);
    EXPECT_EQ(question.title, "Quorvane");
    EXPECT_EQ(StationCount, 3);
    EXPECT_EQ(Names(), QStringList({"One", "Two", "Three"}));
    EXPECT_FALSE(StationsChanged) << "No changes nothing";

    Dialogs::PushAnswer(Dialogs::vbYes);
    Click(w.cmdDel);
    EXPECT_EQ(StationCount, 0);
    // Slot 0 stays in the list even with no stations, because stations are numbered from 1.
    EXPECT_EQ(Stations.size(), 1);
    EXPECT_EQ(g.ItemCount(), 0);
    EXPECT_TRUE(StationsChanged);

    // A new station takes index 1; the old window's report is not for it.
    const QString pls = qvtest::Home() + "/new.pls";
    WritePls(pls, "http://127.0.0.1:9/new", "New Radio");
    ASSERT_EQ(modStation::AddPlsStation("new.pls", qvtest::Home(), QString()), 1);
    // The old window was opened for station 1, the very number the new station now has. Only the
    // catalogue generation tells the two apart, so the date must stay empty.
    PlayerOf(before)->SetPlayState(platform::MediaPlayer::psPlaying);
    qvtest::Pump(50);
    EXPECT_TRUE(Stations[1].LastDate.isEmpty());
    // Takes the added station out again by hand, so that closing has an empty catalogue to write.
    Stations.resize(1);
    StationCount = 0;

    w.close();
    EXPECT_EQ(stationtest::Hex(stationtest::ReadRaw(stationtest::StationFile())),
              stationtest::Hex(mwtest::CatalogueBytes({})));
    // Deleting everything still leaves the former catalogue, byte for byte, in the backup file.
    EXPECT_EQ(stationtest::ReadRaw(stationtest::StationFile() + ".bck"), stored);
}

TEST_F(Commands, DeleteOneAsksWithItsNameAndTheStationStaysGone)
{
    mwtest::InstallSavingHooks();
    Load({{.name = "One"}, {.name = "Two"}, {.name = "Three"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    Click(w.cmdDel); // no current row: no question
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());

    // Any cell makes its row the current one; the column plays no part in the deletion.
    g.GotoCell(1, C::ColGenre);
    Dialogs::PushAnswer(Dialogs::vbNo);
    Click(w.cmdDel);
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Do you wish to delete the Station: Two");
    EXPECT_EQ(Dialogs::ShownBoxes()[0].buttons, Dialogs::vbYesNo | Dialogs::vbExclamation);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].title, "Quorvane");
    EXPECT_EQ(Names(), QStringList({"One", "Two", "Three"}));
    EXPECT_FALSE(Stations[2].Deleted);
    EXPECT_FALSE(StationsChanged);

    Dialogs::PushAnswer(Dialogs::vbYes);
    Click(w.cmdDel);
    EXPECT_EQ(Names(), QStringList({"One", "Three"}));
    // The record keeps its place in the list and is only marked. The numbers of the stations
    // behind it change when the catalogue is saved and read back.
    EXPECT_TRUE(Stations[2].Deleted);
    EXPECT_TRUE(StationsChanged);
    // The filter button fills the grid again from the records, so this shows that the marked
    // station is left out there as well.
    Click(w.cmdFilter);
    EXPECT_EQ(Names(), QStringList({"One", "Three"}));

    w.close();
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 2);
    EXPECT_EQ(Stations[1].Name, "One");
    // Station 3 has moved up to 2, since the deleted record was not written.
    EXPECT_EQ(Stations[2].Name, "Three");
}

// The copy is made from what the grid shows, not from the stored record, so pending cell edits go
// into the new station while the original record keeps its old values.
TEST_F(Commands, CopyTakesTheRowsCellsEditsIncludedAndIsSaved)
{
    mwtest::InstallSavingHooks();
    Load({{.name = "One", .genre = "Pop", .rating = 3, .single = true}, {.name = "Two"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    Click(w.cmdCopy); // no current row: nothing
    EXPECT_EQ(StationCount, 2);
    EXPECT_EQ(g.ItemCount(), 2);

    // Cells written behind the record's back, as an edit not yet stored.
    g.setCellText(0, C::ColGenre, "Edited");
    g.setCellText(0, C::ColSign, "COPY");
    g.GotoCell(0, C::ColGenre);
    Click(w.cmdCopy);
    ASSERT_EQ(StationCount, 3);
    ASSERT_EQ(g.ItemCount(), 3);
    // The row's data is the station number: row 2 holds station 3.
    EXPECT_EQ(g.ItemData(2), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), C::ColPlay);
    EXPECT_EQ(Stations[3].Name, "One");
    EXPECT_EQ(Stations[3].Genre, "Edited");
    EXPECT_EQ(Stations[3].CallSign, "COPY");
    EXPECT_EQ(Stations[3].Rating, 3);
    EXPECT_TRUE(Stations[3].SingleSong);
    EXPECT_TRUE(g.CellChecked(2, C::ColSingle));
    EXPECT_EQ(Stations[1].Genre, "Pop") << "the original keeps its record";
    EXPECT_TRUE(StationsChanged);

    w.close();
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 3);
    // Read back from the file, so the edited cell was saved with the copy.
    EXPECT_EQ(Stations[3].Genre, "Edited");
}

TEST_F(Commands, InfoUrlOpensOnlyWebAddressesThroughTheShell)
{
    Load({{.name = "One"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    Click(w.cmdInfo); // no current row
    EXPECT_TRUE(Shell::Calls().isEmpty());
    g.GotoCell(0, C::ColStation);
    struct Case {
        const char* cell;
        bool opened;
    };
    // Only http and https addresses reach the shell, and they arrive unchanged. Other schemes,
    // plain paths, stray text and an empty cell give no call at all.
    const Case cases[] = {{"http://radio.example/about", true},
                          {"https://radio.example/", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"/usr/bin/xterm", false},
                          {"x", false},
                          {"", false}};
    for (const Case& c : cases) {
        // The list of calls grows over the test, so it is emptied for each row of the table to be
        // counted alone.
        Shell::ResetCalls();
        g.setCellText(0, C::ColInfoUrl, c.cell);
        Click(w.cmdInfo);
        ASSERT_EQ(Shell::Calls().size(), c.opened ? 1 : 0) << c.cell;
        if (c.opened) {
            EXPECT_EQ(Shell::Calls()[0].kind, "open");
            EXPECT_EQ(Shell::Calls()[0].target, c.cell);
        }
    }
}

TEST_F(Commands, InfoUrlWithLeftShiftOrLeftCtrlScansOrStopsTheScan)
{
    Load({{.name = "A", .stream = "http://127.0.0.1:9/a"},
          {.name = "B", .stream = "http://127.0.0.1:9/b"},
          {.name = "C", .stream = "http://127.0.0.1:9/c"}});
    FrmStations& w = Open();
    // Set before the first scan, whose waits run on this clock; each wait calls the hook below
    // instead of letting real time pass.
    platform::Clock::SetInstance(&clock);
    // A stops, B plays, C never answers.
    clock.onSleep = [&] {
        // Works out from the address which station is being tried and puts the player into the
        // matching state. Nothing is set for C, so the scan has to run out of waiting time there.
        const QString url = Embedded().URL();
        if (url.endsWith("/a"))
            Embedded().SetPlayState(platform::MediaPlayer::psStopped);
        else if (url.endsWith("/b"))
            Embedded().SetPlayState(platform::MediaPlayer::psPlaying);
    };
    auto ratings = [&] { return Column(C::ColRating).join(' ').toStdString(); };

    // Ctrl: from the top (no current row) to the first live station, which
    // plays on with the scan still marked running.
    KeyState::SetFake({.leftCtrl = true});
    Click(w.cmdInfo);
    // A stopped and gets 2, B plays and gets 4, and C keeps 0 because the scan ended at the first
    // live station.
    EXPECT_EQ(ratings(), "2 4 0");
    EXPECT_TRUE(w.Scanning());
    EXPECT_EQ(w.wmp1->URL(), "http://127.0.0.1:9/b");
    // Shift while it runs stops it (and so does Ctrl).
    KeyState::SetFake({.leftShift = true});
    Click(w.cmdInfo);
    EXPECT_FALSE(w.Scanning());
    // Stopping the scan also takes the address away from the player, so B is no longer heard.
    EXPECT_TRUE(w.wmp1->URL().isEmpty());

    // Shift (with Ctrl too): every row from the current one, past a live one.
    Stations[1].Rating = 5;
    // Puts the changed record of station 1 into row 0 of the grid, since the ratings are read from
    // the cells.
    w.ShowStationInRow(0, 1);
    KeyState::SetFake({.leftShift = true, .leftCtrl = true});
    Click(w.cmdInfo);
    // Row 0 keeps the 5 it was given, B is rated 4 again without ending the scan, and C, which
    // never answers, drops to 1.
    EXPECT_EQ(ratings(), "5 4 1");
    EXPECT_FALSE(w.Scanning());
    EXPECT_TRUE(Shell::Calls().isEmpty());

    // The right Shift is neither: the info address opens.
    KeyState::SetFake({.rightShift = true});
    Click(w.cmdInfo);
    EXPECT_EQ(ratings(), "5 4 1");
    ASSERT_EQ(Shell::Calls().size(), 1);
    // The scan has moved the current row to the last station, so C's address is the one that
    // opens.
    EXPECT_EQ(Shell::Calls()[0].target, "http://info.invalid/C");
}

TEST_F(Commands, TrimStartsTheToolOnTheChosenRecordingAsOneArgument)
{
    Load({});
    FrmStations& w = Open();
    // A recording named after a stream title that tries to break out.
    const QString hostile = modConst::RecordingsFolder() + "a \"b\" $(touch x); `id`; 'c' $HOME.mp3";
    // Both placeholders are filled in before the start: %APP% with the program folder and
    // %MP3FILE% with the chosen path.
    TrimMP3Tool = "%APP%/cut --in %MP3FILE%";
    Dialogs::PushPath(hostile);
    Click(w.cmdTrim);
    ASSERT_EQ(Dialogs::ShownFileDialogs().size(), 1);
    const Dialogs::ShownFileDialog& shown = Dialogs::ShownFileDialogs()[0];
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.options.initialDir, modConst::RecordingsFolder());
    EXPECT_TRUE(shown.options.fileName.isEmpty());
    ASSERT_EQ(Shell::Calls().size(), 1);
    EXPECT_EQ(Shell::Calls()[0].kind, "run");
    EXPECT_EQ(Shell::Calls()[0].target, platform::ProgramFolder() + "/cut");
    // The name contains blanks and quotes and still arrives as one argument. The template
    // therefore has to be split into words before the path is put in; the other way round, the
    // path would be cut at its blanks.
    EXPECT_EQ(Shell::Calls()[0].args, QStringList({"--in", hostile}));

    // Cancelled, or a template that cannot be started: nothing, no message.
    Click(w.cmdTrim);
    // The quote is never closed, so the template cannot be split into a command. The click before
    // it had no path queued, which the dialog treats as cancelled.
    TrimMP3Tool = "cut \"%MP3FILE%";
    Dialogs::PushPath(hostile);
    Click(w.cmdTrim);
    EXPECT_EQ(Shell::Calls().size(), 1);
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
}

TEST_F(Commands, LoadPlsImportsEachSubfolderAsAGenrePastFilesThatCannotBeRead)
{
    mwtest::InstallSavingHooks();
    const QString root = qvtest::Home() + "/playlists";
    // The file holds no bit rate, so the 128 in the grid comes from the end of the file name, just
    // as "loud_64" gives 64. The subfolder's name becomes the genre.
    WritePls(root + "/Ambient/calm_128.pls", "http://127.0.0.1:9/calm", "Calm Waves");
    WritePls(root + "/Rock/loud_64.pls", "http://127.0.0.1:9/loud", "Loud FM");
    // From here on come four entries that end in .pls but give no station: bytes that are no
    // playlist, a playlist without a File1 line, a folder, and a link to a file that does not
    // exist. None of them may stop the import or bring up a message.
    skinstest::WriteFile(root + "/Rock/garbage.pls", QByteArray("\xff\xfe\x00\x01\n\x02", 6));
    skinstest::WriteFile(root + "/Rock/short.pls", "[playlist]\nNumberOfEntries=1\n");
    QDir().mkpath(root + "/Rock/folder.pls");
    QFile::link(root + "/nowhere.pls", root + "/Ambient/dangling.pls");
    WritePls(root + "/top.pls", "http://127.0.0.1:9/top", "Top Level");
    Load({{.name = "One", .category = "Web"}});
    FrmStations& w = Open();
    // Kept so the test can see that the import changed the generation, which is what makes reports
    // from older windows void.
    const uint32_t generation = CatalogueGeneration;

    Dialogs::PushPath(root + "/top.pls");
    Click(w.cmdLoadPls);
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    EXPECT_EQ(Names(), QStringList({"One", "Calm Waves", "Loud FM"}));
    EXPECT_EQ(Column(C::ColGenre), QStringList({"Pop", "Ambient", "Rock"}));
    EXPECT_EQ(Column(C::ColBit), QStringList({"128", "128", "64"}));
    EXPECT_EQ(Column(C::ColCategory), QStringList({"Web", "Std", "Std"}));
    EXPECT_NE(CatalogueGeneration, generation) << "the stations were numbered afresh";
    // Saved and read back by the import itself.
    modStation::LoadStations();
    // Reading the file again gives the same three stations, so nothing waits for the window to
    // close.
    EXPECT_EQ(StationCount, 3);
    // The category list is not rebuilt.
    EXPECT_EQ(w.cmbCategory->count(), 2);

    // Left Shift with Copy imports too, starting where the dialog was; the
    // same folder again adds nothing.
    KeyState::SetFake({.leftShift = true});
    Dialogs::PushPath(root + "/top.pls");
    Click(w.cmdCopy);
    ASSERT_EQ(Dialogs::ShownFileDialogs().size(), 2);
    EXPECT_EQ(Dialogs::ShownFileDialogs()[1].options.initialDir, root);
    // The stations are already in the catalogue, so a second import of the same folder must not
    // double them.
    EXPECT_EQ(Names(), QStringList({"One", "Calm Waves", "Loud FM"}));

    // Cancelled: nothing.
    Click(w.cmdLoadPls);
    EXPECT_EQ(StationCount, 3);
}

TEST_F(Commands, AnEditOpenDuringAnImportLandsInItsOwnStation)
{
    // The import saves and reads the catalogue back, so the stations after
    // a deleted one move up; the edit still open in a row is its station's.
    ASSERT_NO_FATAL_FAILURE(OpenWithADeletedStationAndAPlaylistFolder());
    FrmStations& w = *window;
    LynxGrid& g = Grid();

    g.GotoCell(1, C::ColStation);
    // Return opens the editor on the current cell. The edit is left open on purpose of the case:
    // the import has to deal with it.
    gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    ASSERT_TRUE(g.Editing());
    g.TextEditor()->selectAll();
    QTest::keyClicks(g.TextEditor(), "Three edited");
    // Queued ahead of the click, because the file dialog is answered inside it.
    Dialogs::PushPath(importChoice);
    Click(w.cmdLoadPls);
    // "Three" was station 3 when the edit began and is station 2 after the import. The text has to
    // be stored before the stations are read back; kept for the old number 3, it would overwrite
    // "Four".
    EXPECT_EQ(Names(), QStringList({"One", "Three edited", "Four", "Loud FM"}));
    w.close();
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 4);
    EXPECT_EQ(Stations[2].Name, "Three edited");
    EXPECT_EQ(Stations[3].Name, "Four");
}

TEST_F(Commands, AClickWaitingForTheImportNeverStoresARowIntoARenumberedStation)
{
    // The import numbers the stations afresh (the deleted one is gone); a
    // check-box click made while it ran is handled after it, before the
    // refill, and must not store its row under the row's old number.
    ASSERT_NO_FATAL_FAILURE(OpenWithADeletedStationAndAPlaylistFolder());
    FrmStations& w = *window;
    LynxGrid& g = Grid();

    const QPointF box = mwtest::CheckBoxPoint(g, 1, C::ColSingle); // "Three", station 3 until the import
    // Posted, not sent, so press and release wait in the event queue until something inside the
    // import runs it.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(g.viewport(),
                                    new QMouseEvent(type, box, g.viewport()->mapToGlobal(box), Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    {}));
    Dialogs::PushPath(importChoice);
    // Calls the handler directly, because a simulated mouse click on the button could get the
    // waiting events handled before the import starts.
    w.cmdLoadPls_Click();
    EXPECT_EQ(Names(), QStringList({"One", "Three", "Four", "Loud FM"}));
    w.close();
    modStation::LoadStations();
    QStringList saved;
    for (int32_t i = 1; i <= StationCount; ++i)
        saved << Stations[i].Name;
    // The file is checked as well as the grid: a row stored under its old number would show up as
    // a wrong or repeated name here.
    EXPECT_EQ(saved, QStringList({"One", "Three", "Four", "Loud FM"}));
}

TEST_F(Commands, RecordAndListenNeedACurrentRow)
{
    Load({{.name = "One"}});
    FrmStations& w = Open();
    Click(w.cmdRecord);
    Click(w.cmdListen);
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 2);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Select a Station in the list below to Record.");
    EXPECT_EQ(Dialogs::ShownBoxes()[1].text, "Select a Station in the list below to Listen.");
    for (const Dialogs::ShownBox& box : Dialogs::ShownBoxes()) {
        EXPECT_EQ(box.buttons, Dialogs::vbInformation);
        EXPECT_EQ(box.title, "Quorvane");
    }
    // The windows are opened by timers after the click has returned, so time has to pass before
    // their absence means anything.
    qvtest::Pump(250);
    EXPECT_TRUE(Shown<FrmQV>().isEmpty());
    EXPECT_TRUE(Shown<FrmListen>().isEmpty());
}

// What the window gets is fixed at the moment of the click. The current row is moved between the
// clicks and before the timers fire, and each window must still show the station it was asked for.
TEST_F(Commands, RecordFillsARecordingWindowFromTheRowAsTheClickReadIt)
{
    Load({{.name = "Rec One", .single = true, .stream = "http://127.0.0.1:9/one"},
          {.name = "Rec Two", .stream = "http://127.0.0.1:9/two"},
          {.name = "No Address", .stream = ""}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    // An edit not yet stored goes into the station and into the window.
    g.setCellText(0, C::ColStation, "Edited One");
    g.GotoCell(0, C::ColStation);
    Click(w.cmdRecord);
    // The click stores the edited row into its station first, so the record and the new window
    // agree.
    EXPECT_EQ(Stations[1].Name, "Edited One");
    g.GotoCell(1, C::ColStation);
    Click(w.cmdRecord);
    g.GotoCell(2, C::ColStation); // moved on before the timers fired
    Click(w.cmdRecord);
    EXPECT_TRUE(Shown<FrmQV>().isEmpty()) << "the click returns first";
    ASSERT_TRUE(qvtest::WaitFor([] { return Shown<FrmQV>().size() == 2; }));
    // Two windows are there already; the extra time would let a third one appear for the row
    // without an address.
    qvtest::Pump(250);
    const QList<FrmQV*> opened = Shown<FrmQV>();
    ASSERT_EQ(opened.size(), 2) << "none for the row without an address";
    struct Expect {
        const char *station, *stream;
        bool single;
    } const expected[] = {{"Edited One", "http://127.0.0.1:9/one", true}, {"Rec Two", "http://127.0.0.1:9/two", false}};
    for (int k = 0; k < 2; ++k) {
        const FrmQV* r = opened[k];
        EXPECT_EQ(r->LblStation->text(), expected[k].station);
        EXPECT_EQ(r->txtStream->text(), expected[k].stream);
        // The save path is still the template, with its placeholder not filled in.
        EXPECT_EQ(r->txtSave->text(), ".\\%STATION%.mp3");
        EXPECT_EQ(r->chkSingleSong->isChecked(), expected[k].single);
        // Opening the window only prepares a recording; its own button starts it.
        EXPECT_FALSE(r->IsRecording());
    }
    EXPECT_TRUE(w.findChildren<QTimer*>("TimerRecord").isEmpty()) << "each timer goes once it fired";
}

TEST_F(Commands, TwoQuickListensOpenTwoWindowsAndAReplayNeverReportsADate)
{
    Load({{.name = "One", .stream = "http://127.0.0.1:9/one"},
          {.name = "Two", .stream = "http://127.0.0.1:9/two"},
          {.name = "No Address", .stream = ""}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    const QString recording = modConst::RecordingsFolder() + "Old Show.mp3";
    g.GotoCell(0, C::ColStation);
    Click(w.cmdListen);
    g.GotoCell(1, C::ColStation);
    Click(w.cmdListen);
    g.GotoCell(2, C::ColStation);
    Click(w.cmdListen);
    Dialogs::PushPath(recording);
    Click(w.cmdReplay);
    // The timer is created even for the row without an address, so there are four for the three
    // windows that open.
    EXPECT_EQ(w.findChildren<QTimer*>("TimerListen").size(), 4) << "a timer for each click";
    EXPECT_TRUE(Shown<FrmListen>().isEmpty());
    // The count can reach three only after the timers have fired, and the pump that follows leaves
    // room for an unwanted fourth.
    ASSERT_TRUE(qvtest::WaitFor([] { return Shown<FrmListen>().size() == 3; }));
    qvtest::Pump(250);
    const QList<FrmListen*> opened = Shown<FrmListen>();
    ASSERT_EQ(opened.size(), 3);
    ASSERT_EQ(Dialogs::ShownFileDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownFileDialogs()[0].options.initialDir, modConst::RecordingsFolder());

    struct Expect {
        int row;
        const char* caption;
        QString url;
    } const expected[] = {{1, "Connecting to: One", "http://127.0.0.1:9/one"},
                          {2, "Connecting to: Two", "http://127.0.0.1:9/two"},
                          {-1, "Playing: Old Show.mp3", recording}};
    // The windows come oldest first, so index k belongs to the k-th click that opened one. The
    // replay has row -1, which marks it as belonging to no station.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(opened[k]->ARow, expected[k].row) << k;
        EXPECT_EQ(opened[k]->Caption(), expected[k].caption) << k;
        EXPECT_EQ(opened[k]->StreamURL, expected[k].url) << k;
        EXPECT_EQ(PlayerOf(opened[k])->URL(), expected[k].url) << k;
    }

    // Each station window reports its own station; the replay reports none.
    for (FrmListen* l : opened)
        PlayerOf(l)->SetPlayState(platform::MediaPlayer::psPlaying);
    ASSERT_TRUE(qvtest::WaitFor([] { return !Stations[1].LastDate.isEmpty() && !Stations[2].LastDate.isEmpty(); }));
    EXPECT_TRUE(Stations[3].LastDate.isEmpty());
    // The date has reached the grid too: station 2 is shown in row 1.
    EXPECT_EQ(g.CellText(1, C::ColLastDate), Stations[2].LastDate);

    // A replay cancelled in the dialog opens nothing.
    Click(w.cmdReplay);
    // No path was queued for this click, so the dialog counts as cancelled. The time given would
    // let a window open if a timer had been started.
    qvtest::Pump(250);
    EXPECT_EQ(Shown<FrmListen>().size(), 3);
}

TEST_F(Commands, ThePreloadWindowStaysHiddenAlsoWithoutTheProgramFolder)
{
    Load({{.name = "One"}});
    for (const bool folderThere : {true, false}) {
        const QString folder = folderThere ? qvtest::ProgramFolder() : qvtest::Home() + "/no such folder";
        // Set before Open, because the address of the preload clip is made from the program folder
        // while the window opens.
        platform::SetProgramFolderOverride(folder);
        FrmStations& w = Open();
        ASSERT_NE(w.PreloadListen, nullptr);
        const FrmListen& p = *w.PreloadListen;
        EXPECT_FALSE(p.isVisible());
        // The row number that gives this window its paused, unseen behaviour.
        EXPECT_EQ(p.ARow, -3);
        EXPECT_EQ(p.StreamURL, folder + "/miniQV.avi");
        // Started, and held paused.
        EXPECT_EQ(PlayerOf(w.PreloadListen)->URL(), folder + "/miniQV.avi");
        // A lower bound, since every later state change may pause the player again.
        EXPECT_GE(PlayerOf(w.PreloadListen)->pauseCalls, 1);
        qvtest::Pump(50);
        EXPECT_FALSE(p.isVisible());
        // The skin dialog offers no skin file then.
        QStringList offered;
        // The script runs while the dialog is open, so the list has to be copied out here; the
        // dialog is out of reach after the click returns.
        Dialogs::PushDialogScript([&](QDialog& d) {
            const QListWidget* list = static_cast<FrmSkin2&>(d).List1;
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
        });
        Click(w.cmdSkin);
        EXPECT_EQ(offered, QStringList{"{no skin}"});
        // The next round needs a new main window, as the folder is read when it opens.
        delete window.data();
        qvtest::Pump(20);
    }
}

TEST_F(Commands, TheDialogButtonsShowTheirDialogsWithTheWindowsIcon)
{
    Load({});
    FrmStations& w = Open();
    // Icons cannot be compared directly; equal cache keys mean that they share the same content.
    const qint64 icon = w.windowIcon().cacheKey();
    QList<qint64> icons;
    auto iconOf = [&](QDialog& d) { icons << d.windowIcon().cacheKey(); };

    // Settings: Default, then Cancel keeps the default written.
    TrimMP3Tool = "mine";
    SaveConfig("TrimMP3Tool", "mine");
    Dialogs::PushDialogScript([&](QDialog& d) {
        iconOf(d);
        auto& s = static_cast<FrmSettings&>(d);
        // This button writes the default command to the configuration at once, so the Cancel that
        // follows has nothing to take back.
        Click(s.cmdSearch);
        Click(s.cmdCancel);
    });
    Click(w.cmdSettings);
    EXPECT_EQ(GetConfig("TrimMP3Tool"), modStation::DefaultTrimToolCommand());

    // Skin: a stored theme outside the list opens on Pale Blue; Esc changes
    // nothing, OK applies the theme to the window, and a skin file that does
    // not load leaves the program unskinned.
    skinstest::WriteFile(qvtest::ProgramFolder() + "/broken.urf", "not a skin\n");
    // Starts from the black theme, so that applying or not applying the first entry shows in the
    // background colour.
    SkinParam->SetTheme(1);
    w.SetSkinParam();
    // One value lies past the end of the list and one below its start; both have to open on entry
    // 0.
    for (const char* stored : {"2", "-5"}) {
        SaveConfig("Theme", stored);
        // A combo box reports -1 at the lowest, so a remaining -2 would mean that the script never
        // ran.
        int selected = -2;
        Dialogs::PushDialogScript([&](QDialog& d) {
            iconOf(d);
            auto& s = static_cast<FrmSkin2&>(d);
            selected = s.cmbTheme->currentIndex();
            s.cmbTheme->setCurrentIndex(0);
            QTest::keyClick(s.List1, Qt::Key_Escape);
        });
        Click(w.cmdSkin);
        EXPECT_EQ(selected, 0) << stored;
        EXPECT_EQ(w.BackColor(), 0x000000u) << "Esc leaves Black Night";
    }
    Dialogs::PushDialogScript([&](QDialog& d) {
        iconOf(d);
        auto& s = static_cast<FrmSkin2&>(d);
        // Row 0 is the entry for no skin, which leaves the broken file in row 1.
        s.List1->setCurrentRow(1);
        Click(s.cmdOk);
    });
    Click(w.cmdSkin);
    EXPECT_EQ(SkinParam->Theme(), 0);
    EXPECT_EQ(w.BackColor(), 0xE0E0E0u);
    // OK still applies theme 0, while the skin that failed to load is neither active nor noted as
    // switched on in the configuration.
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_EQ(GetConfig("AppSkinOn"), "False");

    // About.
    Dialogs::PushDialogScript(iconOf);
    Click(w.cmdAbout);

    QStringList shown;
    for (const Dialogs::ShownDialog& d : Dialogs::ShownDialogs())
        shown << d.className + " " + d.title;
    EXPECT_EQ(shown, QStringList({"FrmSettings Settings", "FrmSkin2 Select a Skin", "FrmSkin2 Select a Skin",
                                  "FrmSkin2 Select a Skin", "frmAbout About"}));
    // One settings dialog, two skin dialogs left with Esc, one confirmed with OK and one about
    // dialog make five.
    EXPECT_EQ(icons, QList<qint64>(5, icon));
}

TEST_F(Commands, APlaylistOnTheCommandLineIsImportedAndPlayed)
{
    const QString folder = qvtest::Home() + "/lists";
    WritePls(folder + "/radio.pls", "http://127.0.0.1:9/radio", "Command Radio");
    QDir().mkpath(folder + "/sub");
    WritePls(folder + "/sub/Other.PLS", "http://127.0.0.1:9/other", "Other Radio");
    // The relative cases need another current folder, which is process-wide and so is put back at
    // the end.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    struct Case {
        QString args;
        QString imported; // empty: nothing imported
    } const cases[] = {
        {"\"" + folder + "/radio.pls\"", "Command Radio"},
        {folder + "/sub/Other.PLS", "Other Radio"},
        {"radio.pls", "Command Radio"},        // in the current folder
        {"sub\\Other.PLS", "Other Radio"},     // backslashes separate too
        {".pls", ""},                          // the extension first: no playlist
        {folder + "/missing.pls", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.toStdString());
        Load({{.name = "One", .stream = "http://127.0.0.1:9/one"}});
        // Has to be in place before Open, which reads the arguments and imports the playlist
        // before it returns.
        CommandArgs = c.args;
        Open();
        if (c.imported.isEmpty()) {
            EXPECT_EQ(StationCount, 1);
            EXPECT_EQ(Names(), QStringList{"One"});
            EXPECT_TRUE(Embedded().URL().isEmpty());
        } else {
            ASSERT_EQ(StationCount, 2);
            EXPECT_EQ(Names(), QStringList({"One", c.imported}));
            // The imported station is the current row and its address is already in the embedded
            // player, so it plays without a click.
            EXPECT_EQ(Grid().Row(), 1);
            EXPECT_EQ(Stations[2].Rating, 0);
            EXPECT_EQ(Embedded().URL(), Stations[2].StreamURL);
        }
        EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
        // Each case loads its own catalogue and needs a window that has not yet handled any
        // arguments.
        delete window.data();
    }
    QDir::setCurrent(previous);
    CommandArgs.clear();
}

TEST_F(Commands, EndToEndTheRecordRoadRecordsExactlyTheAudioSent)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream stream(2000);
    // The stream keeps two byte sequences: what goes over the wire, with header and song titles,
    // and the audio alone, which is what the recording is compared with.
    stream.Header(64, "Road Radio").Intervals(12, "StreamTitle='Road Song';");
    server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 3000, 5));
    // The first station only takes up row 0, so a road that ignored the current row would record
    // the wrong one.
    Load({{.name = "Before"}, {.name = "Road Radio", .stream = server.url("/road")}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();

    g.GotoCell(1, C::ColStation);
    Click(w.cmdRecord);
    ASSERT_TRUE(qvtest::WaitFor([] { return Shown<FrmQV>().size() == 1; }));
    FrmQV& rec = *Shown<FrmQV>().front();
    // The first click on the recording window's button starts the recording, and the same button
    // ends it below.
    Click(rec.cmdRecord);
    ASSERT_TRUE(rec.IsRecording());
    // Stopping earlier would leave the file short, so the test waits until the client has counted
    // all the audio bytes.
    ASSERT_TRUE(qvtest::WaitFor([&] { return rec.Client().Framer().AudioBytes >= stream.audio.size(); }, 10000));
    Click(rec.cmdRecord);
    EXPECT_FALSE(rec.IsRecording());

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /road HTTP/1.0\r\n"));
    // The file name is the station's name, put in for the placeholder of the save path.
    QFile file(modConst::RecordingsFolder() + "Road Radio.mp3");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An exact match means that neither the header nor a title block got into the file and that no
    // audio byte was lost between the blocks.
    EXPECT_EQ(file.readAll(), stream.audio);
}
