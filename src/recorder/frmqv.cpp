/*
 * Drives a recording window: it builds the controls, hands the user's inputs to a stream client
 * and shows what that client reports. Inputs travel one way, through SyncInputs; texts come back
 * by signals, while counts are polled by timers. The record button is a toggle, and the launch
 * delay, the stop limit and closing all go through that same toggle, so the code checks
 * IsRecording first where only a stop is meant. After the limit is reached the window may power
 * off or hibernate the system, or close itself. In CommandMode the fields are filled from
 * switches, the recording starts by timer and closing the window ends the program.
 */
#include "recorder/frmqv.h"

#include "app/globals.h"
#include "app/moddata.h"
#include "app/modstation.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "controls/placement.h"
#include "controls/progressbar.h"
#include "listener/frmlisten.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/propertybag.h"
#include "platform/shell.h"
#include "platform/terminator.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "recorder/cmdswitches.h"
#include "recorder/stoplimit.h"
#include "recorder/streamclient.h"
#include "scheduler/modshutdown.h"
#include "scheduler/schedule.h"
#include "scheduler/systemdbackend.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

// Form_Load and ApplySwitches put this into the template field whenever it is empty, so a
// recording started from either has a place to go. The names between percent signs are
// placeholders, not literal text.
const QString kDefaultTemplate = QStringLiteral(".\\%STATION%_%DATE%_%TIME%.mp3");
// In bytes. Here it only scales the monitor's cache bar and fills the second half of its label;
// changing it does not resize any cache.
constexpr int kDiskCacheSize = 64000;
// In twips. Far enough left of the window that a panel moved here cannot be seen; PlaceMonitor
// uses it in place of hiding the panel.
constexpr int kParkedLeft = -10000;

// One function shared by all windows of this class. Being a local static, it is constructed on
// first use, so SetMainWindowShower can be called early without depending on the order in which
// globals are initialised.
std::function<void()>& MainWindowShower()
{
    static std::function<void()> fn;
    return fn;
}

using controls::PlaceTwips;

QFont LabelFont() { return fonts::Make(QStringLiteral("Century Gothic"), 8); }

// Positions and sizes are in twips, as everywhere in BuildControls. The label belongs to its
// parent, so callers may drop the returned pointer when the text never changes.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height = 240)
{
    auto* l = new QLabel(parent);
    // Plain text must be forced: QLabel otherwise guesses the format, and station names or genres
    // that look like HTML would be rendered as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(LabelFont());
    PlaceTwips(l, left, top, width, height);
    return l;
}

void SetLabelColour(QLabel* l, int r, int g, int b)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(r, g, b));
    l->setPalette(p);
}

// The window's candy buttons: the glass look in bold Tahoma.
platform::PropertyBag ButtonProperties(const QString& caption)
{
    return controls::CandyButton::WindowButtonProperties(caption, 7, fonts::Make(QStringLiteral("Tahoma"), 8, true));
}

controls::CandyButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                                  int width, int height)
{
    return controls::PlaceCandyButton(parent, name, ButtonProperties(caption), {left, top, width, height});
}

controls::GFXFrameX* MakePanel(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    return controls::PlaceFramePanel(parent, name, {}, {left, top, width, height});
}

// The statistics bar: theme 9 showing its Text with a white shadow. The
// monitor's bars show no caption (text style 4).
controls::ProgressBar* MakeBar(QWidget* parent, int left, int top, int width, int height, bool caption)
{
    auto* b = new controls::ProgressBar(parent);
    platform::PropertyBag bag;
    if (caption) {
        bag = platform::PropertyBag{
            {QStringLiteral("Theme"), 9},
            {QStringLiteral("TextStyle"), 3},
            {QStringLiteral("Text"), QStringLiteral("0%")},
            {QStringLiteral("TextEffectColor"), 0xFFFFFFu},
            {QStringLiteral("TextEffect"), 5},
            {QStringLiteral("TextFont"), fonts::Make(QStringLiteral("Tahoma"), 8, true)},
        };
    } else {
        bag = platform::PropertyBag{{QStringLiteral("Theme"), 9}, {QStringLiteral("TextStyle"), 4}};
    }
    b->ReadProperties(bag);
    PlaceTwips(b, left, top, width, height);
    return b;
}

// The refresh timers call this several times a second for every figure. Skipping equal text saves
// the label needless layout and repainting.
void SetTextIfDifferent(QLabel* l, const QString& text)
{
    if (l->text() != text)
        l->setText(text);
}

void SetValueIfDifferent(controls::ProgressBar* b, int value)
{
    if (b->Value() != value)
        b->setValue(value);
}

// A number in the system's number format, without group separators.
QString NumberText(double v)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 15);
}

// Rounds to two decimals. With the default floating-point mode an exact half goes to the even
// neighbour: 0.125 becomes 12.5, then 12, giving 0.12 and not 0.13.
double Round2(double v) { return std::nearbyint(v * 100.0) / 100.0; }

} // namespace

// ---- LinkLabel ----

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// A click counts when the left button is released inside the label, so pressing and then dragging
// off the link cancels it.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// ---- FrmQV ----

void FrmQV::SetMainWindowShower(std::function<void()> show) { MainWindowShower() = std::move(show); }

// The window deletes itself when closed, so it must be created with new and not kept in a plain
// pointer past its closing. The order below matters: BuildControls connects to client_, and
// Form_Load fills the controls that BuildControls has made.
FrmQV::FrmQV(QWidget* parent) : platform::HostWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fonts::Make(QStringLiteral("Tahoma"), 8));
    // A colour of its own (not a system colour), so the panels' shadows blend
    // into the window's face.
    setBackColor(platform::RGB(240, 240, 240));
    // Parented to the window, so it goes with it; no delete is needed in the destructor.
    client_ = new recorder::StreamClient(this);
    BuildControls();
    platform::RegisterWindow(this);
    Form_Load();
}

