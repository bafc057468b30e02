// The liveness scan bound to the main window: the rules are in
// playerscan.*; here the grid, the play bar, the player and the clock stand
// behind its host.
//
// The scan runs inside the handler that started it and processes pending
// events between its steps, so the window stays usable; Scanning() is the
// link to the Stop command. Each scan has a serial: a scan started from
// inside another's pending events owns the flag, and the older one ends.
#include "mainwindow/frmstations.h"

#include "catalogue/station.h"
#include "controls/playbar.h"
#include "grid/lynxgrid.h"
#include "mainwindow/playerscan.h"
#include "platform/clock.h"
#include "platform/guard.h"

#include <QCoreApplication>
#include <QPointer>

class StationScanHost : public mainwindow::ScanHost {
public:
    StationScanHost(FrmStations& w, uint64_t serial) : w_(&w), serial_(serial), generation_(CatalogueGeneration) {}

    void ProcessEvents() override { QCoreApplication::processEvents(); }
    bool StillScanning() const override { return w_ && w_->scanning_ && w_->scanSerial_ == serial_; }
    int32_t RowCount() const override { return w_->LynxGrid->ItemCount(); }
    int32_t StationOfRow(int32_t row) const override
    {
        if (CatalogueGeneration != generation_)
            return -1;
        return w_->LynxGrid->ItemData(row);
    }
    void StopPlaying() override
    {
        w_->ucPlayBar1->SetState(QStringLiteral("Stop"));
        w_->StopPlayer();
    }
    void SelectRow(int32_t row) override
    {
        ::LynxGrid& g = *w_->LynxGrid;
        g.setRow(row);
        if (row > 0)
            g.setItemSelected(row - 1, false);
        g.setItemSelected(row, true);
        g.GotoCell(row, w_->ColOf(FrmStations::ColPlay));
        g.RefreshView();
    }
    void PlayCurrentRow() override
    {
        rowOpenSerial_ = w_->openSerial_;
        w_->ucPlayBar1_ButtonClick(QStringLiteral("Play"));
        w_->ucPlayBar1->SetState(QStringLiteral("Play"));
    }
    int ReportedState(int32_t station) const override
    {
        if (w_->openSerial_ == rowOpenSerial_ || w_->openedStation_ != station)
            return -1;
        return w_->reportedState_;
    }
    void Wait(int ms) override { platform::Clock::Instance().Sleep(ms); }
    void Rate(int32_t row, int32_t station, int32_t rating) override
    {
        FrmStations::StationAt(station).Rating = rating;
        StationsChanged = true;
        w_->ShowStationInRow(row, station);
    }

private:
    QPointer<FrmStations> w_;
    uint64_t serial_;
    uint32_t generation_;
    uint64_t rowOpenSerial_ = 0;
};

void FrmStations::ScanStations(bool stopAtFirstLive)
{
    const uint64_t serial = ++scanSerial_;
    scanning_ = true;
    QPointer<FrmStations> alive(this);
    StationScanHost host(*this, serial);
    mainwindow::ScanEnd end = mainwindow::ScanEnd::Finished;
    const bool ran = platform::Guarded("FrmStations::ScanStations", [&] {
        end = mainwindow::RunScan(host, std::max(LynxGrid->Row(), 0), stopAtFirstLive);
    });
    // A scan that found its live station leaves the flag set, so the next
    // scan command stops the player instead; a newer scan owns the flag.
    if (alive && scanSerial_ == serial && (!ran || end != mainwindow::ScanEnd::LiveFound))
        scanning_ = false;
}

void FrmStations::StopScan()
{
    scanning_ = false;
    ucPlayBar1_ButtonClick(QStringLiteral("Stop"));
    ucPlayBar1->SetState(QStringLiteral("Stop"));
}
