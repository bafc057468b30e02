/*
 * Turns lists of test stations into a station file, loads it through modStation and opens the main
 * window on the result; a second group of functions turns grid cells into viewport points for
 * mouse events. A test calls Load() before Open(), so that the new window finds the catalogue in
 * place. Open() sets both window and FrmStationsInstance to the same object, and TearDown() ends
 * both.
 */
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "listener/frmlisten.h"
#include "platform/text.h"
#include "recorder/frmqv.h"
#include "skins/cskinparam.h"

#include <QApplication>
#include <QCoreApplication>

namespace mwtest {

QString StationLine::text() const
{
    // The list order is the field order of the line, and the name goes in twice: Alpha with the
    // defaults starts Alpha±Pop±128±MP3±Web and ends in an address built from Alpha.
    const QStringList fields = {name, genre, QStringLiteral("128"), format, category,
                                QStringLiteral(".\\%STATION%.mp3"), platform::BoolText(single),
                                QString::number(rating), lastDate, QStringLiteral("Sign"), stream,
                                QStringLiteral("http://info.invalid/") + name};
    return fields.join(QChar(0x00B1));
}

QByteArray CatalogueBytes(const QList<StationLine>& stations)
{
    std::u16string text = stationtest::Header(u"\u00B1");
    for (const StationLine& s : stations) {
        text += u"\r\n";
        text += s.text().toStdU16String();
    }
    return stationtest::Mark() + stationtest::Le(text);
}

void WriteCatalogue(const QList<StationLine>& stations)
{
    stationtest::WriteRaw(stationtest::StationFile(), CatalogueBytes(stations));
}

void InstallSavingHooks()
{
    modStation::StartupHooks hooks;
    hooks.SaveStations = [] { modStation::SaveStations(); };
    hooks.StationsChanged = [] { return StationsChanged; };
    modStation::SetStartupHooks(hooks);
}

void MainWindowTest::SetUp()
{
    StationTest::SetUp();
    // These filters are globals that outlive a test, so a genre left set by an earlier one would
    // carry over into this window's rows.
    OptGenre.clear();
    OptCategory.clear();
    OptType.clear();
    OptRating.clear();
    CreateSkinParam();
}

void MainWindowTest::TearDown()
{
    delete window.data();
    FrmStationsInstance = nullptr;
    // The recording and listening windows the roads opened.
    QList<QPointer<QWidget>> opened;
    // Collected first and deleted afterwards, as QPointers: deleting one window may take another
    // with it, whose entry then reads null, and deleting null does nothing.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<FrmListen*>(top) || qobject_cast<FrmQV*>(top))
            opened << top;
    for (const QPointer<QWidget>& w : opened)
        delete w.data();
    QCoreApplication::processEvents();
}

void MainWindowTest::Load(const QList<StationLine>& stations)
{
    WriteCatalogue(stations);
    modStation::LoadStations();
}

FrmStations& MainWindowTest::Open()
{
    window = new FrmStations;
    FrmStationsInstance = window.data();
    window->show();
    QCoreApplication::processEvents();
    return *window;
}

QStringList MainWindowTest::Column(int col) const
{
    QStringList texts;
    for (int32_t r = 0; r < Grid().ItemCount(); ++r)
        texts << Grid().CellText(r, Grid().ColPosition(col));
    return texts;
}

} // namespace mwtest

namespace mwtest {

QPointF CellPoint(const LynxGrid& g, int32_t row, int32_t col)
{
    const double left = g.ColLeft(col);
    // ColLeft takes the field column, but ColWidth takes the position it is shown at.
    const double width = g.ColWidth(g.ColPosition(col)); // pixels: ScaleUnits 3
    return {left + width / 2, g.RowTop(row) + g.RowHeight(row) / 2.0};
}

QPointF HeaderPoint(const LynxGrid& g, int32_t col)
{
    return {g.ColLeft(col) + g.ColWidth(g.ColPosition(col)) / 2.0, g.HeaderHeight() / 2.0};
}

QPointF CheckBoxPoint(const LynxGrid& g, int32_t row, int32_t col)
{
    const LynxGrid::PxRect r = g.GetAlignedRect(row, g.ColPosition(col), g.RowTop(row), LynxGrid::AlignedCheckBox);
    return {(r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0};
}

} // namespace mwtest