FrmQV::~FrmQV() { platform::UnregisterWindow(this); }

bool FrmQV::IsRecording() const { return client_->IsRecording(); }

// Creates each control under the panel it sits on, with positions relative to that panel. The
// connections are made last, so starting texts set here, such as the limits 60 and 100, trigger no
// handlers.
void FrmQV::BuildControls()
{
    cmdListen = MakeButton(this, QStringLiteral("cmdListen"), QStringLiteral("Listen"), 180, 120, 1215, 555);
    cmdRecord = MakeButton(this, QStringLiteral("cmdRecord"), QStringLiteral("Record"), 1500, 120, 1215, 555);
    cmdSchedule = MakeButton(this, QStringLiteral("cmdSchedule"), QStringLiteral("Schedule"), 2820, 120, 1215, 555);
    cmdStations = MakeButton(this, QStringLiteral("cmdStations"), QStringLiteral("Stations"), 4140, 120, 1215, 555);
    cmdMonitor = MakeButton(this, QStringLiteral("cmdMonitor"), QStringLiteral("Monitor"), 5460, 120, 1215, 555);

    // Station, template and address.
    GFXFrameX6 = MakePanel(this, QStringLiteral("GFXFrameX6"), 120, 720, 6615, 2235);
    MakeLabel(GFXFrameX6, QStringLiteral("Radio Station:"), 180, 150, 1500);
    LblStation = MakeLabel(GFXFrameX6, QStringLiteral("Top Music"), 1740, 150, 4695);
    QFont bold = LabelFont();
    bold.setBold(true);
    LblStation->setFont(bold);
    MakeLabel(GFXFrameX6, QStringLiteral("Save Folder:"), 180, 510, 3000);
    txtSave = new QLineEdit(GFXFrameX6);
    PlaceTwips(txtSave, 180, 780, 5760, 315);
    btSave = new QPushButton(QStringLiteral("..."), GFXFrameX6);
    PlaceTwips(btSave, 6000, 780, 435, 315);
    MakeLabel(GFXFrameX6, QStringLiteral("Radio Station url:"), 180, 1230, 3000);
    txtStream = new QLineEdit(GFXFrameX6);
    PlaceTwips(txtStream, 180, 1500, 6255, 315);

    // Start options.
    GFXFrameX2 = MakePanel(this, QStringLiteral("GFXFrameX2"), 120, 2940, 6615, 915);
    MakeLabel(GFXFrameX2, QStringLiteral("Start recording options:"), 180, 90, 2700);
    chkSingleSong = new QCheckBox(GFXFrameX2);
    PlaceTwips(chkSingleSong, 180, 420, 255, 255);
    MakeLabel(GFXFrameX2, QStringLiteral("Single Song pr File"), 480, 430, 2100);
    MakeLabel(GFXFrameX2, QStringLiteral("Scan for song title / artist"), 2760, 90, 3600);
    txtScanSong = new QLineEdit(GFXFrameX2);
    PlaceTwips(txtScanSong, 2760, 390, 3675, 315);
    txtScanSong->setToolTip(
        QStringLiteral("Enter Artist or part of Song title - Recording will only be stored if matching. Leave blank to record any song."));

    // Stop options.
    GFXFrameX5 = MakePanel(this, QStringLiteral("GFXFrameX5"), 120, 3900, 6615, 1215);
    MakeLabel(GFXFrameX5, QStringLiteral("Stop recording options"), 180, 90, 3000);
    optBreak[0] = new QRadioButton(QStringLiteral("Time (Minutes)"), GFXFrameX5);
    PlaceTwips(optBreak[0], 180, 390, 1800, 270);
    optBreak[1] = new QRadioButton(QStringLiteral("File Size (MB)"), GFXFrameX5);
    PlaceTwips(optBreak[1], 2040, 390, 1800, 270);
    txtBreak[0] = new QLineEdit(QStringLiteral("60"), GFXFrameX5);
    PlaceTwips(txtBreak[0], 180, 720, 1500, 315);
    txtBreak[1] = new QLineEdit(QStringLiteral("100"), GFXFrameX5);
    PlaceTwips(txtBreak[1], 2040, 720, 1500, 315);
    for (auto* o : optBreak)
        o->setFont(LabelFont());
    // Neither option starts selected; the megabyte limit applies then.
    optBreak[0]->setAutoExclusive(true);
    optBreak[1]->setAutoExclusive(true);
    ChkHibernate = new QCheckBox(QStringLiteral("Hibernate after stop options"), GFXFrameX5);
    PlaceTwips(ChkHibernate, 3600, 390, 2955, 270);
    ChkShutDown = new QCheckBox(QStringLiteral("Shut Down after stop options"), GFXFrameX5);
    PlaceTwips(ChkShutDown, 3600, 750, 2955, 270);
    ChkHibernate->setFont(LabelFont());
    ChkShutDown->setFont(LabelFont());

    // Statistics.
    GFXFrameRec = MakePanel(this, QStringLiteral("GFXFrameRec"), 120, 5160, 6615, 1335);
    Bar = MakeBar(GFXFrameRec, 180, 105, 6255, 285, true);
    MakeLabel(GFXFrameRec, QStringLiteral("Data Stored: "), 180, 465, 1320);
    lbStore = MakeLabel(GFXFrameRec, QStringLiteral("0 KB"), 1500, 465, 1800);
    MakeLabel(GFXFrameRec, QStringLiteral("Duration:"), 180, 720, 1320);
    lbTime = MakeLabel(GFXFrameRec, QStringLiteral("0:00"), 1500, 720, 1800);
    MakeLabel(GFXFrameRec, QStringLiteral("Bitrate:"), 3480, 465, 1200);
    lbBitrate = MakeLabel(GFXFrameRec, QStringLiteral("0"), 4680, 465, 1755);
    MakeLabel(GFXFrameRec, QStringLiteral("Packets:"), 3480, 720, 1200);
    lbPackets = MakeLabel(GFXFrameRec, QStringLiteral("0"), 4680, 720, 1755);
    MakeLabel(GFXFrameRec, QStringLiteral("Genre:"), 180, 975, 1320);
    lbGenre = MakeLabel(GFXFrameRec, QStringLiteral("[Unknown]"), 1500, 975, 4935);

    // Stream name and song.
    GFXFrameX1 = MakePanel(this, QStringLiteral("GFXFrameX1"), 120, 6540, 6615, 1455);
    MakeLabel(GFXFrameX1, QStringLiteral("Stream Name And Current Song:"), 180, 90, 4000);
    lbStream = new LinkLabel(GFXFrameX1);
    lbStream->setFont(LabelFont());
    lbStream->setText(QStringLiteral("[Waiting for ICE Header]"));
    PlaceTwips(lbStream, 180, 420, 6255, 270);
    lbSong = new LinkLabel(GFXFrameX1);
    lbSong->setFont(LabelFont());
    PlaceTwips(lbSong, 180, 750, 6255, 270);
    lblWaitScan = MakeLabel(GFXFrameX1, QStringLiteral("* Waiting for match *"), 180, 1080, 6255, 270);
    SetLabelColour(lblWaitScan, 192, 0, 192);
    lblWaitScan->hide();

    // Monitor panel.
    GFXMonitor = MakePanel(this, QStringLiteral("GFXMonitor"), 6840, 720, 5235, 6375);
    txtMeta = new QPlainTextEdit(GFXMonitor);
    txtMeta->setReadOnly(true);
    txtMeta->setFont(fonts::Make(QStringLiteral("Courier New"), 8));
    PlaceTwips(txtMeta, 120, 120, 4995, 2040);
    btShow = MakeButton(GFXMonitor, QStringLiteral("btShow"), QStringLiteral("Show Header"), 120, 2250, 1575, 375);
    const int valueLeft = 2820, valueWidth = 2295, rowH = 255;
    int y = 2730;
    // Adds one caption and value line to the monitor and returns the value label. It moves y down
    // by 270 itself, while a bar needs its own 240: the first row sits at 2730, Bar_Buffer at 3000
    // and the next row at 3240. New rows must keep to this, or those below will overlap.
    auto row = [&](const QString& caption) {
        MakeLabel(GFXMonitor, caption, 120, y, 2700, rowH);
        QLabel* v = MakeLabel(GFXMonitor, QStringLiteral("0 bytes"), valueLeft, y, valueWidth, rowH);
        y += 270;
        return v;
    };
    lbBuffer_Current = row(QStringLiteral("Buffer Size Monitor:"));
    Bar_Buffer = MakeBar(GFXMonitor, 120, y, 4995, 195, false);
    y += 240;
    lbBuffer_Peak = row(QStringLiteral("Buffer Peak:"));
    lbPacket_Size = row(QStringLiteral("Average Incoming Packet Size:"));
    lbPacket_Max = row(QStringLiteral("Maximum Incoming Packet Size:"));
    lbBlock_Writes = row(QStringLiteral("Number of Block Writes to Disk:"));
    // This row counts writes, not bytes, so the "0 bytes" that row gives every value is replaced.
    lbBlock_Writes->setText(QStringLiteral("0"));
    lbDCache = row(QStringLiteral("Disk Cache Size:"));
    lbDCache->setText(QStringLiteral("0 bytes / 0 bytes"));
    Bar_Cache = MakeBar(GFXMonitor, 120, y, 4995, 195, false);
    y += 240;
    lbRealBytes = row(QStringLiteral("Actual Bytes Written To Disk:"));
    MakeLabel(GFXMonitor, QStringLiteral("Stream Resync:"), 120, y, 2580, rowH);
    y += 255;
    lbSyncStat = MakeLabel(GFXMonitor, QStringLiteral("0 bytes have been discarded in 0 resyncs. "), 120, y, 4995, rowH);
    y += 285;
    lbValid = MakeLabel(GFXMonitor, QStringLiteral("Metadata appears to contain valid characters."), 120, y, 4995, rowH);
    // Shares its place with lbValid, as lbResync does with lbSync below. Only one of each pair may
    // be visible at a time; the good state is the one shown at the start.
    lbInvalid = MakeLabel(GFXMonitor, QStringLiteral("Metadata contains invalid characters, stream is corrupt."), 120, y, 4995, rowH);
    y += 255;
    lbSync = MakeLabel(GFXMonitor, QStringLiteral("Stream appears to be syncronized with the metadata."), 120, y, 4995, rowH);
    lbResync = MakeLabel(GFXMonitor, QStringLiteral("Stream is no longer in sync, attempting to recover."), 120, y, 4995, rowH);
    SetLabelColour(lbValid, 0, 192, 0);
    SetLabelColour(lbSync, 0, 192, 0);
    SetLabelColour(lbInvalid, 255, 0, 0);
    SetLabelColour(lbResync, 255, 0, 0);
    lbInvalid->hide();
    lbResync->hide();

    // Timers.
    tmrStats.setInterval(100);
    tmrUpdate.setInterval(250);
    // QTimer repeats by default. This one and the two below are meant to fire once per start, so
    // their handlers stop them first.
    tmrLaunch.setInterval(3000);
    TimerStations.setInterval(100);
    TimerListen.setInterval(100);

    // Wiring. Every handler catches its own failures.
    connect(cmdRecord, &controls::CandyButton::Click, this, &FrmQV::cmdRecord_Click);
    connect(cmdSchedule, &controls::CandyButton::Click, this, &FrmQV::cmdSchedule_Click);
    connect(cmdMonitor, &controls::CandyButton::Click, this, &FrmQV::cmdMonitor_Click);
    connect(cmdStations, &controls::CandyButton::Click, this, &FrmQV::cmdStations_Click);
    connect(cmdListen, &controls::CandyButton::Click, this, &FrmQV::cmdListen_Click);
    connect(btShow, &controls::CandyButton::Click, this, &FrmQV::btShow_Click);
    connect(btSave, &QPushButton::clicked, this, &FrmQV::btSave_Click);
    // Checking a box from code acts as a click does.
    connect(ChkHibernate, &QCheckBox::toggled, this, &FrmQV::ChkHibernate_Click);
    // Listening to toggled means that ApplySwitches, which checks the boxes from code, gets the
    // same mutual exclusion as a user's click.
    connect(ChkShutDown, &QCheckBox::toggled, this, &FrmQV::ChkShutDown_Click);
    connect(&tmrStats, &QTimer::timeout, this, &FrmQV::tmrStats_Timer);
    connect(&tmrUpdate, &QTimer::timeout, this, &FrmQV::tmrUpdate_Timer);
    connect(&tmrLaunch, &QTimer::timeout, this, &FrmQV::tmrLaunch_Timer);
    connect(&TimerStations, &QTimer::timeout, this, &FrmQV::TimerStations_Timer);
    connect(&TimerListen, &QTimer::timeout, this, &FrmQV::TimerListen_Timer);
    // The links come from the stream server: OpenUrl opens only web addresses.
    connect(lbStream, &LinkLabel::Click, this,
            [this] { platform::Guarded("FrmQV::lbStream_Click", [&] { modData::OpenUrl(lbStream->Tag); }); });
    connect(lbSong, &LinkLabel::Click, this,
            [this] { platform::Guarded("FrmQV::lbSong_Click", [&] { modData::OpenUrl(lbSong->Tag); }); });

    // The stream client's texts.
    connect(client_, &recorder::StreamClient::cmdRecordCaptionChanged, this,
            [this](const QString& c) { cmdRecord->setCaption(c); });
    connect(client_, &recorder::StreamClient::SetMode, this, &FrmQV::SetMode);
    connect(client_, &recorder::RecordingEngine::lbStreamTextChanged, this, [this](const QString& t) { lbStream->setText(t); });
    connect(client_, &recorder::RecordingEngine::lbStreamToolTipChanged, this,
            [this](const QString& t) { lbStream->setToolTip(platform::PlainToolTip(t)); });
    // Titles can change hundreds of times a second on a fast stream: the song
    // label and the wait sign follow the first changes of each 100 ms at
    // once (one title brings up to three), and show the latest state of the
    // rest when that time is up.
    songLabelTimer_.setSingleShot(true);
    songLabelTimer_.setInterval(100);
    connect(&songLabelTimer_, &QTimer::timeout, this, [this] {
        if (songLabelPending_)
            ShowSongState();
    });
    // The count and the pending flag live in the window, so the three signals connected to this
    // share one budget. With five changes inside 100 ms, the first starts the timer, the first
    // three are shown at once, and the fourth and fifth only set the flag; the timeout then shows
    // the latest state once. The next change after that opens a new period.
    auto songChanged = [this] {
        if (!songLabelTimer_.isActive()) {
            songLabelTimer_.start();
            songLabelShown_ = 0;
        }
        if (songLabelShown_ < 3) {
            ++songLabelShown_;
            ShowSongState();
        } else {
            songLabelPending_ = true;
        }
    };
    connect(client_, &recorder::RecordingEngine::lbSongTextChanged, this, songChanged);
    connect(client_, &recorder::RecordingEngine::lbSongToolTipChanged, this, songChanged);
    connect(client_, &recorder::RecordingEngine::lbGenreTextChanged, this, [this](const QString& t) { lbGenre->setText(t); });
    connect(client_, &recorder::RecordingEngine::lblWaitScanVisibleChanged, this, songChanged);
    // Checking the box sends the value back to the client through SyncInputs. The echo ends at the
    // box, because setChecked emits toggled only when the state really changes.
    connect(client_, &recorder::RecordingEngine::SingleSongChanged, this, [this](bool on) { chkSingleSong->setChecked(on); });
    connect(client_, &recorder::RecordingEngine::HyperlinkAChanged, this, &FrmQV::SetHyperlinkA);
    connect(client_, &recorder::RecordingEngine::HyperlinkBChanged, this, &FrmQV::SetHyperlinkB);
    // Queued: the client finishes its own handling before the window may go.
    connect(client_, &recorder::StreamClient::StreamEnded, this, &FrmQV::StreamEnded, Qt::QueuedConnection);

    // Edits reach a running recording at once (the song filter, one file per
    // song); the record toggle passes them all once more, with the station
    // label, which other windows set without a notice.
    connect(txtStream, &QLineEdit::textChanged, this, &FrmQV::SyncInputs);
    // textChanged also fires for setText, so the default template, the file dialog's choice and
    // the command line's value reach the client by the same path as typing.
    connect(txtSave, &QLineEdit::textChanged, this, &FrmQV::SyncInputs);
    connect(chkSingleSong, &QCheckBox::toggled, this, &FrmQV::SyncInputs);
    connect(txtScanSong, &QLineEdit::textChanged, this, &FrmQV::SyncInputs);
}

