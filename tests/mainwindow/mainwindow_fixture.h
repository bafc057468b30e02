#pragma once
// The main window on a catalogue loaded from a station file written for the
// test, with the theme object start-up would make.
#include "catalogue/station.h"
#include "grid/lynxgrid.h"
#include "mainwindow/frmstations.h"
#include "platform/clock.h"
#include "support/gridinput_fixture.h" // also prints texts in failures
#include "support/station_fixture.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace mwtest {

// One station line of the twelve fields joined by "±".
struct StationLine {
    QString name;
    QString genre = QStringLiteral("Pop");
    QString category = QStringLiteral("Web");
    int rating = 0;
    bool single = false;
    QString format = QStringLiteral("MP3");
    QString stream = QStringLiteral("http://127.0.0.1:9/live");
    QString lastDate = QString();
    QString text() const;
};

// The bytes of a station file holding these stations.
QByteArray CatalogueBytes(const QList<StationLine>& stations);
// Writes it as the data folder's station file.
void WriteCatalogue(const QList<StationLine>& stations);
// Shut-down saves to the real station file.
void InstallSavingHooks();

// A fake clock that runs a step at every wait, as the player would move on
// while the scan sleeps.
struct ScriptedClock : platform::FakeClock {
    void Sleep(int ms) override
    {
        FakeClock::Sleep(ms);
        ++sleeps;
        if (onSleep)
            onSleep();
    }
    int sleeps = 0;
    std::function<void()> onSleep;
};

class MainWindowTest : public stationtest::StationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes and loads the catalogue.
    void Load(const QList<StationLine>& stations);
    // A new main window (loaded), shown.
    FrmStations& Open();
    LynxGrid& Grid() const { return *window->LynxGrid; }
    // The texts of a field column, row by row.
    QStringList Column(int col) const;
    // The Station column.
    QStringList Names() const { return Column(FrmStations::ColStation); }

    QPointer<FrmStations> window;
};

} // namespace mwtest

namespace mwtest {
// Viewport points of the grid: the middle of a cell, of a header cell, of a
// cell's check box.
QPointF CellPoint(const LynxGrid& g, int32_t row, int32_t col);
QPointF HeaderPoint(const LynxGrid& g, int32_t col);
QPointF CheckBoxPoint(const LynxGrid& g, int32_t row, int32_t col);
} // namespace mwtest
