/*
 * Builds a small box with the window's icon, the application title and a version text. The
 * constructor creates the controls and then calls Form_Load, which fills in the texts and a first
 * picture. cmdAbout sets the window icon only after that, so the event override draws the picture
 * again when the icon changes.
 */
#include "mainwindow/frmabout.h"

#include "app/globals.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "quorvane_version.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Layout, in twips; the icon and the labels sit in the white area.
constexpr controls::TwipsRect kClient{0, 0, 4140, 3060};
constexpr controls::TwipsRect kPicture{240, 840, 3765, 1635};
constexpr controls::TwipsRect kClose{2880, 2580, 1140, 390};
constexpr int kIconPixels = 32;
constexpr uint32_t kTextColour = 0x404040;

void SetTextColour(QLabel* l, uint32_t colour)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, platform::ToQColor(colour));
    l->setPalette(p);
}

// The label starts empty; Form_Load gives it its text and then sizes it in the font set here.
QLabel* AreaLabel(QWidget* parent, const QString& name, const QFont& font, int left, int top)
{
    QLabel* l = dlglayout::Label(parent, name, QString(), left, top);
    l->setFont(font);
    SetTextColour(l, kTextColour);
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : FixedDialog(kClient.width, kClient.height, parent)
{
    setWindowTitle(QStringLiteral("About"));
    setBackColor(0xFFFFFF);
    setFont(fonts::Make(QStringLiteral("Arial"), 8.25));

    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("Picture1"));
    area->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Without this the area would show the dialog's background instead of painting its own palette
    // colour.
    area->setAutoFillBackground(true);
    QPalette white = area->palette();
    white.setColor(QPalette::Window, Qt::white);
    area->setPalette(white);
    controls::PlaceTwips(area, kPicture);
    Picture1 = area;

    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(platform::TwipsToPixelsX(60), platform::TwipsToPixelsY(60), kIconPixels, kIconPixels);
    Label1[0] = AreaLabel(Picture1, QStringLiteral("Label1"), fonts::Make(QStringLiteral("Tahoma"), 14.25, true), 780, 120);
    lblVersion = AreaLabel(Picture1, QStringLiteral("lblVersion"), fonts::Make(QStringLiteral("Tahoma"), 12), 840, 600);

    Command1 = new QPushButton(QStringLiteral("&Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    controls::PlaceTwips(Command1, kClose);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);

    // Comes last because it writes to the labels made above.
    Form_Load();
}

QString frmAbout::VersionText()
{
    // Each arg call fills the lowest marker left, so the order of the calls matters: 2, 0 and 15
    // give "Version: 2.0.15".
    return QStringLiteral("Version: %1.%2.%3").arg(appversion::Major).arg(appversion::Minor).arg(appversion::Revision);
}

void frmAbout::Form_Load()
{
    Label1[0]->setText(AppTitle);
    Label1[0]->adjustSize();
    lblVersion->setText(VersionText());
    lblVersion->adjustSize();
    ShowIcon();
}

// An icon that has only smaller pictures gives a smaller pixmap, and a null icon a null one.
void frmAbout::ShowIcon() { Image1->setPixmap(windowIcon().pixmap(kIconPixels, kIconPixels)); }

void frmAbout::Command1_Click() { accept(); }

bool frmAbout::event(QEvent* event)
{
    // The null test covers an icon change that arrives before the constructor has made Image1.
    if (event->type() == QEvent::WindowIconChange && Image1)
        ShowIcon();
    return FixedDialog::event(event);
}