// Runs once, after the controls are connected. The default template goes in before the switches
// are read, so a command line without -s keeps it.
void FrmQV::Form_Load()
{
    setWindowTitle(AppTitle);
    MonitorLeft = 6840;
    MonitorShown = false;
    PlaceMonitor();
    if (txtSave->text().isEmpty())
        txtSave->setText(kDefaultTemplate);
    if (CommandMode)
        ApplySwitches();
    tmrStats.start();
}

// Fills the window from CommandArgs and arms the automatic start. The current field values are
// copied into the structure first, so a switch that is absent leaves its field as it was.
void FrmQV::ApplySwitches()
{
    // cmdStations_Click tests this property, so a command-line run cannot bring up the main window
    // from here.
    cmdStations->setEnabledProperty(false);
    // A single character cannot hold a switch. Returning here also leaves tmrLaunch unstarted, so
    // such a run opens the window without recording.
    if (CommandArgs.size() <= 1)
        return;
    RecordingSwitches s;
    s.Save = txtSave->text();
    s.Stream = txtStream->text();
    s.Station = LblStation->text();
    s.SingleSong = chkSingleSong->isChecked();
    s.BreakText[0] = txtBreak[0]->text();
    s.BreakText[1] = txtBreak[1]->text();
    ApplyCommandSwitches(CommandArgs, s);
    txtSave->setText(s.Save);
    txtStream->setText(s.Stream);
    LblStation->setText(s.Station);
    chkSingleSong->setChecked(s.SingleSong);
    txtBreak[0]->setText(s.BreakText[0]);
    txtBreak[1]->setText(s.BreakText[1]);
    // The value is -1 when no limit was chosen, which must not be used as an index; both buttons
    // then stay clear.
    if (s.OptBreak >= 0)
        optBreak[s.OptBreak]->setChecked(true);
    // The order settles a conflict: if both flags are set, checking ChkShutDown afterwards clears
    // ChkHibernate through its handler, and the power-off wins.
    ChkHibernate->setChecked(s.Hibernate);
    ChkShutDown->setChecked(s.ShutDown);
    // Each -m counts as one click, so two of them open the monitor and close it again.
    for (int i = 0; i < s.MonitorToggles; ++i)
        cmdMonitor_Click();
    if (s.Minimised)
        setWindowState(windowState() | Qt::WindowMinimized);
    // Form_Load's default has just been overwritten by s.Save, which may be empty, so the check is
    // made again.
    if (txtSave->text().isEmpty())
        txtSave->setText(kDefaultTemplate);
    // The recording starts from tmrLaunch_Timer three seconds later, when the window is up and the
    // event loop is running.
    tmrLaunch.start();
}

