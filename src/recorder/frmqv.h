#pragma once
// The recording window: one stream recorded into files named from a path
// template, with its statistics, the stop limit and what follows a stop,
// the monitor panel, the link labels and the Stations and Listen buttons.
// The recording itself is done by its StreamClient.
//
// Other windows set txtSave, LblStation, txtStream and chkSingleSong and
// show it. In command-line mode the window fills itself from the switches,
// starts recording 3 seconds after loading and ends the program when it
// closes.
#include "platform/ambient.h"
#include "recorder/stoplimit.h"

#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace controls {
class CandyButton;
class GFXFrameX;
class ProgressBar;
} // namespace controls

namespace recorder {
class StreamClient;
}

// A label that can carry a web link (its Tag) and reports clicks.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    QString Tag;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class FrmQV : public platform::HostWindow {
    Q_OBJECT
public:
    explicit FrmQV(QWidget* parent = nullptr);
    ~FrmQV() override;

    // ---- public members ----
    void SetMode(bool State);
    static QString MakeTime(int32_t Seconds);
    void SetHyperlinkA(const QString& Link);
    void SetHyperlinkB(const QString& Link);
    // The recording's stream client (socket, framer, files).
    recorder::StreamClient& Client() { return *client_; }
    bool IsRecording() const;

    // ---- window fields ----
    bool MonitorShown = false;
    int32_t MonitorLeft = 0;    // twips
    int32_t StreamSeconds = 0;

    // ---- controls ----
    controls::CandyButton* cmdListen = nullptr;
    controls::CandyButton* cmdRecord = nullptr;
    controls::CandyButton* cmdSchedule = nullptr;
    controls::CandyButton* cmdStations = nullptr;
    controls::CandyButton* cmdMonitor = nullptr;
    controls::GFXFrameX* GFXFrameX6 = nullptr;
    controls::GFXFrameX* GFXFrameX2 = nullptr;
    controls::GFXFrameX* GFXFrameX5 = nullptr;
    controls::GFXFrameX* GFXFrameRec = nullptr;
    controls::GFXFrameX* GFXFrameX1 = nullptr;
    controls::GFXFrameX* GFXMonitor = nullptr;
    QLabel* LblStation = nullptr;
    QLineEdit* txtSave = nullptr;
    QPushButton* btSave = nullptr;
    QLineEdit* txtStream = nullptr;
    QCheckBox* chkSingleSong = nullptr;
    QLineEdit* txtScanSong = nullptr;
    QRadioButton* optBreak[2] = {nullptr, nullptr};
    QLineEdit* txtBreak[2] = {nullptr, nullptr};
    QCheckBox* ChkHibernate = nullptr;
    QCheckBox* ChkShutDown = nullptr;
    controls::ProgressBar* Bar = nullptr;
    QLabel* lbStore = nullptr;
    QLabel* lbTime = nullptr;
    QLabel* lbBitrate = nullptr;
    QLabel* lbPackets = nullptr;
    QLabel* lbGenre = nullptr;
    LinkLabel* lbStream = nullptr;
    LinkLabel* lbSong = nullptr;
    QLabel* lblWaitScan = nullptr;
    // monitor panel
    QPlainTextEdit* txtMeta = nullptr;
    controls::CandyButton* btShow = nullptr;
    controls::ProgressBar* Bar_Buffer = nullptr;
    controls::ProgressBar* Bar_Cache = nullptr;
    QLabel* lbBuffer_Current = nullptr;
    QLabel* lbBuffer_Peak = nullptr;
    QLabel* lbPacket_Size = nullptr;
    QLabel* lbPacket_Max = nullptr;
    QLabel* lbBlock_Writes = nullptr;
    QLabel* lbDCache = nullptr;
    QLabel* lbRealBytes = nullptr;
    QLabel* lbSyncStat = nullptr;
    QLabel* lbValid = nullptr;
    QLabel* lbSync = nullptr;
    QLabel* lbInvalid = nullptr;
    QLabel* lbResync = nullptr;

    QTimer tmrStats;     // 100 ms, always running
    QTimer tmrUpdate;    // 250 ms, while the monitor is shown
    QTimer tmrLaunch;    // 3000 ms, command-line mode
    QTimer TimerStations;
    QTimer TimerListen;

    // ---- handlers (connected in the constructor; public for the tests) ----
    void Form_Load();
    void cmdRecord_Click();
    void cmdSchedule_Click();
    void cmdMonitor_Click();
    void cmdStations_Click();
    void cmdListen_Click();
    void btShow_Click();
    void btSave_Click();
    void ChkHibernate_Click();
    void ChkShutDown_Click();
    void tmrStats_Timer();
    void tmrUpdate_Timer();
    void tmrLaunch_Timer();
    void TimerStations_Timer();
    void TimerListen_Timer();
    void AutoStop();

    // What the Stations button shows: the main window (set by the main
    // window's side of the program; nothing until then).
    static void SetMainWindowShower(std::function<void()> show);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The command line and the name of a scheduled recording of this window.
    QString BuildCommandLine() const;
    QString BuildTaskName(const QDateTime& now) const;
    void BuildControls();
    void ApplySwitches();
    void PlaceMonitor();
    void SyncInputs();
    void ShowSongState();
    recorder::StopProgress Progress() const;
    void AfterStopByLimit();
    void StreamEnded(const QString& reason);
    void EndCommandRun(const QString& reason);
    static void ReportOnStandardError(const QString& text);

    recorder::StreamClient* client_ = nullptr;
    bool closing_ = false;
    QTimer songLabelTimer_;
    bool songLabelPending_ = false; // a song change waits for songLabelTimer_
    int songLabelShown_ = 0;        // changes shown at once since it started
};
