/*
 * Offers two themes and a list of skin files and leaves the choice in public fields for the
 * caller. Form_Load, called by the constructor, reads the stored theme and the program folder. OK
 * and a double click both go through AcceptChoice, which saves the theme and reads the list before
 * it accepts; Esc sets WasCancel and rejects. The chosen skin file is not saved here.
 */
#include "mainwindow/frmskin2.h"

#include "app/globals.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>

namespace {

// Layout, in twips; the label and the theme list sit in the panel.
constexpr controls::TwipsRect kClient{0, 0, 5670, 5235};
constexpr controls::TwipsRect kFrame{120, 120, 5535, 1035};
constexpr controls::TwipsRect kTheme{1620, 300, 3675, 315};
constexpr controls::TwipsRect kList{120, 1200, 5415, 3375};
constexpr controls::TwipsRect kOk{4260, 4680, 1215, 435};

const QString kNoSkin = QStringLiteral("{no skin}");

} // namespace

FrmSkin2::FrmSkin2(QWidget* parent) : FixedDialog(kClient.width, kClient.height, parent)
{
    setBackColor(0xE0E0E0);

    GFXFrameX1 = dlglayout::Frame(this, QStringLiteral("GFXFrameX1"), kFrame);
    Label1 = dlglayout::Label(GFXFrameX1, QStringLiteral("Label1"), QStringLiteral("Theme :"), 180, 340);
    cmbTheme = new QComboBox(GFXFrameX1);
    cmbTheme->setObjectName(QStringLiteral("cmbTheme"));
    controls::PlaceTwips(cmbTheme, kTheme);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QPalette white = List1->palette();
    white.setColor(QPalette::Base, Qt::white);
    List1->setPalette(white);
    controls::PlaceTwips(List1, kList);
    cmdOk = dlglayout::Button(this, QStringLiteral("cmdOk"), QStringLiteral("  &OK"), kOk);

    connect(cmdOk, &controls::CandyButton::Click, this,
            [this] { platform::Guarded("FrmSkin2::cmdOk_Click", [&] { cmdOk_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this] { platform::Guarded("FrmSkin2::List1_DblClick", [&] { List1_DblClick(); }); });

    Form_Load();
}

void FrmSkin2::Form_Load()
{
    cmbTheme->clear();
    // An entry's position is the theme number that gets saved, so reordering these lines would
    // change the meaning of stored settings.
    cmbTheme->addItem(QStringLiteral("Pale Blue"));
    cmbTheme->addItem(QStringLiteral("Black Night"));
    // The stored theme's leading number, rounded; anything but an entry's
    // index (also a number too large for a theme) means the first entry.
    const double stored = platform::RoundHalfEven(platform::Val(GetConfig(QStringLiteral("Theme"), QStringLiteral("0"))));
    // The comparison is made on the double, because casting one that doesn't fit int32_t is
    // undefined. A stored "1" selects Black Night, while "7" falls back to 0.
    Theme = (stored == 0 || stored == 1) ? int32_t(stored) : 0;
    cmbTheme->setCurrentIndex(Theme);
    SkinFileSelected.clear();
    FillSkinList();
}

void FrmSkin2::FillSkinList()
{
    List1->clear();
    List1->addItem(kNoSkin);
    // Selected from the start, so OK without touching the list means no skin.
    List1->setCurrentRow(0);
    const QStringList files = QDir(platform::ProgramFolder())
                                  .entryList({QStringLiteral("*.urf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    List1->addItems(files);
}

void FrmSkin2::cmdOk_Click() { AcceptChoice(); }

void FrmSkin2::List1_DblClick() { AcceptChoice(); }

void FrmSkin2::AcceptChoice()
{
    Theme = cmbTheme->currentIndex();
    SaveConfig(QStringLiteral("Theme"), QString::number(Theme));
    ReadSelection();
    accept();
}

void FrmSkin2::ReadSelection()
{
    // Row 0 exists whenever the list has been filled, since FillSkinList adds the no-skin entry
    // ahead of the files.
    if (List1->item(0)->isSelected()) {
        SkinFileSelected.clear();
        return;
    }
    // Starts at 1 because row 0 is handled above. If no row is selected, SkinFileSelected keeps
    // the empty value from Form_Load.
    for (int i = 1; i < List1->count(); ++i) {
        if (List1->item(i)->isSelected()) {
            SkinFileSelected = List1->item(i)->text();
            return;
        }
    }
}

void FrmSkin2::EscapeReleased() { CloseOnEscape(); }

void FrmSkin2::CloseOnEscape()
{
    // The results are set before reject, because the caller reads them once the modal run ends.
    WasCancel = true;
    SkinFileSelected.clear();
    reject();
}
