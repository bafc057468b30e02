/*
 * Turns a press and release of Esc inside one dialog into a single call of EscapeReleased, and
 * places the dialog and its controls from measures in twips. The constructor fixes the size; each
 * showing resets the Esc state, hooks the event filter onto the dialog and its present child
 * widgets and centres the window. The flag escapeDown_ links a press to its release.
 */
#include "mainwindow/fixeddialog.h"

#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

FixedDialog::FixedDialog(int clientWidthTwips, int clientHeightTwips, QWidget* parent)
    : platform::HostDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    setFixedSize(platform::TwipsToPixelsX(clientWidthTwips), platform::TwipsToPixelsY(clientHeightTwips));
}

void FixedDialog::keyPressEvent(QKeyEvent* event)
{
    // A dialog acts on Esc's release, not (as QDialog would) on its press.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool FixedDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A drop-down list's popup is a window of its own: its Esc closes the
    // list, not the dialog.
    if (key->key() != Qt::Key_Escape || key->isAutoRepeat() || !widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    // The press is only noted and still passed on, so a control that uses Esc itself gets it.
    if (type == QEvent::KeyPress) {
        escapeDown_ = true;
        return QDialog::eventFilter(watched, event);
    }
    // A release without a noted press belongs to a press made elsewhere, such as one that closed a
    // drop-down list, and must not count for the dialog.
    if (!escapeDown_)
        return QDialog::eventFilter(watched, event);
    // Cleared before the handler runs, so one press can't serve two releases.
    escapeDown_ = false;
    platform::Guarded("FixedDialog::EscapeReleased", [&] { EscapeReleased(); });
    return true;
}

void FixedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    escapeDown_ = false;
    // Installing the same filter again doesn't make events arrive twice. Widgets added later are
    // not watched until the next showing.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Each showing loads the dialog afresh, centred again.
    if (event->spontaneous() || !screen())
        return;
    // For example, a 300 x 200 dialog on a 1920 x 1040 area at the origin goes to 810, 420.
    QRect r = rect();
    r.moveCenter(screen()->availableGeometry().center());
    move(r.topLeft());
}

namespace dlglayout {

controls::CandyButton* Button(QWidget* parent, const QString& name, const QString& caption, const controls::TwipsRect& at)
{
    return controls::PlaceCandyButton(
        parent, name, controls::CandyButton::WindowButtonProperties(caption, 7, fonts::Make(QStringLiteral("Tahoma"), 9)),
        at);
}

controls::GFXFrameX* Frame(QWidget* parent, const QString& name, const controls::TwipsRect& at)
{
    return controls::PlaceFramePanel(parent, name,
                                     platform::PropertyBag{
                                         {QStringLiteral("FrameStyle"), 0},
                                         {QStringLiteral("FillColour"), 0xFFFFFFu},
                                         {QStringLiteral("BorderColour"), 0xD06720u},
                                     },
                                     at);
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    // Measures the text in the label's present font; a caller that changes either afterwards must
    // call it again, as frmAbout::Form_Load does.
    l->adjustSize();
    l->move(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top));
    return l;
}

} // namespace dlglayout