// True unlocks the address, the template and the limits; false locks them. The single-song box,
// the song filter and the two power boxes are left out on purpose of their use: the first two act
// on a running recording, and the power boxes are read only when the limit is reached.
void FrmQV::SetMode(bool State)
{
    txtSave->setEnabled(State);
    txtStream->setEnabled(State);
    txtBreak[0]->setEnabled(State);
    txtBreak[1]->setEnabled(State);
    optBreak[0]->setEnabled(State);
    optBreak[1]->setEnabled(State);
    btSave->setEnabled(State);
}

// Minutes are not carried into hours: 59 gives "0:59", 65 gives "1:05" and 3605 gives "60:05".
// Expects zero or more, since the padding test looks only for values below 10.
QString FrmQV::MakeTime(int32_t Seconds)
{
    const int32_t minutes = Seconds / 60;
    const int32_t rest = Seconds - minutes * 60;
    return QString::number(minutes) + QLatin1Char(':') + (rest < 10 ? QStringLiteral("0") : QString()) + QString::number(rest);
}

namespace {
// Keeps the look of a label and the address it opens in step. Tag is what a click hands to
// OpenUrl, so an empty link must clear it too, or a plain title would still open the previous
// one's address.
void ApplyLink(LinkLabel* l, const QString& Link)
{
    QPalette p = l->palette();
    QFont f = l->font();
    if (!Link.isEmpty()) {
        l->Tag = Link;
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        f.setUnderline(true);
        l->setCursor(Qt::PointingHandCursor);
    } else {
        l->Tag.clear();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0));
        f.setUnderline(false);
        l->unsetCursor();
    }
    l->setPalette(p);
    l->setFont(f);
}
} // namespace

