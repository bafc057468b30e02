#include "controls/picbutton.h"
#include "platform/inputcodes.h"

#include "platform/guard.h"
#include "platform/text.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

namespace controls {

QKPicButton::QKPicButton(QWidget* parent)
    : DrawnControl(parent)
    , m_twipsX(platform::TwipsPerPixelX())
    , m_twipsY(platform::TwipsPerPixelY())
{
    // Without tracking, Qt sends moves only while a button is held, and the hot picture would not
    // appear on hover.
    setMouseTracking(true);
    SetWindowMaskPicture(gfx::Picture());
    SetWindowBackStyle(1);
    SetWindowMaskColor(0xC0C0C0);
    FitToUpPicture();
}

QKPicButton::~QKPicButton() = default;

// ---- the window's display attributes ----

void QKPicButton::ShowImage(const gfx::Picture& picture)
{
    // The shown picture doubles as the mask, so a transparent button's outline follows its state.
    // This replaces a mask set earlier through SetWindowMaskPicture.
    m_winPicture = picture;
    m_winMaskPicture = picture;
    DrawWindow();
    UpdateWindowShape();
}

void QKPicButton::SetWindowBackStyle(int32_t style)
{
    m_winBackStyle = style;
    UpdateWindowShape();
}

void QKPicButton::SetWindowMaskColor(uint32_t colour)
{
    m_winMaskColor = colour;
    UpdateWindowShape();
}

void QKPicButton::SetWindowMaskPicture(const gfx::Picture& picture)
{
    m_winMaskPicture = picture;
    UpdateWindowShape();
}

void QKPicButton::DrawWindow()
{
    ClearSurface();
    if (!m_winPicture.IsNone())
        Surface().DrawPicture(0, 0, m_winPicture);
    update();
}

void QKPicButton::UpdateWindowShape()
{
    if (m_winBackStyle != 0) {
        // With any non-zero style the window is its full rectangle again, and the mask picture and
        // colour have no effect.
        RemoveShape();
        return;
    }
    // Transparent: only the mask picture's pixels that differ from the mask
    // colour are drawn and hit.
    const QImage& mask = m_winMaskPicture.Image();
    // Both sides of the comparison are cut to 24 bits, so a byte above the colour cannot make
    // equal colours differ.
    const uint32_t key = platform::TranslateColor(m_winMaskColor) & 0xFFFFFF;
    const int w = m_winMaskPicture.PixelWidth();
    const int h = m_winMaskPicture.PixelHeight();
    SetShape(gfx::Region::FromTest(0, 0, w, h, [&](int x, int y) {
        const QRgb px = mask.pixel(x, y);
        if (qAlpha(px) == 0)
            return false;
        return (gfx::FromQRgb(px) & 0xFFFFFF) != key;
    }));
}

// ---- helpers ----

void QKPicButton::ShowRestPicture() { ShowImage(m_Value != 0 ? imDown : imUp); }

void QKPicButton::ReleaseCapture() { m_capture = false; }

void QKPicButton::FitToUpPicture()
{
    const QSize size(imUp.PixelWidth(), imUp.PixelHeight());
    setFixedSize(size);
}

bool QKPicButton::InsideTwips(double x, double y) const
{
    // At 15 twips per pixel a 32 pixel wide button gives w = 480: x of 0 or 480 is outside, 15 and
    // 465 are inside.
    const double w = double(width()) * m_twipsX;
    const double h = double(height()) * m_twipsY;
    return x > 0 && x < w && y > 0 && y < h;
}

bool QKPicButton::InsidePixels(double x, double y) const
{
    return InsideTwips(x * m_twipsX, y * m_twipsY);
}

void QKPicButton::EventArgs(const QMouseEvent* event, short button, short& b, short& shift, float& x,
                            float& y) const
{
    // Fills the caller's variables, which are then passed to the signals by reference, so the
    // caller must read them again after the emit.
    b = button;
    shift = platform::ShiftState(event->modifiers());
    x = float(event->position().x() * m_twipsX);
    y = float(event->position().y() * m_twipsY);
}

// ---- properties ----

void QKPicButton::setEnabledProperty(bool value)
{
    m_Enabled = value;
    NotifyPropertyChanged(QStringLiteral("Enabled"));
    if (value) {
        if (m_Value == 0)
            ShowImage(imUp);
        else if (m_Value == 1)
            ShowImage(imDown);
    } else {
        ShowImage(imDis);
        ReleaseCapture();
    }
}

void QKPicButton::setImageDown(const gfx::Picture& picture)
{
    m_ImageDown = picture;
    NotifyPropertyChanged(QStringLiteral("ImageDown"));
    // The window keeps its present picture; the new one appears when a later state change shows
    // imDown. The hot and disabled setters work the same way.
    imDown = picture;
}

void QKPicButton::setImageHot(const gfx::Picture& picture)
{
    m_ImageHot = picture;
    NotifyPropertyChanged(QStringLiteral("ImageHot"));
    imHot = picture;
}

void QKPicButton::setImageDisabled(const gfx::Picture& picture)
{
    m_ImageDisabled = picture;
    NotifyPropertyChanged(QStringLiteral("ImageDisabled"));
    imDis = picture;
}

void QKPicButton::setStyle(int32_t value)
{
    m_Style = value;
    NotifyPropertyChanged(QStringLiteral("Style"));
    // A change of style also drops a toggled state: the up picture is shown and Value goes back to
    // 0 without a notice for Value.
    ShowImage(imUp);
    m_Value = 0;
}

void QKPicButton::setValue(int32_t value)
{
    m_Value = value;
    NotifyPropertyChanged(QStringLiteral("Value"));
    // Other values are stored but leave the picture alone. No Click is raised, so code that
    // follows clicks does not hear of this change.
    if (value == 1)
        ShowImage(imDown);
    else if (value == 0)
        ShowImage(imUp);
    update();
}

void QKPicButton::setImageUp(const gfx::Picture& picture)
{
    m_ImageUp = picture;
    NotifyPropertyChanged(QStringLiteral("ImageUp"));
    imUp = picture;
    // The shape is removed while picture and size change, so the old outline cannot clip the new
    // picture. The last line puts the stored style back, which builds the shape from the new
    // picture.
    SetWindowBackStyle(1);
    ShowImage(imUp);
    // Pending events run here, so other code may call into this control before the new size is
    // set.
    QCoreApplication::processEvents();
    FitToUpPicture();
    SetWindowBackStyle(m_BackStyle);
}

void QKPicButton::setMaskColor(uint32_t colour)
{
    m_MaskColor = colour;
    NotifyPropertyChanged(QStringLiteral("MaskColor"));
    SetWindowMaskColor(colour);
    // The mask becomes the up picture, whatever is shown, until the next ShowImage replaces it.
    SetWindowMaskPicture(imUp);
}

void QKPicButton::setBackStyle(int32_t value)
{
    m_BackStyle = value;
    NotifyPropertyChanged(QStringLiteral("BackStyle"));
    SetWindowBackStyle(value);
    // Each of these three calls rebuilds the shape; it is final after the last one, when style,
    // mask and colour all match the properties.
    SetWindowMaskPicture(m_winPicture);
    SetWindowMaskColor(m_MaskColor);
}

void QKPicButton::ReadProperties(const platform::PropertyBag& bag)
{
    // The fields are set directly, so loading raises no notices. Missing keys take the defaults
    // given here, which must stay equal to those in WriteProperties.
    m_Enabled = bag.ReadBool(QStringLiteral("Enabled"), true);
    m_ImageDown = bag.ReadPicture(QStringLiteral("ImageDown"));
    m_ImageHot = bag.ReadPicture(QStringLiteral("ImageHot"));
    m_ImageDisabled = bag.ReadPicture(QStringLiteral("ImageDisabled"));
    m_Style = bag.ReadLong(QStringLiteral("Style"), 0);
    m_Value = bag.ReadLong(QStringLiteral("Value"), 0);
    m_ImageUp = bag.ReadPicture(QStringLiteral("ImageUp"));
    m_MaskColor = bag.ReadColor(QStringLiteral("MaskColor"), 0xC0C0C0);
    m_BackStyle = bag.ReadLong(QStringLiteral("BackStyle"), 1);

    SetWindowBackStyle(m_BackStyle);
    SetWindowMaskColor(m_MaskColor);
    // The holders must be filled before the calls below, which size the window from imUp and show
    // a picture from a holder.
    imUp = m_ImageUp;
    imDown = m_ImageDown;
    imHot = m_ImageHot;
    imDis = m_ImageDisabled;
    FitToUpPicture();
    if (m_Enabled) {
        if (m_Value == 1)
            ShowImage(imDown);
        else if (m_Value == 0)
            ShowImage(imUp);
    } else {
        ShowImage(imDis);
    }
}

void QKPicButton::WriteProperties(platform::PropertyBag& bag) const
{
    bag.WriteBool(QStringLiteral("Enabled"), m_Enabled, true);
    bag.WritePicture(QStringLiteral("ImageDown"), m_ImageDown, gfx::Picture());
    bag.WritePicture(QStringLiteral("ImageHot"), m_ImageHot, gfx::Picture());
    bag.WritePicture(QStringLiteral("ImageDisabled"), m_ImageDisabled, gfx::Picture());
    bag.WritePicture(QStringLiteral("ImageUp"), m_ImageUp, gfx::Picture());
    bag.WriteLong(QStringLiteral("Style"), m_Style, 0);
    bag.WriteLong(QStringLiteral("Value"), m_Value, 0);
    bag.WriteColor(QStringLiteral("MaskColor"), m_MaskColor, 0xC0C0C0);
    bag.WriteLong(QStringLiteral("BackStyle"), m_BackStyle, 1);
}

// ---- mouse ----

void QKPicButton::mousePressEvent(QMouseEvent* event)
{
    try {
        if (event->button() == Qt::LeftButton)
            m_clickPending = true;
        if (!m_Enabled)
            return;
        short b, s;
        float x, y;
        EventArgs(event, platform::MouseButtonState(event->button()), b, s, x, y);
        emit MouseDown(b, s, x, y);
        if (b == 1)
            ShowImage(m_Value != 0 ? imHot : imDown);
        update();
    } catch (...) {
        platform::ReportSwallowed("QKPicButton::mousePressEvent");
    }
}

void QKPicButton::mouseMoveEvent(QMouseEvent* event)
{
    try {
        if (!m_Enabled)
            return;
        short b, s;
        float x, y;
        EventArgs(event, platform::MouseButtonState(event->buttons()), b, s, x, y);
        emit MouseMove(b, s, x, y);
        const QPointF at = event->position();
        const bool inside = InsidePixels(std::floor(at.x()), std::floor(at.y()));
        if (b == 1) {
            QWidget* grabber = QWidget::mouseGrabber();
            if (grabber && grabber != this) {
                ShowImage(m_Value != 0 ? imDown : imUp);
            } else {
                m_capture = true;
                if (inside)
                    ShowImage(m_Value != 0 ? imHot : imDown);
                else
                    ShowRestPicture();
            }
        } else if (b == 0) {
            m_capture = true;
            if (inside) {
                if (m_Value == 0)
                    ShowImage(imHot);
            } else {
                ReleaseCapture();
                ShowRestPicture();
            }
        }
        update();
    } catch (...) {
        platform::ReportSwallowed("QKPicButton::mouseMoveEvent");
    }
}

void QKPicButton::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        const bool left = event->button() == Qt::LeftButton;
        const bool pressedHere = left && m_clickPending;
        if (left)
            m_clickPending = false;
        bool toggled = false;
        if (m_Enabled) {
            short b, s;
            float x, y;
            EventArgs(event, platform::MouseButtonState(event->button()), b, s, x, y);
            emit MouseUp(b, s, x, y);
            if (b == 1) {
                if (InsideTwips(x, y)) {
                    if (m_Style == 1) {
                        m_Value = m_Value == 1 ? 0 : 1;
                        toggled = true;
                        ShowImage(m_Value == 0 ? imHot : imDown);
                    } else {
                        ShowImage(imHot);
                    }
                } else {
                    ShowRestPicture();
                }
            }
            ReleaseCapture();
        }
        update();
        // A click is a left press and release on the window; a release that
        // toggled the button always ends in a click, so whoever follows the
        // clicks knows every change of Value.
        if (toggled || (pressedHere && rect().contains(event->position().toPoint())))
            emit Click();
    } catch (...) {
        platform::ReportSwallowed("QKPicButton::mouseReleaseEvent");
    }
}

void QKPicButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    try {
        // The second press of a double click is no press of its own: its
        // release only counts as a click when it toggles the button.
        if (event->button() == Qt::LeftButton) {
            m_clickPending = false;
            emit DblClick();
        }
    } catch (...) {
        platform::ReportSwallowed("QKPicButton::mouseDoubleClickEvent");
    }
}

void QKPicButton::leaveEvent(QEvent* event)
{
    DrawnControl::leaveEvent(event);
    try {
        // The pointer left without a button held: what a move outside does.
        if (m_Enabled && m_capture && QApplication::mouseButtons() == Qt::NoButton) {
            ReleaseCapture();
            ShowRestPicture();
        }
    } catch (...) {
        platform::ReportSwallowed("QKPicButton::leaveEvent");
    }
}

void QKPicButton::hideEvent(QHideEvent* event)
{
    DrawnControl::hideEvent(event);
    // A hidden window may not receive the release, so a press must not stay pending and turn a
    // later release into a click.
    m_clickPending = false;
    if (m_capture) {
        ReleaseCapture();
        if (m_Enabled)
            ShowRestPicture();
    }
}

void QKPicButton::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    platform::Guarded("QKPicButton::resizeEvent", [&] { DrawWindow(); });
}

} // namespace controls
