// The main window on station-file fixtures: what the grid shows, the
// filters and the search, edits stored into the right station, Update, the
// close, the resize and the theme.
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "controls/playbar.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/terminator.h"
#include "platform/text.h"
#include "skins/cskinparam.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using mwtest::MainWindowTest;
using mwtest::StationLine;
using C = FrmStations::GridColumn;

namespace {

QStringList Entries(const QComboBox* list)
{
    QStringList e;
    for (int i = 0; i < list->count(); ++i)
        e << list->itemText(i);
    return e;
}

// Starts the in-place editor on a cell with Enter, types the text and
// commits it with Enter, as a user does.
void EditCell(LynxGrid& g, int32_t row, int32_t col, const QString& text)
{
    g.GotoCell(row, col);
    gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    ASSERT_TRUE(g.Editing());
    QLineEdit* editor = g.TextEditor();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    gridtest::Key(editor, Qt::Key_Return, {}, QStringLiteral("\r"));
    ASSERT_FALSE(g.Editing());
}

} // namespace

TEST_F(MainWindowTest, LoadShowsEveryStationWithItsFields)
{
    Load({{.name = "Alpha", .genre = "Jazz", .category = "Web", .rating = 3, .single = true, .lastDate = "2024-03-05 21:14"},
          {.name = "Beta", .genre = "Rock", .category = "FM"},
          {.name = "Gamma", .genre = "Talk", .category = "web"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();

    EXPECT_EQ(w.windowTitle(), "Quorvane");
    const QStringList headings = {" ", "Station", "Genre", "Bit", "Type", "Category", "Rating",
                                  "StreamUrl", "Single", "LastDate", "Sign", "InfoUrl", "Output"};
    ASSERT_EQ(g.Cols(), 12);
    for (int c = 0; c <= 12; ++c)
        EXPECT_EQ(g.ColHeading(c), headings[c]);
    // The last column is as wide in pixels as the grid was in twips.
    EXPECT_EQ(g.ColWidth(C::ColOutput), 12495);
    EXPECT_EQ(g.ColType(C::ColSingle), 3);

    ASSERT_EQ(g.ItemCount(), 3);
    EXPECT_EQ(Names(), QStringList({"Alpha", "Beta", "Gamma"}));
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(g.ItemData(r), r + 1);
        EXPECT_EQ(g.CellImage(r, C::ColPlay).toString(), "NOTPLAY");
    }
    EXPECT_EQ(Column(C::ColRating), QStringList({"3", "0", "0"}));
    EXPECT_EQ(Column(C::ColSingle), QStringList({"True", "False", "False"}));
    EXPECT_TRUE(g.CellChecked(0, C::ColSingle));
    EXPECT_FALSE(g.CellChecked(1, C::ColSingle));
    EXPECT_EQ(g.CellText(0, C::ColLastDate), "2024-03-05 21:14");
    EXPECT_EQ(g.CellText(0, C::ColOutput), ".\\%STATION%.mp3");
    EXPECT_EQ(g.CellText(2, C::ColInfoUrl), "http://info.invalid/Gamma");
    // Loading marks nothing as changed.
    EXPECT_EQ(w.StoreEditedRows(), 0);
    EXPECT_FALSE(StationsChanged);

    // The lists; categories as loaded, the first spelling of each.
    EXPECT_EQ(Entries(w.cmbCategory), QStringList({"", "Web", "FM"}));
    EXPECT_EQ(Entries(w.cmbType), QStringList({"", "MP3", "TV", "OGG", "-", "XxX"}));
    EXPECT_EQ(Entries(w.cmbRating), QStringList({"", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(w.cmbGenre->count(), 25);
    EXPECT_EQ(w.cmbGenre->itemText(8), "Jazz");
    EXPECT_EQ(Entries(w.cboRating), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(w.cboRating->isHidden());
}

TEST_F(MainWindowTest, StoredFiltersAreSelectedExactlyAndApplied)
{
    Load({{.name = "A", .genre = "jazz", .category = "Web", .rating = 2},
          {.name = "B", .genre = "Smooth Jazz", .category = "Web", .rating = 2},
          {.name = "C", .genre = "JAZZ", .category = "FM", .rating = 2},
          {.name = "D", .genre = "Rock", .category = "Web", .rating = 2}});
    // "jazz" is no entry of the list (it holds "Jazz") but still filters; a
    // rating that is no whole number from 1 to 5 filters nothing.
    OptGenre = "jazz";
    OptCategory = "Web";
    OptRating = "7";
    FrmStations& w = Open();
    EXPECT_EQ(Names(), QStringList({"A", "B"}));
    EXPECT_EQ(w.cmbGenre->currentIndex(), -1);
    EXPECT_EQ(w.cmbCategory->currentText(), "Web");
    EXPECT_EQ(w.cmbType->currentIndex(), 0); // "" is an entry
    EXPECT_EQ(w.cmbRating->currentIndex(), -1);
}

TEST_F(MainWindowTest, FilterButtonTakesTheListsAndRefills)
{
    Load({{.name = "Jazz Low", .genre = "jazz", .category = "rock", .rating = 3},
          {.name = "Jazz Mid", .genre = "Smooth Jazz", .category = "Rock", .rating = 4, .format = "ogg"},
          {.name = "Jazz High", .genre = "JAZZ", .category = "Rock", .rating = 3},
          {.name = "Plain", .genre = "Rock", .category = "Web", .rating = 3}});
    FrmStations& w = Open();
    auto filter = [&](const char* genre, const char* category, const char* type, const char* rating) {
        w.cmbGenre->setCurrentText(genre);
        w.cmbCategory->setCurrentText(category);
        w.cmbType->setCurrentText(type);
        w.cmbRating->setCurrentText(rating);
        QTest::mouseClick(w.cmdFilter, Qt::LeftButton);
        return Names();
    };
    struct Case {
        const char *genre, *category, *type, *rating;
        QStringList shown;
    } cases[] = {
        {"Jazz", "", "", "", {"Jazz Low", "Jazz Mid", "Jazz High"}},
        // The category list holds the first spelling only: "rock" is exact.
        {"", "rock", "", "", {"Jazz Low"}},
        {"", "", "OGG", "", {"Jazz Mid"}},
        {"Jazz", "", "", "3", {"Jazz Low", "Jazz High"}},
        {"", "", "", "", {"Jazz Low", "Jazz Mid", "Jazz High", "Plain"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.genre, c.category, c.type, c.rating), c.shown) << c.genre << c.category << c.type << c.rating;
    filter("Jazz", "", "", "3");
    EXPECT_EQ(OptGenre, "Jazz");
    EXPECT_EQ(OptRating, "3");

    // A deleted station never comes back, whatever the filter.
    Stations[3].Deleted = true;
    EXPECT_EQ(filter("", "", "", ""), QStringList({"Jazz Low", "Jazz Mid", "Plain"}));
    EXPECT_EQ(filter("Jazz", "", "", ""), QStringList({"Jazz Low", "Jazz Mid"}));
}

TEST_F(MainWindowTest, EnterInTheSearchBoxMovesToTheNextHit)
{
    Load({{.name = "Magic FM"}, {.name = "Jazz 24", .category = "Fm band"}, {.name = "Rock"}, {.name = "Kiss fm"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    ASSERT_EQ(g.Row(), -1);
    auto search = [&](const QString& text) {
        w.txtSearch->setText(text);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        return std::pair<int32_t, int32_t>(g.Row(), g.Col());
    };
    using Hit = std::pair<int32_t, int32_t>;
    EXPECT_EQ(search("fm"), Hit(0, C::ColStation));  // no current row: from row 0
    EXPECT_EQ(search("fm"), Hit(1, C::ColCategory)); // the category when the name lacks it
    EXPECT_EQ(search("fm"), Hit(3, C::ColStation));
    EXPECT_EQ(search("fm"), Hit(0, C::ColStation)); // round again from the top
    EXPECT_EQ(search("classical"), Hit(0, C::ColStation)); // nothing found: nothing moves
    EXPECT_EQ(search(""), Hit(0, C::ColStation));
    // The button searches as Enter does.
    w.txtSearch->setText("rock");
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(g.Row(), 2);
}

TEST_F(MainWindowTest, AfterASortAnEditGoesToTheRowsOwnStation)
{
    Load({{.name = "Charlie"}, {.name = "Alpha"}, {.name = "Bravo"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    gridtest::Click(g, mwtest::HeaderPoint(g, C::ColStation)); // sort by name
    ASSERT_TRUE(Names() == QStringList({"Alpha", "Bravo", "Charlie"}) ||
                Names() == QStringList({"Charlie", "Bravo", "Alpha"}));
    // The middle row holds station 3 whichever way; edit the first one, the
    // station that sat elsewhere before the sort.
    const QString first = g.CellText(0, C::ColStation);
    EditCell(g, 0, C::ColGenre, "Blues");
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(Stations[i].Genre, Stations[i].Name == first ? "Blues" : "Pop") << i;
    EXPECT_EQ(Stations[g.ItemData(0)].Name, first);
    EXPECT_TRUE(StationsChanged);
    EXPECT_EQ(w.StoreEditedRows(), 1);

    // Selecting a station finds its row wherever the sort put it.
    EXPECT_TRUE(w.SelectStationRow(1));
    EXPECT_EQ(g.CellText(g.Row(), C::ColStation), "Charlie");
    EXPECT_FALSE(w.SelectStationRow(9));
}

TEST_F(MainWindowTest, SingleCheckBoxIsStoredAtOnceAndSurvivesRefillAndClose)
{
    mwtest::InstallSavingHooks();
    Load({{.name = "One", .single = true}, {.name = "Two"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    auto clickSingle = [&](int32_t row) {
        gridtest::Click(g, mwtest::CheckBoxPoint(g, row, C::ColSingle));
    };

    clickSingle(0);
    EXPECT_FALSE(Stations[1].SingleSong);
    EXPECT_FALSE(g.CellChecked(0, C::ColSingle));
    EXPECT_EQ(g.CellText(0, C::ColSingle), "False");
    EXPECT_TRUE(StationsChanged);

    // A refill shows the record: the row stays unchecked.
    QTest::mouseClick(w.cmdFilter, Qt::LeftButton);
    EXPECT_FALSE(g.CellChecked(0, C::ColSingle));
    EXPECT_EQ(g.CellText(0, C::ColSingle), "False");

    clickSingle(1);
    EXPECT_TRUE(Stations[2].SingleSong);
    EXPECT_TRUE(g.CellChecked(1, C::ColSingle));
    // Showing a station in its row again sets the mark either way.
    Stations[2].SingleSong = false;
    w.ShowStationInRow(1, 2);
    EXPECT_FALSE(g.CellChecked(1, C::ColSingle));
    Stations[2].SingleSong = true;
    w.ShowStationInRow(1, 2);
    EXPECT_TRUE(g.CellChecked(1, C::ColSingle));

    w.close();
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 2);
    EXPECT_FALSE(Stations[1].SingleSong);
    EXPECT_TRUE(Stations[2].SingleSong);
}

TEST_F(MainWindowTest, RatingEditorOpensOnTheCellsValueAndStoresTheChoice)
{
    Load({{.name = "Zero", .rating = 0}, {.name = "Three", .rating = 3}, {.name = "Nine", .rating = 9}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    const int expected[] = {-1, 2, -1};
    for (int32_t r = 0; r < 3; ++r) {
        g.GotoCell(r, C::ColRating);
        w.cboRating->setCurrentIndex(4);
        gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
        ASSERT_TRUE(g.Editing());
        EXPECT_EQ(w.cboRating->currentIndex(), expected[r]) << r;
        EXPECT_TRUE(w.cboRating->isVisible());
        g.CommitEdit();
    }
    // The list's choice becomes the cell and the station's rating.
    g.GotoCell(0, C::ColRating);
    gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    w.cboRating->setCurrentIndex(4);
    ASSERT_TRUE(g.CommitEdit());
    EXPECT_EQ(g.CellText(0, C::ColRating), "5");
    EXPECT_EQ(Stations[1].Rating, 5);
    EXPECT_TRUE(w.cboRating->isHidden());
}

TEST_F(MainWindowTest, UpdateFollowsTheStationAcrossSortsAndRenumberings)
{
    Load({{.name = "Charlie"}, {.name = "Alpha"}, {.name = "Bravo"}, {.name = "Hidden", .genre = "Talk"}});
    OptGenre = "Pop";
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    g.Sort(w.LynxGrid->ColPosition(C::ColStation), 1);
    ASSERT_EQ(Names(), QStringList({"Alpha", "Bravo", "Charlie"}));

    w.Update(1, 1, "2024-05-01 10:00", CatalogueGeneration);
    EXPECT_EQ(Stations[1].LastDate, "2024-05-01 10:00");
    EXPECT_EQ(Column(C::ColLastDate), QStringList({"", "", "2024-05-01 10:00"}));
    EXPECT_TRUE(StationsChanged);

    // A station the filter hides has no row; its record still hears it.
    w.Update(1, 4, "2024-05-01 11:00", CatalogueGeneration);
    EXPECT_EQ(Stations[4].LastDate, "2024-05-01 11:00");

    // Other methods do nothing; an index outside the catalogue fails.
    w.Update(2, 2, "x", CatalogueGeneration);
    EXPECT_TRUE(Stations[2].LastDate.isEmpty());
    for (int bad : {0, 5, -1}) {
        try {
            w.Update(1, bad, "x", CatalogueGeneration);
            ADD_FAILURE() << bad;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number, platform::ErrSubscript);
        }
    }

    // A report from before the stations were renumbered names none of them.
    const uint32_t before = CatalogueGeneration;
    Load({{.name = "New One"}, {.name = "New Two"}});
    w.FillGrid();
    w.Update(1, 1, "2024-06-01 09:00", before);
    EXPECT_TRUE(Stations[1].LastDate.isEmpty());
    EXPECT_EQ(Column(C::ColLastDate), QStringList({"", ""}));
}

TEST_F(MainWindowTest, UpdateShowsTheReportedDateAtOnce)
{
    Load({{.name = "One"}, {.name = "Two"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    const QImage before = g.viewport()->grab().toImage();
    w.Update(1, 2, "2024-05-01 10:00", CatalogueGeneration);
    const QImage shown = g.viewport()->grab().toImage();
    EXPECT_FALSE(shown == before);
    // What it shows is what it shows when drawn afresh.
    g.RefreshView();
    EXPECT_TRUE(shown == g.viewport()->grab().toImage());
}

TEST_F(MainWindowTest, CloseStoresTheOpenEditAndEditedRowsThenEndsTheProgram)
{
    mwtest::InstallSavingHooks();
    Load({{.name = "One"}, {.name = "Two"}});
    FrmStations& w = Open();
    LynxGrid& g = Grid();
    EditCell(g, 0, C::ColSign, "KONE");
    // The record changed behind the grid's back; the edited row is stored
    // again at the close.
    Stations[1].CallSign = "stale";
    // An edit still open when the window closes is kept.
    g.GotoCell(1, C::ColGenre);
    gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    ASSERT_TRUE(g.Editing());
    g.TextEditor()->setText("Open Edit");
    StationsChanged = false;

    w.close();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(platform::EndProcessCount(), 1);
    // Shut-down closes the hidden window once more; nothing happens twice.
    w.close();
    w.Form_QueryUnload();
    EXPECT_EQ(platform::EndProcessCount(), 1);

    modStation::LoadStations();
    EXPECT_EQ(Stations[1].CallSign, "KONE");
    EXPECT_EQ(Stations[2].Genre, "Open Edit");
}

TEST_F(MainWindowTest, ResizeKeepsGridAndPlayBarAgainstTheEdges)
{
    Load({{.name = "One"}});
    FrmStations& w = Open();
    const LynxGrid& g = Grid();
    const controls::ucPlayBar& bar = *w.ucPlayBar1;
    for (const QSize size : {QSize(840, 399), QSize(1200, 700), QSize(500, 150), QSize(40, 30)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        w.resize(size);
        QCoreApplication::processEvents();
        // 40 twips right of the grid, the play bar right under it, 20 twips
        // below the bar (a pixel's rounding either way).
        EXPECT_NEAR(w.width() - g.geometry().right() - 1, 40 / 15.0, 1.0);
        EXPECT_EQ(bar.x(), g.x());
        EXPECT_EQ(bar.width(), g.width());
        EXPECT_NEAR(bar.y(), g.y() + g.height(), 1);
        if (size.height() >= 150) {
            EXPECT_NEAR(w.height() - bar.geometry().bottom() - 1, 20 / 15.0, 1.0);
        }
        EXPECT_GE(w.GFXFrameX1->width(), w.width());
        EXPECT_GE(w.GFXOption->width(), 20); // at least 300 twips
    }
}

TEST_F(MainWindowTest, EveryControlLiesInsideItsPanelWithoutOverlapping)
{
    Load({});
    FrmStations& w = Open();
    for (QWidget* panel : {static_cast<QWidget*>(w.GFXFrameX1), static_cast<QWidget*>(w.GFXGenre),
                           static_cast<QWidget*>(w.GFXOption)}) {
        const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(children.isEmpty());
        for (int i = 0; i < children.size(); ++i) {
            const QRect r = children[i]->geometry();
            EXPECT_TRUE(panel->rect().contains(r)) << children[i]->objectName().toStdString();
            for (int j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(r.intersects(children[j]->geometry()))
                    << children[i]->objectName().toStdString() << " / " << children[j]->objectName().toStdString();
        }
    }
    EXPECT_EQ(w.GFXFrameX1->findChildren<controls::CandyButton*>().size(), 11);
    for (controls::CandyButton* b : w.findChildren<controls::CandyButton*>(QString(), Qt::FindChildrenRecursively)) {
        if (b->parentWidget() == w.ucPlayBar1 || w.ucPlayBar1->isAncestorOf(b))
            continue;
        EXPECT_EQ(b->Style(), 7) << b->objectName().toStdString();
        EXPECT_EQ(b->Font().pointSizeF(), 9.0) << b->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ThemeColoursTheWindowOnePanelAndTheHeader)
{
    Load({});
    FrmStations& w = Open();
    for (int theme : {0, 1}) {
        SkinParam->SetTheme(theme);
        w.SetSkinParam();
        EXPECT_EQ(w.BackColor(), SkinParam->BackColor()) << theme;
        EXPECT_EQ(w.GFXFrameX1->FillColour(), SkinParam->FillColorDGFX()) << theme;
        EXPECT_EQ(w.GFXFrameX1->BorderColour(), SkinParam->BorderColorGFX()) << theme;
        EXPECT_EQ(Grid().ThemeStyle(), SkinParam->LynxTheme()) << theme;
        EXPECT_EQ(Grid().ForeColorHdr(), SkinParam->LynxHeaderColor()) << theme;
        // The other two panels keep their own colours.
        EXPECT_EQ(w.GFXGenre->FillColour(), 0xFFFFFFu);
        EXPECT_EQ(w.GFXOption->BorderColour(), 0xFFC0C0u);
    }
}
