/*
 * Lets a control ask for the colour, font, name and mode of its surroundings, and tells controls
 * when the colour or font changes. The free functions climb the parent chain to the nearest
 * AmbientHost and use a fixed default when there is none. In the other direction a HostWindow
 * sends its controls only the name of the changed property, so the new value has to be in place
 * before the notice goes out.
 */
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
    // The search starts at the parent, so a host nested in another finds the outer host, not
    // itself. A null control gives null, which sends the Ambient functions to their defaults.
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

HostWindow::HostWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , backColor_(SysColor(COLOR_BTNFACE))
{
    setFont(fonts::DefaultFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(backColor_));
    setPalette(pal);
}

void HostWindow::setBackColor(uint32_t colour)
{
    backColor_ = colour;
    QPalette pal = palette();
    // Child widgets inherit this palette; the window's own area is filled from backColor_ in
    // paintEvent.
    pal.setColor(QPalette::Window, ToQColor(colour));
    setPalette(pal);
    update();
    NotifyAmbientChanged(QStringLiteral("BackColor"));
}

void HostWindow::NotifyAmbientChanged(const QString& name)
{
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        auto* client = dynamic_cast<AmbientClient*>(w);
        // findChildren also descends into nested hosts, so this test leaves their controls to
        // them.
        if (client && FindAmbientHost(w) == this) {
            // A control that fails to repaint keeps what it had drawn.
            platform::Guarded("HostWindow::NotifyAmbientChanged", [&] { client->AmbientChanged(name); });
        }
    }
}

void HostWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), ToQColor(backColor_));
}

void HostWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        NotifyAmbientChanged(QStringLiteral("Font"));
}

} // namespace platform
