#pragma once
// The main window: the station catalogue in the grid, with the four filters,
// the search and in-place editing stored into the station records. One
// instance (FrmStationsInstance), created and loaded by start-up; closing it
// ends the program. Listening windows report the stations they hear playing
// through Update.
//
// Sources:
//   frmstations.cpp       layout, load, resize, close, Update, SetSkinParam
//                         and the Filter button
//   frmstations_grid.cpp  grid set-up, rows and station records, filling,
//                         filter lists, the search and the grid's events
//   frmstations_commands.cpp  the command buttons, the record and listen
//                         roads with their one-shot timers, the preload
//                         listening window and a playlist from the command
//                         line
//   stationfilter.*       the filter and search rules, without the window
//   stationimages.*       the image list's pictures and the window icon
//   frmstations_player.cpp  the embedded player behind the play bar and its
//                         playlist downloads
//   frmstations_scan.cpp  the liveness scan, bound to its rules in
//                         playerscan.*
//
// Every control the user sees is placed here, the command buttons and the
// play bar included; what the command buttons and the play bar do lives in
// files of their own (the hidden player and its downloader too).
#include "listener/stationupdate.h"
#include "platform/ambient.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <cstdint>

class FileDL;
class FrmListen;
class ImageList;
struct StationRecord;
class LynxGrid;
class QComboBox;
class QLabel;
class QLineEdit;

namespace controls {
class CandyButton;
class GFXFrameX;
class ucPlayBar;
} // namespace controls
namespace platform {
class MediaPlayer;
}

class FrmStations : public platform::HostWindow, public StationUpdater {
    Q_OBJECT
public:
    // Builds the controls and loads the window (Form_Load); errors of the
    // load reach the caller.
    explicit FrmStations(QWidget* parent = nullptr);
    ~FrmStations() override;

    // ---- public operations ----
    // methodId 1: the station idKey (an index into Stations, taken under
    // generation) was heard playing at strVal: its LastDate, its row when it
    // has one, and StationsChanged. A report from before a renumbering is
    // dropped; an index outside the catalogue raises error 9.
    void Update(int methodId, int idKey, const QString& strVal, uint32_t generation) override;
    // The theme object's colours: GFXFrameX1, the window's background and the
    // grid's header look and text colour.
    void SetSkinParam();

    // The grid's columns, each showing one field of the station record.
    enum GridColumn : int32_t {
        ColPlay = 0,      // the play symbol, no text
        ColStation = 1,   // Name
        ColGenre = 2,     // Genre
        ColBit = 3,       // BitRate
        ColType = 4,      // Format
        ColCategory = 5,  // Category
        ColRating = 6,    // Rating, edited with cboRating
        ColStreamUrl = 7, // StreamURL
        ColSingle = 8,    // SingleSong: a check box and "True" / "False"
        ColLastDate = 9,  // LastDate
        ColSign = 10,     // CallSign
        ColInfoUrl = 11,  // InfoUrl
        ColOutput = 12,   // OutputFile
    };

    // ---- grid operations ----
    void SetupGrid();
    // Clears the grid and adds a row for each station that passes the filters.
    void FillGrid();
    // Writes station i into row r: cells, check mark, ItemData, image.
    void ShowStationInRow(int32_t r, int32_t i);
    // Reads row r's cells into station i (never Deleted or StationsChanged).
    void StoreRowInStation(int32_t r, int32_t i);
    // Stores every row holding a changed cell; returns the changed cells.
    int32_t StoreEditedRows();
    void FillFilterLists();
    void SelectStoredFilters();
    // Makes the row of station i current; false when no row shows it.
    bool SelectStationRow(int32_t i);

    // ---- the embedded player and the liveness scan ----
    // The play bar's commands: "Play" resumes a paused player, else plays
    // the current row's station; "Stop" (which also ends a scan), "Pause",
    // "Mute" and "NoMute". Other keys do nothing.
    void ucPlayBar1_ButtonClick(const QString& Key);
    void ucPlayBar1_Volume(int Value);
    // Plays the current row's station; false without a row or an address.
    // A row naming no station raises error 9.
    bool PlaySelectedStation();
    void OpenStream(const QString& address);
    // Empties the player, drops a pending playlist, resets the play bar.
    void StopPlayer();
    // Downloads a playlist under "PLSPLAYMAIN" (a directory reference from
    // the station directory).
    void RequestPlaylist(const QString& address);
    // Plays the current row's station and those below it one by one and
    // rates each (4 playing, 3 buffering, 2 stopped, 1 no answer). Stopping
    // at the first live station leaves it playing and Scanning() set.
    void ScanStations(bool stopAtFirstLive);
    bool Scanning() const { return scanning_; }
    // Stops a running scan: Scanning() cleared, the play bar command
    // "Stop" and the play bar state "Stop".
    void StopScan();

    // ---- window state ----
    QString CurrentStreamUrl;   // the address handed to the player
    QString CurrentStationName; // shown in the play bar; emptied on stop
    QPointer<FrmListen> PreloadListen; // hidden, on "miniQV.avi", kept until shut-down

