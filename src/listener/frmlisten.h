#pragma once
// The listening window: plays one stream address, playlist address or local
// file in its own media player and tells in its title what it is doing.
//
// The caller sets ARow, StreamURL and stationName, shows the window (the
// preload window, ARow -3, is never shown) and calls Play once. A window
// for a catalogue station reports to the main window (StationUpdater) each time
// its player's status changes while playing. The window deletes itself when
// it closes.
#include "platform/ambient.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class FileDL;
class QLabel;

namespace controls {
class CandyButton;
}
namespace platform {
class MediaPlayer;
}

class FrmListen : public platform::HostWindow {
    Q_OBJECT
public:
    explicit FrmListen(QWidget* parent = nullptr);
    ~FrmListen() override;

    // ---- set by the caller before Play ----
    QString StreamURL;   // stream address, playlist address (".pls") or file; cleared when loading fails
    int ARow = 0;        // the station's index in Stations; negative: none; -3: preload mode
    uint32_t Generation; // the CatalogueGeneration ARow belongs to (the current one when made)
    QString stationName; // shown in the titles
    QString InfoUrl;     // kept for callers; the window does not use it
    QString strStatus;   // kept for callers; the window does not use it

    // The window title, as set (the preload caller sets "cap dummy").
    QString Caption() const { return caption_; }
    void setCaption(const QString& text);

    // Starts what StreamURL names; every result shows in the title.
    void Play();

    // ---- controls ----
    platform::MediaPlayer* MPlayer = nullptr;
    controls::CandyButton* cmdFullScreen = nullptr;
    controls::CandyButton* cmdContext = nullptr;
    QLabel* lblInfo = nullptr;
    ::FileDL* FileDL = nullptr; // downloads playlists under "PLSPLAY"

    // ---- handlers (connected in the constructor; public for the tests) ----
    void RequestPlaylist(const QString& url, const QString& key);
    void FileDL_DownloadComplete(const QString& Key, const QByteArray& Value, int FileType);
    void FileDL_DownloadError(const QString& Key, int Code, const QString& Description);
    void StartPlayer(const QString& url);
    void MPlayer_StatusChange();
    void MPlayer_KeyUp(int nKeyCode, int nShiftState);
    void UpdateLastDate();
    void cmdFullScreen_Click();
    void cmdContext_Click();
    void Form_KeyUp(int KeyCode, int Shift);
    void Form_Resize();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_QueryUnload();

    QString caption_;
    int RetriesLeft = 0;    // reloads left on Ready; 5 each time the player starts
    bool LoadFailed = false; // gave up: later status changes are ignored
    bool Closing = false;    // closing: status changes and player keys are ignored
};