void FrmQV::SetHyperlinkA(const QString& Link) { ApplyLink(lbStream, Link); }
void FrmQV::SetHyperlinkB(const QString& Link) { ApplyLink(lbSong, Link); }

// Sends all five inputs on every call, whichever one changed, so it can be called at any time and
// needs no record of what is out of date.
void FrmQV::SyncInputs()
{
    client_->setStreamText(txtStream->text());
    client_->setSaveTemplate(txtSave->text());
    client_->setStationName(LblStation->text());
    client_->setSingleSong(chkSingleSong->isChecked());
    client_->setScanSong(txtScanSong->text());
}

// Starts a recording or stops the running one; the client decides which. Code that wants only a
// stop must test IsRecording before calling.
void FrmQV::cmdRecord_Click()
{
    platform::Guarded("FrmQV::cmdRecord_Click", [&] {
        // Must come before the toggle, so that a recording that starts now uses the fields as they
        // stand, including a station label changed without a signal.
        SyncInputs();
        client_->cmdRecord_Click();
        // The toggle has cleared the song: shown at once, not after the
        // last title's 100 ms.
        if (songLabelPending_)
            ShowSongState();
    });
}

// The counterpart of ApplySwitches: a scheduled run reads back what is written here. Minimised and
// MonitorToggles keep their defaults, so the present state of the window is not carried over.
QString FrmQV::BuildCommandLine() const
{
    RecordingSwitches s;
    s.Save = txtSave->text();
    s.Stream = txtStream->text();
    s.Station = LblStation->text();
    s.SingleSong = chkSingleSong->isChecked();
    s.Hibernate = ChkHibernate->isChecked();
    s.ShutDown = ChkShutDown->isChecked();
    // The same encoding as RecordingSwitches: 0 for minutes, 1 for megabytes, -1 when neither
    // button is selected.
    s.OptBreak = optBreak[0]->isChecked() ? 0 : optBreak[1]->isChecked() ? 1 : -1;
    s.BreakText[0] = txtBreak[0]->text();
    s.BreakText[1] = txtBreak[1]->text();
    // The leading :: is needed, because inside the class the plain name finds this member and not
    // the free function.
    return ::BuildCommandLine(s);
}

