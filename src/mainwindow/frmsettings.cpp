/*
 * Edits one command text, kept in the global TrimMP3Tool and in the setting of that name. Each
 * showing by the program copies the global into the box; OK copies the box back, saves it and
 * accepts, while Cancel and Esc just reject. The Default button saves at once, so a later Cancel
 * does not take that back.
 */
#include "mainwindow/frmsettings.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>

namespace {

// Layout, in twips; the label, the text box and "Default" sit in the panel.
constexpr controls::TwipsRect kClient{0, 0, 8400, 4575};
constexpr controls::TwipsRect kFrame{120, 120, 8175, 3795};
constexpr controls::TwipsRect kText{120, 480, 6555, 375};
constexpr controls::TwipsRect kDefault{6840, 480, 915, 315};
constexpr controls::TwipsRect kOk{5640, 4020, 1215, 435};
constexpr controls::TwipsRect kCancel{6960, 4020, 1215, 435};

} // namespace

FrmSettings::FrmSettings(QWidget* parent) : FixedDialog(kClient.width, kClient.height, parent)
{
    setWindowTitle(QStringLiteral("Settings"));
    setBackColor(0xE0E0E0);

    GFXFrameX1 = dlglayout::Frame(this, QStringLiteral("GFXFrameX1"), kFrame);
    Label1 = dlglayout::Label(GFXFrameX1, QStringLiteral("Label1"), QStringLiteral("Trim MP3 Tool Command"), 180, 240);
    txtTrimMP3 = new QLineEdit(GFXFrameX1);
    txtTrimMP3->setObjectName(QStringLiteral("txtTrimMP3"));
    controls::PlaceTwips(txtTrimMP3, kText);
    cmdSearch = dlglayout::Button(GFXFrameX1, QStringLiteral("cmdSearch"), QStringLiteral("Default"), kDefault);
    cmdSearch->setToolTip(QStringLiteral("Restore the default"));
    cmdOk = dlglayout::Button(this, QStringLiteral("cmdOk"), QStringLiteral("  &OK"), kOk);
    cmdCancel = dlglayout::Button(this, QStringLiteral("cmdCancel"), QStringLiteral(" &Cancel"), kCancel);

    // The two handlers that save run through Guarded under their own names; Cancel only rejects
    // and is connected directly.
    connect(cmdSearch, &controls::CandyButton::Click, this,
            [this] { platform::Guarded("FrmSettings::cmdSearch_Click", [&] { cmdSearch_Click(); }); });
    connect(cmdOk, &controls::CandyButton::Click, this,
            [this] { platform::Guarded("FrmSettings::cmdOk_Click", [&] { cmdOk_Click(); }); });
    connect(cmdCancel, &controls::CandyButton::Click, this, &FrmSettings::cmdCancel_Click);
}

void FrmSettings::Form_Load() { txtTrimMP3->setText(TrimMP3Tool); }

void FrmSettings::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Loading then would overwrite what the user has typed.
    if (!event->spontaneous())
        Form_Load();
}

void FrmSettings::cmdSearch_Click()
{
    TrimMP3Tool.clear();
    txtTrimMP3->setText(modStation::DefaultTrimTool());
    // Reads the text back from the box, so the setting holds just what the user sees.
    SaveConfig(QStringLiteral("TrimMP3Tool"), txtTrimMP3->text());
}

void FrmSettings::cmdOk_Click() { SaveAndClose(); }

void FrmSettings::SaveAndClose()
{
    // An empty box is stored as an empty command. Closing comes last: an exception from the save
    // would skip accept and leave the dialog open.
    TrimMP3Tool = txtTrimMP3->text();
    SaveConfig(QStringLiteral("TrimMP3Tool"), TrimMP3Tool);
    accept();
}

void FrmSettings::cmdCancel_Click() { reject(); }

void FrmSettings::EscapeReleased() { reject(); }

FrmSettings& FrmSettingsInstance()
{
    // The QPointer becomes null if the dialog is ever deleted, so the next call creates a new one
    // instead of returning a dangling reference.
    static QPointer<FrmSettings> instance;
    if (!instance)
        instance = new FrmSettings();
    return *instance;
}