    // ---- what a Record or Listen click hands to its own one-shot timer ----
    // The row as the click read it (after storing it into its station).
    struct RecordOrder {
        QString output;  // the "Output" cell: the path template
        QString station; // the "Station" cell
        QString stream;  // the "StreamUrl" cell; empty: nothing opens
        bool single = false;
    };
    struct ListenOrder {
        QString url;          // stream address or recording; empty: nothing opens
        int32_t station = -1; // the station's index; -1 for a replayed recording
        uint32_t generation = 0; // the CatalogueGeneration the index was taken under
        QString name;         // the listening window's station name
    };

    // ---- controls ----
    controls::GFXFrameX* GFXFrameX1 = nullptr; // the command buttons; the theme recolours it
    controls::CandyButton* cmdListen = nullptr;
    controls::CandyButton* cmdRecord = nullptr;
    controls::CandyButton* cmdReplay = nullptr;
    controls::CandyButton* cmdCopy = nullptr;
    controls::CandyButton* cmdDel = nullptr;
    controls::CandyButton* cmdTrim = nullptr;
    controls::CandyButton* cmdLoadPls = nullptr;
    controls::CandyButton* cmdInfo = nullptr;
    controls::CandyButton* cmdSettings = nullptr;
    controls::CandyButton* cmdSkin = nullptr;
    controls::CandyButton* cmdAbout = nullptr;
    controls::GFXFrameX* GFXGenre = nullptr; // the filter lists
    QLabel* lblGenre = nullptr;
    QComboBox* cmbGenre = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cmbCategory = nullptr;
    QComboBox* cmbType = nullptr;
    QComboBox* cmbRating = nullptr;
    controls::CandyButton* cmdFilter = nullptr;
    controls::GFXFrameX* GFXOption = nullptr; // the search
    QLabel* lblSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    controls::CandyButton* cmdSearch = nullptr;
    ::LynxGrid* LynxGrid = nullptr;
    controls::ucPlayBar* ucPlayBar1 = nullptr;
    platform::MediaPlayer* wmp1 = nullptr; // never shown: the play bar is its face
    ::FileDL* FileDLMain = nullptr;        // playlists, under "PLSPLAYMAIN"
    ImageList* ImageList1 = nullptr;
    QComboBox* cboRating = nullptr; // hidden: the rating column's editor
    // Each Record and Listen (or Replay) click starts a 100 ms one-shot timer
    // of its own, a child named "TimerRecord" or "TimerListen" that carries
    // what its click read and goes when it has fired.

    // ---- handlers (connected in the constructor; public for the tests) ----
    void Form_Load();
    void Form_Resize();
    void Form_QueryUnload();
    void cmdFilter_Click();
    void cmdSearch_Click();
    void LynxGrid_RequestEdit(int32_t Row, int32_t Col, bool& Cancel);
    void LynxGrid_RequestUpdate(int32_t Row, int32_t Col, QString& NewValue, bool& Cancel);
    void LynxGrid_CellUpdated(int32_t Row, int32_t Col);
    void FileDLMain_DownloadComplete(const QString& Key, const QByteArray& Value, int FileType);
    void FileDLMain_DownloadError(const QString& Key, int Code, const QString& Description);
    void wmp1_PlayStateChange(int NewState);

    // ---- commands (frmstations_commands.cpp) ----
    void cmdCopy_Click();
    void cmdDel_Click();
    void cmdInfo_Click();
    void cmdTrim_Click();
    void cmdReplay_Click();
    void cmdLoadPls_Click();
    void cmdSettings_Click();
    void cmdSkin_Click();
    void cmdAbout_Click();
    void cmdRecord_Click();
    void cmdListen_Click();
    void TimerRecord_Timer(const RecordOrder& order);
    void TimerListen_Timer(const ListenOrder& order);
    // The hidden listening window on the program folder's "miniQV.avi".
    void PreloadPlayer();
    // Imports a playlist file as a station (or finds it), shows and selects
    // its row and plays it in the embedded player.
    void PlayPlsFile(const QString& path);
    // The folder of a chosen playlist file: each subfolder a genre.
    void ImportPlsFolder();
    void OpenInfoUrl();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ConnectCommands();
    // Deletes every station after the question.
    void DeleteAllStations();
    void DeleteCurrentStation();
    void CopyCurrentRow();

    // The display column of a field column.
    int32_t ColOf(int32_t index) const;
    // Stations(i); error 9 outside the array.
    static StationRecord& StationAt(int32_t i);

    bool unloading_ = false; // Form_QueryUnload has run
    QString dialogFolder_;   // where the open dialog last was

    // ---- the player and the scan ----
    friend class StationScanHost;
    void BuildPlayer();
    bool scanning_ = false;
    uint64_t scanSerial_ = 0;        // the scan that owns scanning_
    bool playlistPending_ = false;   // a "PLSPLAYMAIN" download is under way
    bool emptiedForPlay_ = false;    // PlaySelectedStation emptied the player and opened nothing yet
    int32_t playingStation_ = 0;     // the station PlaySelectedStation took
    int32_t openedStation_ = 0;      // the station the player was last opened on
    uint64_t openSerial_ = 0;        // counts OpenStream calls
    int reportedState_ = -1;         // the last state reported since that open
};