QString FrmQV::BuildTaskName(const QDateTime& now) const { return ::BuildTaskName(LblStation->text(), now); }

// A one-shot task, an hour from now, that starts this program with the
// recording's switches. Once the task exists, each step is skipped on its
// own when it fails.
void FrmQV::cmdSchedule_Click()
{
    const char* const where = "FrmQV::cmdSchedule_Click";
    // Read once, so that the task's name and its start time derive from the same moment. Scheduled
    // at 14:20, the name carries 14-20 while the trigger is set for 15:20.
    const QDateTime now = platform::Clock::Instance().Now();
    QString folder;
    std::shared_ptr<Task> task;
    if (!platform::Guarded(where, [&] {
            folder = platform::ProgramFolder() + QLatin1Char('/');
            const QString name = BuildTaskName(now);
            Schedule schedule;
            task = schedule.CreateTask(name);
        }))
        return;
    // Wraps each step in its own guard, so an exception in one is handled there and the next still
    // runs. Only the creation of the task above ends the handler, since every step needs it.
    auto step = [where](auto&& f) { platform::Guarded(where, f); };
    // The task names the program as "<name>.exe"; the service runs this
    // executable by its full path.
    step([&] { task->setApplicationName(QFileInfo(platform::ExecutablePath()).fileName() + QStringLiteral(".exe")); });
    step([&] { task->setCreator(AppTitle); });
    // The fields are read now; editing the window afterwards does not change the task.
    step([&] { task->setCommandLine(BuildCommandLine()); });
    step([&] { task->setComment(QStringLiteral("Recording from ") + LblStation->text()); });
    step([&] { task->setWorkingDirectory(folder); });
    step([&] { task->setFlags(9219); }); // interactive, delete when done, only when online and logged on
    step([&] {
        const std::shared_ptr<Trigger> t = task->Triggers().Add();
        // The date and the time must both come from this value. At 23:30 the hour crosses
        // midnight, and the start is 00:30 on the next day.
        const QDateTime at = now.addSecs(3600);
        t->setBeginDay(at);
        t->setStartTime(at);
        t->setTriggerType(scheduler::TASK_TIME_TRIGGER_ONCE);
    });
    step([&] { task->SetAccountInfo(scheduler::CurrentAccount(), QString()); });
    // Comes after all the setters, so that what is saved includes the program, the switches and
    // the trigger.
    step([&] { task->Save(); });
    step([&] { task->ShowProperties(this); });
    step([&] {
        if (Dialogs::MsgBox(QStringLiteral("Do you wish open Task Scheduler?"), Dialogs::vbYesNo, AppTitle, this) == Dialogs::vbYes)
            Shell::OpenFolder(scheduler::UnitFolder());
    });
}

// Hibernate and power-off exclude each other, but both may be off. Clearing the other box fires
// its own handler with an unchecked state, which does nothing, so the two cannot call each other
// endlessly.
void FrmQV::ChkHibernate_Click()
{
    if (ChkHibernate->isChecked())
        ChkShutDown->setChecked(false);
}

void FrmQV::ChkShutDown_Click()
{
    if (ChkShutDown->isChecked())
        ChkHibernate->setChecked(false);
}

void FrmQV::btSave_Click()
{
    platform::Guarded("FrmQV::btSave_Click", [&] {
        Dialogs::FileDialogOptions o;
        o.title = QStringLiteral("Stream Save Location");
        o.filter = QStringLiteral("MP3 File (*.mp3)");
        o.fileName = txtSave->text();
        // An empty result means that no file was chosen, and the present template is kept.
        const QString chosen = Dialogs::ShowSave(o, this);
        if (!chosen.isEmpty())
            txtSave->setText(chosen);
    });
}

// The work is done by the timer, outside the button's click handling. Clicking again within 100 ms
// restarts the timer, so a double click still acts once.
void FrmQV::cmdStations_Click()
{
    if (cmdStations->Enabled())
        TimerStations.start();
}

void FrmQV::cmdListen_Click()
{
    if (cmdListen->Enabled())
        TimerListen.start();
}

void FrmQV::TimerStations_Timer()
{
    // Stopped before the work, so that a failure or a slow call cannot let the timer fire again.
    TimerStations.stop();
    platform::Guarded("FrmQV::TimerStations_Timer", [&] {
        // Calling an empty std::function throws, so nothing is done until SetMainWindowShower has
        // supplied one.
        if (MainWindowShower())
            MainWindowShower()();
    });
}

void FrmQV::TimerListen_Timer()
{
    TimerListen.stop();
    platform::Guarded("FrmQV::TimerListen_Timer", [&] {
        // The new window has no parent and no pointer to it is kept, so it does not close with
        // this one. Its address and station are copied from the fields before Play is called;
        // later edits here do not reach it.
        auto* w = new FrmListen();
        w->StreamURL = txtStream->text();
        w->stationName = LblStation->text();
        w->ARow = -1;
        w->show();
        w->Play();
    });
}

// The button does not flip its checked state by itself here: the handler does so, which is why
// ApplySwitches can call it directly and get the effect of a click.
void FrmQV::cmdMonitor_Click()
{
    cmdMonitor->setChecked(!cmdMonitor->Checked());
    MonitorShown = cmdMonitor->Checked();
    PlaceMonitor();
}

