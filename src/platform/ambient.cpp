#include "platform/ambient.h"

#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace platform {

QString AmbientHost::AmbientDisplayName(const QWidget* control) const
{
    return control ? control->objectName() : QString();
}

void AmbientHost::ControlPropertyChanged(QWidget*, const QString&) {}

AmbientHost* FindAmbientHost(const QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<AmbientHost*>(w))
            return host;
    return nullptr;
}

bool HasAmbientBackColor(const QWidget* control)
{
    const AmbientHost* host = FindAmbientHost(control);
    return host ? host->HasAmbientBackColor() : true;
}

uint32_t AmbientBackColor(const QWidget* control)
{
    const AmbientHost* host = FindAmbientHost(control);
    return host ? host->AmbientBackColor() : SysColor(COLOR_BTNFACE);
}

QFont AmbientFont(const QWidget* control)
{
    const AmbientHost* host = FindAmbientHost(control);
    return host ? host->AmbientFont() : fonts::DefaultFont();
}

QString AmbientDisplayName(const QWidget* control)
{
    const AmbientHost* host = FindAmbientHost(control);
    return host ? host->AmbientDisplayName(control) : (control ? control->objectName() : QString());
}

bool AmbientUserMode(const QWidget* control)
{
    const AmbientHost* host = FindAmbientHost(control);
    return host ? host->AmbientUserMode() : true;
}

namespace {

// What both window bases do with their background colour and font.
void SetFaceColour(QWidget* window, uint32_t colour)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    window->setPalette(pal);
    window->update();
}

void PaintFace(QWidget* window, QPaintEvent* event, uint32_t colour)
{
    QPainter p(window);
    p.fillRect(event->rect(), ToQColor(colour));
}

// Tells every control whose nearest host is this window.
void NotifyControls(QWidget* window, const AmbientHost* host, const QString& name)
{
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        auto* client = dynamic_cast<AmbientClient*>(w);
        if (client && FindAmbientHost(w) == host) {
            // A control that fails to repaint keeps what it had drawn.
            platform::Guarded("HostWindow::NotifyAmbientChanged", [&] { client->AmbientChanged(name); });
        }
    }
}

} // namespace

HostWindow::HostWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , backColor_(SysColor(COLOR_BTNFACE))
{
    setFont(fonts::DefaultFont());
    SetFaceColour(this, backColor_);
}

void HostWindow::setBackColor(uint32_t colour)
{
    backColor_ = colour;
    SetFaceColour(this, colour);
    NotifyAmbientChanged(QStringLiteral("BackColor"));
}

void HostWindow::NotifyAmbientChanged(const QString& name) { NotifyControls(this, this, name); }

void HostWindow::paintEvent(QPaintEvent* event) { PaintFace(this, event, backColor_); }

void HostWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        NotifyAmbientChanged(QStringLiteral("Font"));
}

HostDialog::HostDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , backColor_(SysColor(COLOR_BTNFACE))
{
    setFont(fonts::DefaultFont());
    SetFaceColour(this, backColor_);
}

void HostDialog::setBackColor(uint32_t colour)
{
    backColor_ = colour;
    SetFaceColour(this, colour);
    NotifyControls(this, this, QStringLiteral("BackColor"));
}

void HostDialog::paintEvent(QPaintEvent* event) { PaintFace(this, event, backColor_); }

void HostDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        NotifyControls(this, this, QStringLiteral("Font"));
}

} // namespace platform
