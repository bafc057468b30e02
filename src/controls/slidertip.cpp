/*
 * Keeps one shared tip window behind a file-level guarded pointer: EnsureSliderTip creates it on
 * demand, ucSliderTipInstance only looks it up, and CloseSliderTip destroys it. The window draws
 * its frame on its surface at construction and again after a resize, while a child label carries
 * the text. The label starts with zero width, so the code that sets its text must also size it.
 */
#include "controls/slidertip.h"

#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

namespace controls {

namespace {
QPointer<ucSliderTip> g_tip;
}

ucSliderTip::ucSliderTip()
    : DrawnControl(nullptr)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    SetSurfaceColour(0x000000);
    setFont(WindowFont());

    m_lblTip = new QLabel(this);
    m_lblTip->setTextFormat(Qt::PlainText);
    m_lblTip->setFont(LabelFont());
    m_lblTip->setAutoFillBackground(false);
    m_lblTip->setAttribute(Qt::WA_TranslucentBackground);
    m_lblTip->setContentsMargins(0, 0, 0, 0);
    m_lblTip->setMargin(0);
    m_lblTip->setIndent(0);
    QPalette p = m_lblTip->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_lblTip->setPalette(p);
    m_lblTip->setGeometry(2, 1, 0, gfx::TextHeight(LabelFont()));
    DrawFrame();
}

ucSliderTip::~ucSliderTip() = default;

QFont ucSliderTip::WindowFont() { return fonts::Make(QStringLiteral("Tahoma"), 8.25); }

QFont ucSliderTip::LabelFont() { return fonts::Make(QStringLiteral("Tahoma"), 8.25, true); }

void ucSliderTip::DrawFrame()
{
    ClearSurface();
    gfx::Surface& s = Surface();
    const int w = width();
    const int h = height();
    const uint32_t light = platform::SysColor(platform::COLOR_BTNHIGHLIGHT);
    const uint32_t dark = platform::SysColor(platform::COLOR_3DDKSHADOW);
    s.Line(0, 0, w, 0, light);
    s.Line(0, 0, 0, h, light);
    // The dark edges are drawn last, so they win the top right and bottom left corners, where they
    // meet the light ones.
    s.Line(w - 1, 0, w - 1, h, dark);
    s.Line(0, h - 1, w, h - 1, dark);
    update();
}

void ucSliderTip::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    platform::Guarded("ucSliderTip::resizeEvent", [&] { DrawFrame(); });
}

ucSliderTip* ucSliderTipInstance() { return g_tip.data(); }

ucSliderTip* EnsureSliderTip()
{
    if (!g_tip)
        g_tip = new ucSliderTip();
    return g_tip.data();
}

void CloseSliderTip()
{
    try {
        if (g_tip) {
            ucSliderTip* tip = g_tip.data();
            // The window has no parent, so it is deleted here. Clearing the pointer first makes
            // ucSliderTipInstance return null to code that runs during the hide or the
            // destruction.
            g_tip.clear();
            tip->hide();
            delete tip;
        }
    } catch (...) {
        platform::ReportSwallowed("controls::CloseSliderTip");
    }
}

} // namespace controls