// Sizes the window to match MonitorShown and runs the monitor's timer only while its panel can be
// seen. The width is the panels' extent plus a margin of 180 twips: 5235 + 6840 + 180 = 12255 when
// shown, 120 + 6615 + 180 = 6915 when not. At 15 twips to the pixel that is 817 against 461
// pixels.
void FrmQV::PlaceMonitor()
{
    const int height = platform::TwipsToPixelsY(8115);
    if (MonitorShown) {
        GFXMonitor->move(platform::TwipsToPixelsX(MonitorLeft), GFXMonitor->y());
        resize(platform::TwipsToPixelsX(5235 + MonitorLeft + 180), height);
        tmrUpdate.start();
    } else {
        GFXMonitor->move(platform::TwipsToPixelsX(kParkedLeft), GFXMonitor->y());
        resize(platform::TwipsToPixelsX(120 + 6615 + 180), height);
        tmrUpdate.stop();
    }
}

// The caption is the only record of which text is on display, and it names what the next click
// brings: "Show Header" means metadata is showing now. tmrUpdate_Timer compares the same words, so
// they must be changed in all places together. The box itself follows at the next tick, within
// about 250 ms.
void FrmQV::btShow_Click()
{
    btShow->setCaption(btShow->Caption() == QLatin1String("Show Header") ? QStringLiteral("Show Metadata")
                                                                         : QStringLiteral("Show Header"));
}

// Reads the client's present state and not a signal's argument, so one call makes up for any
// number of skipped changes.
void FrmQV::ShowSongState()
{
    songLabelPending_ = false;
    SetTextIfDifferent(lbSong, client_->lbSongText());
    const QString tip = platform::PlainToolTip(client_->lbSongToolTip());
    if (lbSong->toolTip() != tip)
        lbSong->setToolTip(tip);
    const bool wait = client_->lblWaitScanVisible();
    // isHidden tells whether the label itself was hidden, whatever its window's state; isVisible
    // would also be false while the window is not shown. The two sides are equal exactly when the
    // label is in the wrong state.
    if (lblWaitScan->isHidden() == wait)
        lblWaitScan->setVisible(wait);
}

// Ten times a second: refreshes the statistics and enforces the stop limit. The limit is tested
// here, so a recording may run on for up to about one tick after reaching it.
void FrmQV::tmrStats_Timer()
{
    platform::Guarded("FrmQV::tmrStats_Timer", [&] {
        if (songLabelPending_)
            ShowSongState();
        const recorder::IcyFramer& f = client_->Framer();
        const recorder::StopProgress stop = Progress();
        StreamSeconds = stop.Seconds;
        // The bar runs down while its text counts up: at 30 percent of the limit the value is 70
        // and the text reads "30%".
        SetValueIfDifferent(Bar, 100 - stop.Percent);
        const QString percent = QString::number(stop.Percent) + QLatin1Char('%');
        if (Bar->Text() != percent)
            Bar->setText(percent);
        if (IsRecording() && stop.Reached) {
            // AutoStop may close the window, so nothing after it may touch the controls.
            AutoStop();
            return;
        }
        if (f.RecordEnabled) {
            // Switches to megabytes a little before the first full one: 949999 bytes reads 927.73
            // KB and 950000 reads 0.91 MB. The divisors are floating point, so the fraction is
            // kept for Round2.
            const QString size = f.AudioBytes < 950000
                                     ? NumberText(Round2(f.AudioBytes / 1024.0)) + QStringLiteral(" KB")
                                     : NumberText(Round2(f.AudioBytes / 1024.0 / 1024.0)) + QStringLiteral(" MB");
            SetTextIfDifferent(lbStore, size);
        }
        SetTextIfDifferent(lbTime, MakeTime(StreamSeconds));
        SetTextIfDifferent(lbBitrate, QString::number(f.StreamBitrate));
        SetTextIfDifferent(lbPackets, QString::number(f.MetaBlocks));
    });
}

// Both the duration and the limit come from this recording's own counts, so
// an earlier recording in this window cannot stop it.
recorder::StopProgress FrmQV::Progress() const
{
    const recorder::IcyFramer& f = client_->Framer();
    // With neither button selected this is false, so the second field and megabytes apply. The
    // index and the unit must be chosen by the same flag, or a number of minutes would be read as
    // megabytes.
    const bool minutes = optBreak[0]->isChecked();
    return recorder::StopLimit(f.AudioBytes, f.StreamBitrate, txtBreak[minutes ? 0 : 1]->text(),
                               minutes ? recorder::StopUnit::Minutes : recorder::StopUnit::Megabytes);
}

// Call only while recording, as tmrStats_Timer does; otherwise the toggle would start a new
// recording.
void FrmQV::AutoStop()
{
    // Stopping runs the client's signals and could end with the window destroyed. The QPointer
    // turns null in that case, and no member is touched afterwards.
    QPointer<FrmQV> self(this);
    cmdRecord_Click();
    if (self)
        AfterStopByLimit();
}

void FrmQV::StreamEnded(const QString& reason)
{
    // The signal is queued and may arrive after closing has begun; acting on it then could start a
    // power action or report an error for an ordinary close.
    if (closing_)
        return;
    // A stream that ended after its audio had reached the limit (before the
    // next tick could tell) has been stopped by the limit all the same.
    if (Progress().Reached)
        AfterStopByLimit();
    else
        EndCommandRun(reason);
}

void FrmQV::AfterStopByLimit()
{
    // A refused power action (the system says no, or does not answer) is
    // shown, and the window stays so that it can be read; a command-line run
    // reports it on standard error, and a refused power-off still ends it.
    if (ChkShutDown->isChecked()) {
        if (modShutdown::ShutDownWindows(8, true)) {
            close();
            return;
        }
        const QString refused = QStringLiteral("The system refused to shut down.");
        client_->setlbStreamText(refused);
        // Outside CommandMode this returns at once, so the window stays open with the refusal in
        // its stream label.
        EndCommandRun(refused);
    } else if (ChkHibernate->isChecked()) {
        // Unlike a refused power-off, a refused hibernation does not go through EndCommandRun: the
        // window stays open and the exit code is left alone.
        if (!modShutdown::Hibernate(1, true, false)) {
            const QString refused = QStringLiteral("The system refused to hibernate.");
            client_->setlbStreamText(refused);
            if (CommandMode)
                ReportOnStandardError(refused);
        }
    } else if (CommandMode) {
        close();
    }
}

// Refreshes the monitor four times a second, only while its panel is shown. It reads the client's
// counters and changes nothing in the client.
void FrmQV::tmrUpdate_Timer()
{
    const recorder::IcyFramer& f = client_->Framer();
    const recorder::RecordingFiles& files = client_->Files();
    // The counts are doubles. Fixed notation without decimals prints 1500000 in full, where the
    // default format would give 1.5e+06.
    auto bytes = [](double n) { return QString::number(n, 'f', 0) + QStringLiteral(" bytes"); };
    // The texts first; the state labels follow also when a text fails.
    platform::Guarded("FrmQV::tmrUpdate_Timer", [&] {
        const qsizetype buffer = f.RecvBufferSize();
        SetTextIfDifferent(lbBuffer_Current, bytes(double(buffer)));
        SetTextIfDifferent(lbBuffer_Peak, bytes(f.BufferPeak));
        int bufferPct = 0;
        // Before any data has arrived the peak is 0, and the division must be skipped. With 2048
        // bytes waiting and a peak of 8192 the bar stands at 25.
        if (f.BufferPeak > 0)
            bufferPct = std::clamp(platform::CLng(double(buffer) * 100.0 / f.BufferPeak), 0, 100);
        SetValueIfDifferent(Bar_Buffer, bufferPct);
        SetTextIfDifferent(lbPacket_Size, bytes(f.AvgPacket));
        SetTextIfDifferent(lbPacket_Max, bytes(f.MaxPacket));
        SetTextIfDifferent(lbBlock_Writes, QString::number(files.BlockWrites));
        const qsizetype cache = files.CacheSize();
        SetTextIfDifferent(lbDCache, QString::number(cache) + QStringLiteral(" bytes / ") + QString::number(kDiskCacheSize) +
                                         QStringLiteral(" bytes"));
        // A cache of 16000 bytes is a quarter of 64000, so the bar shows 25; the clamp keeps a
        // fuller cache at 100.
        SetValueIfDifferent(Bar_Cache, std::clamp(platform::CLng(double(cache) * 100.0 / kDiskCacheSize), 0, 100));
        SetTextIfDifferent(lbRealBytes, bytes(files.RealBytes));
        SetTextIfDifferent(lbSyncStat, QString::number(f.DiscardedBytes, 'f', 0) + QStringLiteral(" bytes have been discarded in ") +
                                           QString::number(f.ResyncCount) + QStringLiteral(" resyncs. "));
        QString meta = btShow->Caption() == QLatin1String("Show Header") ? f.LastIcyText : f.HeaderText;
        // Like any text box, it shows the text up to its first NUL (the
        // padding of a metadata block).
        const qsizetype nul = meta.indexOf(QChar(0));
        if (nul >= 0)
            meta.truncate(nul);
        // setPlainText moves the cursor to the start and drops any selection, so it is skipped
        // when the box already holds the same text.
        if (txtMeta->toPlainText() != meta)
            txtMeta->setPlainText(meta);
    });
    // Tests the raw metadata, whichever text the box is showing. The labels are swapped only when
    // the state changes, so a steady state costs no redraw.
    const bool corrupt = modData::IsMetadataCorrupt(f.LastIcyText);
    if (corrupt && lbInvalid->isHidden()) {
        lbInvalid->show();
        lbValid->hide();
    } else if (!corrupt && lbValid->isHidden()) {
        lbValid->show();
        lbInvalid->hide();
    }
    // Both labels share one position and follow the same flag, so exactly one of them is shown.
    lbSync->setVisible(!f.ResyncNeeded);
    lbResync->setVisible(f.ResyncNeeded);
}

// A command-line recording that ends or fails by itself (not by its limit)
// ends the program with a failure status and the reason on standard error,
// so a scheduled run never waits for a user who is not there.
void FrmQV::EndCommandRun(const QString& reason)
{
    // A window used by hand stays open after its stream ends. The second test keeps a run that is
    // already closing from reporting a failure.
    if (!CommandMode || closing_)
        return;
    ReportOnStandardError(reason);
    // Must be set before close, because closeEvent queues the end of the program.
    platform::SetExitCode(1);
    close();
}

// The reason may hold text from the server (its status line) or from a
// playlist.
void FrmQV::ReportOnStandardError(const QString& text) { platform::WriteReasonToStandardError(text); }

// Stopping first is essential: the timer repeats, and a second tick would toggle the recording off
// again three seconds after it began.
void FrmQV::tmrLaunch_Timer()
{
    tmrLaunch.stop();
    cmdRecord_Click();
}

void FrmQV::closeEvent(QCloseEvent* event)
{
    // The flag lets this part run once only. It is set before the recording is stopped, so that a
    // StreamEnded caused by that stop finds closing_ true and does nothing.
    if (!closing_) {
        closing_ = true;
        // Without this test, closing an idle window would start a recording.
        if (IsRecording())
            cmdRecord_Click(); // guarded
        tmrStats.stop();
        tmrUpdate.stop();
        tmrLaunch.stop();
    }
    event->accept();
    platform::HostWindow::closeEvent(event);
    // Deferred to the event loop, so that this handler returns before the program ends. The lambda
    // captures nothing, because the window may already be deleted when it runs.
    if (CommandMode)
        QTimer::singleShot(0, [] { modStation::ExitApplication(); });
}
