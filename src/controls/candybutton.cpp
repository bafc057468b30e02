/*
 * Draws a push button in one of nine looks (styles 0 to 8) and turns mouse, keyboard, focus and
 * hide events into paint states and signals. Setters store a value and announce it, and most then
 * repaint. Event handlers choose a state and hand it to PaintState, which clears the surface,
 * paints the look, then lays picture and caption over it. Nothing is drawn until InitProperties or
 * ReadProperties has raised m_Ready. The glass and pill looks read m_Radius and m_InnerRgn, so
 * ApplyShape has to run before them whenever size or style changes. Slots may delete the button,
 * so handlers that go on after a signal check a QPointer first.
 */
#include "controls/candybutton.h"
#include "platform/inputcodes.h"

#include "platform/dialogs.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <syslog.h>

using platform::RGB;
using platform::RoundHalfEven;

namespace controls {

namespace {

// Serves both as the caption default for stored properties and as the prefix of error reports, so
// a new value here also changes what a bag without a Caption loads as.
const QString kTypeName = QStringLiteral("CandyButton");

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. std::lround would give 3 for the
// first and move some gradient steps and positions by one.
int Round(double v) { return int(RoundHalfEven(v)); }

// Colour schemes 1 to 6: up, hover, down, bright.
const uint32_t kSchemes[6][4] = {
    {0xD06720, 0xE99950, 0xA06710, 0xFFEDB0},
    {0xD09060, 0xE06000, 0xA98050, 0xFFFAFA},
    {0x800000, 0xA00000, 0xF00000, 0xFF0000},
    {0x000080, 0x0000A0, 0x0000F0, 0x0000FF},
    {0x008000, 0x00A000, 0x00C000, 0x00FF00},
    {0x008080, 0x00A0A0, 0x00C0C0, 0x00FFFF},
};

// Signed channels, so Grad can subtract a lighter tone from a darker one without wrapping.
struct Tone {
    int r, g, b;
};

// Step i of a gradient from a to z over n steps, each channel rounded
// half to even; n must not be 0.
uint32_t Grad(Tone a, Tone z, int n, int i)
{
    // The difference is made a double before the division, so nothing is truncated early: from 236
    // to 214, step 1 of 3 is 228.67 and rounds to 229.
    auto ch = [&](int p, int q) { return Round(p + double(q - p) * i / n); };
    return RGB(ch(a.r, z.r), ch(a.g, z.g), ch(a.b, z.b));
}

uint32_t Rgb(Tone t) { return RGB(t.r, t.g, t.b); }

} // namespace

// The keys are those ReadProperties looks up; the ones left out, such as Enabled and ForeColor,
// take the defaults given there. Up and down share one colour, so on the glass looks a press shows
// mainly as the one-pixel shift of the caption.
platform::PropertyBag CandyButton::WindowButtonProperties(const QString& caption, int32_t style, const QFont& font)
{
    // The u suffix keeps the colours unsigned; without it these literals would be plain int.
    return platform::PropertyBag{
        {QStringLiteral("Caption"), caption},
        {QStringLiteral("Style"), style},
        {QStringLiteral("Font"), font},
        {QStringLiteral("ColorButtonUp"), 0xE99950u},
        {QStringLiteral("ColorButtonHover"), 0xFFC090u},
        {QStringLiteral("ColorButtonDown"), 0xE99950u},
        {QStringLiteral("ColorBright"), 0xFFEDB0u},
        {QStringLiteral("BorderBrightness"), 0},
        {QStringLiteral("DisplayHand"), false},
        {QStringLiteral("ColorScheme"), 0},
        {QStringLiteral("Checked"), false},
    };
}

namespace {

// The key-state flags a mouse message carries.
int KeyFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    // Left button with Shift gives 0x1 | 0x4 = 5. HoverAfterMove compares the result with exactly
    // 1, so a drag with a modifier held does not count as a plain left drag there.
    return (b & Qt::LeftButton ? 0x1 : 0) | (b & Qt::RightButton ? 0x2 : 0) | (m & Qt::ShiftModifier ? 0x4 : 0)
        | (m & Qt::ControlModifier ? 0x8 : 0) | (b & Qt::MiddleButton ? 0x10 : 0) | (b & Qt::XButton1 ? 0x20 : 0)
        | (b & Qt::XButton2 ? 0x40 : 0);
}

// Qt reports the main Return key and the keypad Enter key under different codes; both press the
// button.
bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Returns a reference to one writer shared by all buttons, so SetEventLogWriter can replace it in
// place. Being a local static, it is built on first use and does not depend on the order in which
// globals are set up.
std::function<void(const QString&)>& LogWriter()
{
    static std::function<void(const QString&)> writer = [](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // The text is passed through a fixed format, so a percent sign in a message is printed and
        // not read as a conversion.
        syslog(LOG_USER | LOG_ERR, "%s", bytes.constData());
    };
    return writer;
}

} // namespace

// Sets up focus, tracking and font only. The property values and m_Ready come from InitProperties
// or ReadProperties.
CandyButton::CandyButton(QWidget* parent)
    : DrawnControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and hover would never
    // start from a plain pointer move.
    setMouseTracking(true);
    // The caption is measured and drawn with m_Font; the widget's own font is kept equal to it
    // here, in setFont and on load.
    m_Font = AmbientFont();
    QWidget::setFont(m_Font);
}

CandyButton::~CandyButton() = default;

// An empty function brings back the syslog writer. LogWriter therefore never holds an empty
// std::function, which would throw when called.
void CandyButton::SetEventLogWriter(std::function<void(const QString&)> writer)
{
    if (writer)
        LogWriter() = std::move(writer);
    else
        LogWriter() = [](const QString& text) {
            const QByteArray bytes = text.toUtf8();
            syslog(LOG_USER | LOG_ERR, "%s", bytes.constData());
        };
}

// ---------------------------------------------------------------- properties

void CandyButton::setDisplayHand(bool value) { m_DisplayHand = value; }

// Reading this property also calls Refresh, hence the const_cast. Code inside the class reads
// m_Enabled directly and avoids that side effect.
bool CandyButton::Enabled() const
{
    const_cast<CandyButton*>(this)->Refresh();
    return m_Enabled;
}

// Changes only m_Enabled, not the widget's own enabled flag. Qt goes on delivering input, so each
// handler has to test m_Enabled itself.
void CandyButton::setEnabledProperty(bool value)
{
    m_Enabled = value;
    NotifyPropertyChanged(QStringLiteral("Enabled"));
    RepaintNormal();
}

// Values 1 to 6 copy a row of kSchemes into the four colours; any other value is stored as it is
// and leaves the colours alone.
void CandyButton::setColorScheme(int32_t value)
{
    if (value >= 1 && value <= 6) {
        const uint32_t* s = kSchemes[value - 1];
        setColorButtonUp(s[0]);
        setColorButtonHover(s[1]);
        setColorButtonDown(s[2]);
        setColorBright(s[3]);
    }
    // Has to come after the colour setters, because ColourChanged puts m_ColorScheme back to 0.
    // Going from 2 to 3, the first setter drops it to 0 and this line then stores 3.
    m_ColorScheme = value;
    NotifyPropertyChanged(QStringLiteral("m_ColorScheme"));
    RepaintNormal();
}

void CandyButton::setBorderBrightness(int32_t value)
{
    // Values beyond the range stick to its ends: 150 is stored as 100 and -150 as -100.
    // PaintGlassBody blends the border toward white for positive values and toward black for
    // negative ones.
    ClampValue(value, -100, 100, m_BorderBrightness);
    NotifyPropertyChanged(QStringLiteral("m_BorderBrightness"));
    RepaintNormal();
}

void CandyButton::setIconHighLite(bool value)
{
    // No repaint here: the flag counts only in the Hover state, so it shows the next time that
    // state is painted.
    m_IconHighLite = value;
    NotifyPropertyChanged(QStringLiteral("IconHighLite"));
}

void CandyButton::setIconHighLiteColor(uint32_t value)
{
    m_IconHighLiteColor = value;
    NotifyPropertyChanged(QStringLiteral("IconHighLiteColor"));
}

void CandyButton::setCaptionHighLite(bool value)
{
    m_CaptionHighLite = value;
    NotifyPropertyChanged(QStringLiteral("CaptionHighLite"));
}

void CandyButton::setCaptionHighLiteColor(uint32_t value)
{
    m_CaptionHighLiteColor = value;
    NotifyPropertyChanged(QStringLiteral("CaptionHighLiteColor"));
}

// Called by the colour setters after they have stored their value. A colour set on its own no
// longer matches a scheme, so the scheme number falls to 0 and that change is announced before the
// colour's own.
void CandyButton::ColourChanged(const char* fieldName)
{
    if (m_ColorScheme != 0) {
        m_ColorScheme = 0;
        NotifyPropertyChanged(QStringLiteral("m_ColorScheme"));
    }
    NotifyPropertyChanged(QString::fromLatin1(fieldName));
    RepaintNormal();
}

void CandyButton::setColorBright(uint32_t value)
{
    m_ColorBright = value;
    ColourChanged("m_ColorBright");
}

void CandyButton::setColorButtonDown(uint32_t value)
{
    m_ColorButtonDown = value;
    ColourChanged("m_ColorButtonDown");
}

void CandyButton::setColorButtonUp(uint32_t value)
{
    m_ColorButtonUp = value;
    ColourChanged("m_ColorButtonUp");
}

void CandyButton::setColorButtonHover(uint32_t value)
{
    m_ColorButtonHover = value;
    ColourChanged("m_ColorButtonHover");
}

void CandyButton::setForeColor(uint32_t value)
{
    m_ForeColor = value;
    NotifyPropertyChanged(QStringLiteral("ForeColor"));
    RepaintNormal();
}

void CandyButton::setPicture(const gfx::Picture& value)
{
    m_Picture = value;
    NotifyPropertyChanged(QStringLiteral("Picture"));
    RepaintNormal();
}

void CandyButton::setChecked(bool value)
{
    // Stored before painting, since PaintState forces the checked look whenever this flag is set.
    // On unchecking, the look returns to Hover if the pointer is over the button, otherwise to
    // Normal.
    m_Checked = value;
    PaintState(m_Checked ? Checked_ : m_Hover ? Hover : Normal);
    NotifyPropertyChanged(QStringLiteral("Checked"));
}

void CandyButton::setStyle(int32_t value)
{
    if (value == m_Style)
        return;
    m_Style = value;
    NotifyPropertyChanged(QStringLiteral("Style"));
    // Shape first, then paint: the glass and pill looks draw from the radius and inner region that
    // this call computes for the new style.
    ApplyShape();
    RepaintNormal();
}

void CandyButton::setPictureAlignment(int32_t value)
{
    if (value == m_PictureAlignment)
        return;
    m_PictureAlignment = value;
    NotifyPropertyChanged(QStringLiteral("PictureAlignment"));
    RepaintNormal();
}

void CandyButton::setCaption(const QString& value)
{
    m_Caption = value;
    NotifyPropertyChanged(QStringLiteral("Caption"));
    RepaintNormal();
}

// Hides QWidget::setFont, which is not virtual. A call through a QWidget pointer reaches the base
// version and leaves m_Font, and so the drawn caption, unchanged.
void CandyButton::setFont(const QFont& value)
{
    m_Font = value;
    QWidget::setFont(value);
    NotifyPropertyChanged(QStringLiteral("Font"));
    RepaintNormal();
}

// ------------------------------------------------------------------ helpers

void CandyButton::ClampValue(int32_t Value, int32_t Min, int32_t Max, int32_t& Result)
{
    // Value is a copy, so Result may be the same variable the caller passed in. If Max is below
    // Min, a value of at least Min still yields Max: ApplyShape with width 0 and height 20 asks
    // for 11 within 1 to 0 and gets 0, which CreateRoundedRegion then raises to 1.
    if (Min <= Value && Value <= Max)
        Result = Value;
    else if (Value < Min)
        Result = Min;
    else
        Result = Max;
}

// The cast to int16_t restores the sign of each half, as needed for points left of or above the
// button: 0xFFFF0005 gives -1 here and 5 from LoWord.
int32_t CandyButton::HiWord(int32_t value) { return int16_t(uint32_t(value) >> 16); }
int32_t CandyButton::LoWord(int32_t value) { return int16_t(uint32_t(value) & 0xFFFF); }

// Tests a circle of radius r centred at (0, r): p is the offset from the centre column and q is
// counted from the top of the circle. For r = 5 and p = -4 the half height is sqrt(25 - 16) = 3,
// so q from 3 to 7 is inside. A negative d means the column misses the circle.
bool CandyButton::IsInCornerCircle(int p, int q, int r)
{
    const double d = double(r) * r - double(p) * p;
    return d >= 0 && std::abs(q - r) < RoundHalfEven(std::sqrt(d));
}

// Takes the quick yes for the core first, then tests the four corner squares against circles, and
// leaves the strips between the corners to the last line. The outline itself counts as outside, so
// a rectangle at x = 0 does not contain column 0.
bool CandyButton::IsInRoundedRect(int px, int py, int x, int y, int w, int h, int r)
{
    const int dx = px - x, dy = py - y;
    if (r < dy && dy < h - r && r < dx && dx < w - r)
        return true;
    if (dx < r && dy <= r)
        return IsInCornerCircle(dx - r, dy, r);
    if (dx > w - r && dy <= r)
        return IsInCornerCircle(dx - w + r, dy, r);
    // For the lower corners dy is moved so that the bottom edge maps to 2 * r, which uses the
    // lower half of the circle. With h = 30 and r = 10, dy = 25 becomes 15, five below the centre.
    if (dx < r && dy >= h - r)
        return IsInCornerCircle(dx - r, dy - h + 2 * r, r);
    if (dx > w - r && dy >= h - r)
        return IsInCornerCircle(dx - w + r, dy - h + 2 * r, r);
    // Only the straight edge strips get here, where staying strictly within the borders is enough.
    return 0 < dx && dx < w && 0 < dy && dy < h;
}

// Red sits in the low byte. A translated value of 0xE99950 splits into R 0x50, G 0x99 and B 0xE9,
// which is a light blue.
void CandyButton::GetRGB(int32_t& R, int32_t& G, int32_t& B, uint32_t Color) const
{
    const uint32_t c = platform::TranslateColor(Color);
    R = int32_t(c & 0xFF);
    G = int32_t((c >> 8) & 0xFF);
    B = int32_t((c >> 16) & 0xFF);
}

// 0 gives Color1 and 100 gives Color2. Percentage is a reference and is clamped in the caller's
// variable too. Integer division cuts toward zero: 80 to 255 at 50 per cent is 80 + 8750 / 100 =
// 167.
uint32_t CandyButton::BlendColors(uint32_t Color1, uint32_t Color2, int32_t& Percentage) const
{
    ClampValue(Percentage, 0, 100, Percentage);
    int32_t r1, g1, b1, r2, g2, b2;
    GetRGB(r1, g1, b1, Color1);
    GetRGB(r2, g2, b2, Color2);
    const int32_t p = Percentage;
    return RGB(r1 + ((r2 - r1) * p) / 100, g1 + ((g2 - g1) * p) / 100, b1 + ((b2 - b1) * p) / 100);
}

// ---------------------------------------------------------- stored properties

void CandyButton::InitProperties()
{
    // Fields are written directly, because the setters would notify and repaint for each one while
    // the rest are still unset. Keep these values in step with the defaults in ReadProperties; the
    // caption differs on purpose of source, coming from AmbientDisplayName here.
    m_DisplayHand = false;
    m_Enabled = true;
    m_ColorScheme = 0;
    m_BorderBrightness = 0;
    m_IconHighLite = false;
    m_IconHighLiteColor = 0xFF00;
    m_CaptionHighLite = false;
    m_CaptionHighLiteColor = 0xFF00;
    m_ColorBright = 0xFFEDB0;
    m_ColorButtonDown = 0xE99950;
    m_ColorButtonUp = 0xE99950;
    m_ColorButtonHover = 0xFFC090;
    m_ForeColor = 0;
    m_Picture = gfx::Picture();
    m_Checked = false;
    m_Style = 0;
    m_PictureAlignment = 0;
    m_Font = AmbientFont();
    QWidget::setFont(m_Font);
    if (!AmbientUserMode())
        ClearSurface();
    m_Caption = AmbientDisplayName();
    // Raised last, so that PaintState starts drawing only once every field above has its value.
    m_Ready = true;
}

// Loads straight into the fields without notifications. Bypassing the setters also keeps the
// scheme number and the colours independent: stored colours are taken as they are, and ColorScheme
// does not overwrite them from the table.
void CandyButton::ReadProperties(const platform::PropertyBag& bag)
{
    m_Enabled = bag.ReadBool(QStringLiteral("Enabled"), true);
    m_Font = bag.ReadFont(QStringLiteral("Font"), AmbientFont());
    m_Caption = bag.ReadString(QStringLiteral("Caption"), kTypeName);
    m_IconHighLite = bag.ReadBool(QStringLiteral("IconHighLite"), false);
    m_IconHighLiteColor = bag.ReadColor(QStringLiteral("IconHighLiteColor"), 0xFF00);
    m_CaptionHighLite = bag.ReadBool(QStringLiteral("CaptionHighLite"), false);
    m_CaptionHighLiteColor = bag.ReadColor(QStringLiteral("CaptionHighLiteColor"), 0xFF00);
    m_ForeColor = bag.ReadColor(QStringLiteral("ForeColor"), 0);
    m_Picture = bag.ReadPicture(QStringLiteral("Picture"));
    m_PictureAlignment = bag.ReadLong(QStringLiteral("PictureAlignment"), 0);
    m_Style = bag.ReadLong(QStringLiteral("Style"), 0);
    // The fallback is the current state, so a bag without this key leaves the button checked or
    // unchecked as it was.
    m_Checked = bag.ReadBool(QStringLiteral("Checked"), m_Checked);
    m_ColorButtonHover = bag.ReadColor(QStringLiteral("ColorButtonHover"), 0xFFC090);
    m_ColorButtonUp = bag.ReadColor(QStringLiteral("ColorButtonUp"), 0xE99950);
    m_ColorButtonDown = bag.ReadColor(QStringLiteral("ColorButtonDown"), 0xE99950);
    m_BorderBrightness = bag.ReadLong(QStringLiteral("BorderBrightness"), 0);
    m_ColorBright = bag.ReadColor(QStringLiteral("ColorBright"), 0xFFEDB0);
    m_DisplayHand = bag.ReadBool(QStringLiteral("DisplayHand"), false);
    m_ColorScheme = bag.ReadLong(QStringLiteral("ColorScheme"), 0);

    QWidget::setFont(m_Font);
    setCursor(m_DisplayHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Hover is set up only when the control is really running; in design mode the button does not
    // react to the pointer.
    if (AmbientUserMode())
        SetupHoverTracking();
    m_Ready = true;
}

// Where a default is passed, it is the one ReadProperties passes for the same key. Change both
// together, or a saved button could load with a different value. The entries from Checked on are
// written without a default.
void CandyButton::WriteProperties(platform::PropertyBag& bag) const
{
    bag.WriteBool(QStringLiteral("Enabled"), m_Enabled, true);
    bag.WriteFont(QStringLiteral("Font"), m_Font, AmbientFont());
    bag.WriteString(QStringLiteral("Caption"), m_Caption, kTypeName);
    bag.WriteBool(QStringLiteral("IconHighLite"), m_IconHighLite, false);
    bag.WriteColor(QStringLiteral("IconHighLiteColor"), m_IconHighLiteColor, 0xFF00u);
    bag.WriteBool(QStringLiteral("CaptionHighLite"), m_CaptionHighLite, false);
    bag.WriteColor(QStringLiteral("CaptionHighLiteColor"), m_CaptionHighLiteColor, 0xFF00u);
    bag.WriteColor(QStringLiteral("ForeColor"), m_ForeColor, 0u);
    bag.WritePicture(QStringLiteral("Picture"), m_Picture, gfx::Picture());
    bag.WriteLong(QStringLiteral("PictureAlignment"), m_PictureAlignment, 0);
    bag.WriteLong(QStringLiteral("Style"), m_Style, 0);
    bag.WriteBool(QStringLiteral("Checked"), m_Checked);
    bag.WriteColor(QStringLiteral("ColorButtonHover"), m_ColorButtonHover);
    bag.WriteColor(QStringLiteral("ColorButtonUp"), m_ColorButtonUp);
    bag.WriteColor(QStringLiteral("ColorButtonDown"), m_ColorButtonDown);
    bag.WriteLong(QStringLiteral("BorderBrightness"), m_BorderBrightness);
    bag.WriteColor(QStringLiteral("ColorBright"), m_ColorBright);
    bag.WriteBool(QStringLiteral("DisplayHand"), m_DisplayHand);
    bag.WriteLong(QStringLiteral("ColorScheme"), m_ColorScheme);
}

// ------------------------------------------------------------ hover tracking

void CandyButton::SetupHoverTracking()
{
    // Qt always reports the pointer entering and leaving a widget: the
    // window system's own leave notices are there.
    m_TrackAvailable = true;
    m_TrackUser32 = true;
    // A second call makes sc_Subclass report an error, but tracking stays on because subclassed_
    // is already true by then.
    if (!sc_Subclass() && !subclassed_)
        m_TrackAvailable = false;
}

bool CandyButton::sc_Subclass()
{
    // The button's handlers already see its own mouse and paint events;
    // "subclassing" only marks that the hover logic runs after them.
    if (subclassed_) {
        zReportError(QStringLiteral("sc_Subclass"), QStringLiteral("Window handle is already subclassed"));
        return false;
    }
    subclassed_ = true;
    return true;
}

// Asks for one leave notice. leaveEvent ignores a leave that was not asked for, and
// HandleMouseLeave uses the request up, so each hover ends with at most one MouseLeave from there.
void CandyButton::TrackMouseLeave()
{
    if (m_TrackAvailable)
        leaveRequested_ = true;
}

// Logs first and shows the box second, so the entry is written before the user has to answer. The
// log line reads like "CandyButton.sc_Subclass: Window handle is already subclassed"; the box adds
// a full stop and carries the routine in its title.
void CandyButton::zReportError(const QString& routine, const QString& message)
{
    const QString where = kTypeName + QLatin1Char('.') + routine;
    platform::Guarded("CandyButton::zReportError", [&] { LogWriter()(where + QStringLiteral(": ") + message); });
    Dialogs::MsgBox(message + QLatin1Char('.'), Dialogs::vbExclamation, QStringLiteral("Error in ") + where);
}

// -------------------------------------------------------------------- shape

gfx::Region CandyButton::CreateRoundedRegion(int x, int y, int w, int h, int r)
{
    // Besides building a region, this records the radius, at least 1, that the painters and the
    // picture placement read later.
    m_Radius = r < 1 ? 1 : r;
    const int radius = m_Radius;
    // The test gets absolute coordinates, so the box has to run from 0 to x + w and y + h even
    // when the rectangle itself starts at (1, 1).
    return gfx::Region::FromTest(0, 0, x + w, y + h,
                                 [&](int px, int py) { return IsInRoundedRect(px, py, x, y, w, h, radius); });
}

// Derives the corner radius from style and size. A button of 80 by 24 gets 24 / 2 + 1 = 13 for
// styles 2, 4 and 5, 12 for style 3, 24 / 3 = 8 for style 6 and 24 / 4 + 1 = 7 for style 7. The
// upper limits keep round corners from meeting on narrow buttons.
void CandyButton::ApplyShape()
{
    const int W = width(), H = height();
    m_InnerRgn = gfx::Region();
    int32_t r = 0;
    switch (m_Style) {
    case 2: case 4: case 5: ClampValue(H / 2 + 1, 1, W / 2, r); break;
    case 3: r = 12; break;
    case 6: ClampValue(H / 3, 1, W / 3, r); break;
    case 7: ClampValue(H / 4 + 1, 1, W / 4, r); break;
    default: break;
    }
    if (m_Style >= 2 && m_Style <= 7) {
        SetShape(CreateRoundedRegion(0, 0, W, H, r));
        // One pixel smaller on each side than the window shape. PaintGlassBody draws what lies
        // between the two as the border.
        m_InnerRgn = CreateRoundedRegion(1, 1, W - 2, H - 2, r);
    } else {
        RemoveShape();
    }
}

// ----------------------------------------------------------------- painting

int CandyButton::PaintState(int State)
{
    // A checked button looks checked whatever state was asked for, so it does not take the pressed
    // shift either. The state really used is returned.
    if (m_Checked)
        State = Checked_;
    if (!m_Ready)
        return State;
    ClearSurface();
    PaintLook(m_Style, State);
    // Comes after the look, which would otherwise cover it, and ends the paint with Refresh.
    DrawIconWCaption(State);
    return State;
}

// An unknown style paints no look; the caption and picture still appear on the cleared surface.
void CandyButton::PaintLook(int style, int state)
{
    switch (style) {
    case 0: PaintStyle0(state); break;
    case 1: PaintStyle1(state); break;
    case 8: PaintStyle8(state); break;
    case 2: case 3: case 4: case 5: case 7: PaintGlass(state); break;
    case 6: PaintStyle6(state); break;
    default: break;
    }
}

void CandyButton::DrawIconWCaption(int State)
{
    gfx::Surface& s = Surface();
    const double W = width(), H = height();
    int pw = 0, ph = 0, cw = 0, ch = 0;
    const bool hasPicture = !m_Picture.IsNone();
    if (hasPicture) {
        // Picture sizes are in HIMETRIC units and have to become pixels before they can be
        // combined with the text and button sizes.
        pw = Round(gfx::HimetricToPixelsX(m_Picture.Width()));
        ph = Round(gfx::HimetricToPixelsY(m_Picture.Height()));
    }
    if (!m_Caption.isEmpty()) {
        cw = gfx::TextWidth(m_Caption, m_Font);
        ch = gfx::TextHeight(m_Font);
    }
    int px = 0, py = 0, cx = 0, cy = 0;
    const int rw = Round(W), rh = Round(H);
    switch (m_PictureAlignment) {
    case 0:
        // Alignment 0 stacks the picture above the caption and 1 below it, centred as a pair. With
        // H = 60, ph = 20 and ch = 14, case 0 gives py = 26 / 2 + 1 = 14 and cy = 30 + 10 - 7 =
        // 33; case 1 gives cy = 13 and py = 54 / 2 + 1 = 28.
        px = Round(W - pw) / 2 + 1;
        py = Round(H - (ph + ch)) / 2 + 1;
        cx = std::abs(rw / 2 - cw / 2);
        cy = std::abs(rh / 2 + ph / 2 - ch / 2);
        break;
    case 1:
        px = Round(W - pw) / 2;
        py = Round(H - (ph - ch)) / 2 + 1;
        cx = std::abs(rw / 2 - cw / 2);
        cy = std::abs(rh / 2 - (ph + ch) / 2);
        break;
    case 2:
        // Side pictures start one corner radius in from the edge, clear of the curve, or 8 pixels
        // in when no radius has been set.
        px = m_Radius != 0 ? m_Radius : 8;
        py = Round(H - ph) / 2 + 1;
        cx = std::abs(rw / 2 - cw / 2);
        cy = std::abs(rh / 2 - ch / 2);
        break;
    case 3:
        px = m_Radius != 0 ? Round(W - m_Radius - pw) : Round(W - 8 - pw);
        py = Round(H - ph) / 2 + 1;
        cx = std::abs(rw / 2 - cw / 2);
        cy = std::abs(rh / 2 - ch / 2);
        break;
    default:
        break;
    }
    // Moving picture and caption one pixel right and down makes the button seem to sink.
    if (State == Pressed) {
        ++px;
        ++py;
        ++cx;
        ++cy;
    }
    const int textFlags = gfx::TextMnemonic | (m_Enabled ? 0 : gfx::TextDisabled);
    const uint32_t textColour = (State == Hover && m_CaptionHighLite) ? m_CaptionHighLiteColor : m_ForeColor;

    if (!hasPicture) {
        if (!m_Caption.isEmpty())
            s.DrawText(cx, cy, m_Caption, m_Font, textColour, textFlags);
    } else {
        if (!m_Caption.isEmpty()) {
            switch (m_PictureAlignment) {
            case 0: case 1: s.DrawText(cx, cy, m_Caption, m_Font, textColour, textFlags); break;
            // cx centres the caption on the whole button, so beside a picture it is pushed away
            // from it: right by px plus half the picture's width here, left by half the width in
            // case 3.
            case 2: s.DrawText(Round(cx + px + pw / 2.0), cy, m_Caption, m_Font, textColour, textFlags); break;
            case 3: s.DrawText(Round(cx - pw / 2.0), cy, m_Caption, m_Font, textColour, textFlags); break;
            default: break;
            }
        }
        const int kind = m_Picture.Type();
        // Other picture kinds are not drawn, though their size has already shaped the layout
        // above.
        if (kind == gfx::Picture::Bitmap || kind == gfx::Picture::Icon) {
            // Tested before the highlight, because hover is tracked on a disabled button too and
            // the disabled drawing has to win.
            if (!m_Enabled)
                s.DrawPicture(px, py, m_Picture, gfx::PictureDisabled);
            else if (State == Hover && m_IconHighLite)
                s.DrawPicture(px, py, m_Picture, gfx::PictureMono, m_IconHighLiteColor);
            else
                s.DrawPicture(px, py, m_Picture);
        }
    }
    Refresh();
}

// ---- fixed-palette looks (0, 1, 8)

void CandyButton::PaintContainerBackground()
{
    // The container's colour shows where the cut corners leave pixels undrawn, such as (0, 0).
    // Without an ambient colour those pixels stay as ClearSurface left them.
    if (!HasAmbientBackColor())
        return;
    Surface().FillBox(0, 0, width() - 1, height() - 1, AmbientBackColor());
}

void CandyButton::PaintFixedBody(int state)
{
    gfx::Surface& s = Surface();
    const int w1 = width() - 1, h1 = height() - 1;
    if (state != Pressed) {
        const Tone white{255, 255, 255}, mid{236, 235, 230}, low{214, 208, 197};
        // Grad divides by its step count, which is 0 at a height of 4.
        if (h1 - 3 != 0)
            for (int y = 0; y <= h1 - 3; ++y)
                s.Line(1, y, w1, y, Grad(white, mid, h1 - 3, y));
        // These four rows start at h1 - 4 and overlap the end of the main gradient, so they have
        // to be drawn after it.
        for (int i = 0; i <= 3; ++i)
            s.Line(0, h1 - 4 + i, w1, h1 - 4 + i, Grad(mid, low, 3, i));
    } else {
        // Pressed runs the other way, darkest at the top and lightest at the bottom, so the face
        // reads as sunken.
        const Tone a{209, 204, 193}, b{229, 228, 221}, c{226, 226, 218}, d{242, 241, 238};
        for (int i = 0; i <= 3; ++i)
            s.Line(0, i + 1, w1, i + 1, Grad(a, b, 3, i));
        if (h1 - 6 != 0)
            for (int y = 4; y <= h1 - 4; ++y)
                s.Line(0, y, w1, y, Grad(b, c, h1 - 6, y));
        for (int i = 0; i <= 4; ++i)
            s.Line(0, h1 - 4 + i, w1, h1 - 4 + i, Grad(c, d, 3, i));
    }
}

// Draws a glow just inside the frame: two rows at the top and bottom and a narrow strip at each
// side that blends from c2 to c3 on the way down. It goes over the body and before the frame,
// which covers its outer pixels.
void CandyButton::PaintRing(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    gfx::Surface& s = Surface();
    const int w1 = width() - 1, h1 = height() - 1;
    s.Line(0, 1, w1, 1, c1);
    s.Line(0, 2, w1, 2, c2);
    const Tone t2{platform::RedOf(c2), platform::GreenOf(c2), platform::BlueOf(c2)};
    const Tone t3{platform::RedOf(c3), platform::GreenOf(c3), platform::BlueOf(c3)};
    if (h1 != 0)
        for (int y = 3; y <= h1 - 3; ++y) {
            const uint32_t c = Grad(t2, t3, h1, y);
            s.Line(0, y, 3, y, c);
            s.Line(w1 - 2, y, w1, y, c);
        }
    s.Line(0, h1 - 2, w1, h1 - 2, c3);
    s.Line(0, h1 - 1, w1, h1 - 1, c4);
}

// corners holds two pixels per corner, clockwise from the top left; they soften the step on either
// side of each short diagonal. Call this last, since the body and ring lines run out to the edges.
void CandyButton::PaintCutCornerFrame(const uint32_t corners[8], uint32_t diagonal, uint32_t edge)
{
    gfx::Surface& s = Surface();
    const int w1 = width() - 1, h1 = height() - 1;
    // top left
    s.SetPixel(1, 0, corners[0]);
    s.SetPixel(0, 1, corners[1]);
    s.Line(0, 2, 2, 0, diagonal);
    s.Line(2, 0, w1 - 2, 0, edge);
    // top right
    s.SetPixel(w1 - 1, 0, corners[2]);
    s.SetPixel(w1, 1, corners[3]);
    s.Line(w1 - 2, 0, w1, 2, diagonal);
    s.Line(w1, 2, w1, h1 - 2, edge);
    // bottom right
    s.SetPixel(w1, h1 - 1, corners[4]);
    s.SetPixel(w1 - 1, h1, corners[5]);
    s.Line(w1, h1 - 2, w1 - 2, h1, diagonal);
    s.Line(w1 - 2, h1, 2, h1, edge);
    // bottom left
    s.SetPixel(1, h1, corners[6]);
    s.SetPixel(0, h1 - 1, corners[7]);
    s.Line(2, h1, 0, h1 - 2, diagonal);
    s.Line(0, h1 - 2, 0, 2, edge);
}

// The layers go on from back to front: container colour, body, ring, frame. Only Focused and Hover
// get a ring, so in this look Checked_ appears the same as Normal.
void CandyButton::PaintStyle0(int state)
{
    PaintContainerBackground();
    PaintFixedBody(state);
    if (state == Focused)
        PaintRing(RGB(206, 231, 255), RGB(188, 212, 246), RGB(137, 173, 228), RGB(105, 130, 238));
    else if (state == Hover)
        PaintRing(RGB(255, 240, 202), RGB(253, 216, 137), RGB(248, 178, 48), RGB(229, 151, 0));
    const uint32_t corner = RGB(122, 149, 168);
    const uint32_t corners[8] = {corner, corner, corner, corner, corner, corner, corner, corner};
    PaintCutCornerFrame(corners, RGB(37, 87, 131), RGB(0, 60, 116));
}

void CandyButton::PaintStyle8(int state)
{
    PaintContainerBackground();
    PaintFixedBody(state);
    if (state == Focused)
        PaintRing(RGB(206, 231, 255), RGB(188, 212, 246), RGB(137, 173, 228), RGB(105, 130, 238));
    else if (state == Hover)
        PaintRing(RGB(255, 240, 202), RGB(253, 216, 137), RGB(248, 178, 48), RGB(229, 151, 0));
    else if (state == Checked_)
        PaintRing(RGB(202, 250, 166), RGB(186, 240, 140), RGB(135, 220, 128), RGB(95, 220, 115));
    // Looked up on each paint, so the frame follows the system's shadow colour, unlike the fixed
    // frame of style 0.
    const uint32_t shadow = platform::SysColor(platform::COLOR_BTNSHADOW);
    const uint32_t mark = RGB(122, 149, 168);
    // (1, 0) (0, 1) | (w1 - 1, 0) (w1, 1) | (w1, h1 - 1) (w1 - 1, h1) | (1, h1) (0, h1 - 1)
    const uint32_t corners[8] = {shadow, mark, mark, shadow, mark, shadow, mark, shadow};
    PaintCutCornerFrame(corners, shadow, shadow);
}

void CandyButton::PaintStyle1(int state)
{
    PaintContainerBackground();
    gfx::Surface& s = Surface();
    const int w1 = width() - 1, h1 = height() - 1;
    auto body = [&](Tone a, Tone b, Tone c, Tone d) {
        for (int i = 0; i <= 3; ++i)
            s.Line(0, i + 1, w1, i + 1, Grad(a, b, 3, i));
        // At a height of 7 the step count would be 0, and Grad must not be given that.
        if (h1 - 6 != 0)
            for (int y = 4; y <= h1 - 4; ++y)
                s.Line(0, y, w1, y, Grad(b, c, h1 - 6, y));
        for (int i = 0; i <= 3; ++i)
            s.Line(0, h1 - 4 + i, w1, h1 - 4 + i, Grad(c, d, 3, i));
    };
    auto frame = [&](Tone corner, Tone diagonal, Tone edge) {
        const uint32_t c = Rgb(corner);
        const uint32_t corners[8] = {c, c, c, c, c, c, c, c};
        PaintCutCornerFrame(corners, Rgb(diagonal), Rgb(edge));
    };
    switch (state) {
    case Pressed:
        body({220, 218, 209}, {231, 230, 224}, {225, 224, 216}, {235, 234, 229});
        frame({215, 215, 204}, {179, 179, 168}, {157, 157, 146});
        break;
    case Hover:
        body({254, 254, 253}, {252, 252, 249}, {238, 237, 229}, {215, 210, 198});
        frame({232, 232, 221}, {216, 216, 205}, {206, 206, 195});
        break;
    case Checked_:
        s.FillBox(1, 1, w1 - 1, h1 - 1, 0xFFFFFF);
        frame({203, 213, 214}, {152, 175, 190}, {122, 152, 175});
        break;
    default:
        // Normal and Focused add nothing to the container colour, so this look stays flat until
        // the button is hovered, pressed or checked.
        break;
    }
}

// ---- glass looks (2, 3, 4, 5, 7) and the pill (6)

bool CandyButton::BodyColour(int state, uint32_t& body) const
{
    // For an unknown state body stays unassigned, so callers must return on false without reading
    // it.
    switch (state) {
    case Normal: case Focused: body = m_ColorButtonUp; return true;
    case Pressed: case Checked_: body = m_ColorButtonDown; return true;
    case Hover: body = m_ColorButtonHover; return true;
    default: return false;
    }
}

// Works out the geometry of the highlight (Hi values) and of the glow for one style. It reads the
// current size and m_Radius, so ApplyShape must have run for this size.
CandyButton::GlassParams CandyButton::GlassParamsFor(int style) const
{
    const int W = width(), H = height();
    const int r = m_Radius;
    GlassParams P;
    P.GlowCenterX = Round(W / 2.0);
    // The glow is centred on the bottom edge, so only its upper half is visible; style 7 moves the
    // centre to mid height.
    P.GlowCenterY = Round(double(H));
    switch (style) {
    case 2:
        P.BlendStep = 50;
        P.HiLeft = r / 2;
        P.HiTop = 1;
        P.HiRadius = r / 2;
        P.HiBottom = Round(1.1 * r);
        // Lies beyond the right edge, which keeps the highlight's right-hand corners out of sight.
        // PaintGlassBody scans the left half only and mirrors it.
        P.HiRight = W + 2 * r;
        P.GlowWidthPct = 300;
        P.GlowHeightPct = 60;
        P.GlowStep = 120;
        break;
    case 3:
        P.BlendStep = 70;
        P.HiLeft = r / 3;
        P.HiTop = 0;
        P.HiRadius = 10;
        P.HiBottom = 12;
        P.HiRight = W + 2 * r;
        P.GlowWidthPct = 200;
        // Grows with the height up to a cap: 24 pixels give 100 - 29 = 71 and 35 or more give 80.
        // Below 7 pixels it turns negative, and PaintGlow then draws nothing.
        P.GlowHeightPct = H != 0 ? std::min(100 - 700 / H, 80) : 0;
        P.GlowStep = 130;
        break;
    case 4:
        P.BlendStep = 70;
        P.HiLeft = r / 3 - 1;
        P.HiTop = 0;
        P.HiRadius = r / 2;
        P.HiBottom = r;
        P.HiRight = W + 2 * r;
        P.GlowWidthPct = 200;
        P.GlowHeightPct = 70;
        P.GlowStep = 130;
        break;
    case 5:
        P.BlendStep = 40;
        P.HiLeft = -1 - r / 2;
        // Starts above the button, so only the lower curve of the highlight falls on it.
        P.HiTop = -r;
        P.HiRadius = r;
        P.HiBottom = r + 1;
        P.HiRight = W + 2 * r;
        P.GlowWidthPct = 60;
        P.GlowHeightPct = 60;
        P.GlowStep = 130;
        break;
    case 7:
        P.BlendStep = 50;
        P.HiLeft = Round(r / 2.0);
        P.HiTop = 2;
        P.HiRadius = Round(r / 2.0);
        P.HiBottom = r + 1;
        P.HiRight = W - r;
        P.GlowWidthPct = 60;
        P.GlowHeightPct = 60;
        P.GlowCenterY = Round(H / 2.0);
        P.GlowStep = 100;
        break;
    default:
        return GlassParams();
    }
    return P;
}

void CandyButton::PaintGlass(int state)
{
    const GlassParams P = GlassParamsFor(m_Style);
    uint32_t body;
    if (!BodyColour(state, body))
        return;
    PaintGlassBody(width(), height(), body, P);
}

void CandyButton::PaintGlassBody(int W, int H, uint32_t body, const GlassParams& P)
{
    gfx::Surface& s = Surface();
    // The radius divides the highlight's fade further down and so must not be 0.
    if (m_Radius < 1)
        m_Radius = 1;
    const int r = m_Radius;
    uint32_t bright = m_ColorBright;
    // Greys the button for this paint only; the stored colours are kept for when it is enabled
    // again.
    if (!m_Enabled) {
        body = 0xB0C0C0;
        bright = 0xFFFFFF;
    }
    uint32_t border;
    if (m_BorderBrightness >= 0) {
        border = BlendColors(body, 0xFFFFFF, m_BorderBrightness); // writes a clamped value back
    } else {
        // -40 becomes a 40 per cent blend toward black. The negated value is a temporary, so the
        // stored brightness keeps its sign.
        border = Blend(body, 0, -m_BorderBrightness);
    }
    // The corner arguments are the full width and height of the corner ellipse, hence twice the
    // radius.
    const gfx::Region hi = gfx::Region::RoundRect(P.HiLeft, P.HiTop, P.HiRight, P.HiBottom, 2 * P.HiRadius,
                                                  2 * P.HiRadius);
    s.FillBox(0, 0, W, H, body);
    PaintGlow(W, H, body, bright, P);
    int firstColumn = 0;
    // Walks each row from the left edge to the middle and mirrors it. Pixels outside the inner
    // region become border; the first highlight pixel draws the whole highlight line across and
    // ends the row. This has to follow the fill and glow, which would cover it.
    for (int y = 0; y <= H; ++y) {
        for (int x = firstColumn; x <= W / 2; ++x) {
            if (!m_InnerRgn.Contains(x, y)) {
                s.SetPixel(x, y, border);
                s.SetPixel(W - x, y, border);
            } else if (hi.Contains(x, y)) {
                // The white fades into the body colour going down: with a BlendStep of 50 and a
                // radius of 13, row 6 adds 300 / 13 = 23 to the blend.
                s.Line(x, y, W - x + 1, y, Blend(0xFFFFFF, body, P.BlendStart + (P.BlendStep * y) / r));
                // Column 0 can be skipped from here on, as it lies outside the window shape.
                firstColumn = 1;
                break;
            }
        }
    }
}

// Draws ellipses inside one another, from the body colour outside toward the bright colour at the
// centre. The outermost has the body colour itself, so the glow has no visible rim.
void CandyButton::PaintGlow(int W, int H, uint32_t body, uint32_t bright, const GlassParams& P)
{
    const int ax = Round(W * double(P.GlowWidthPct) / 100.0);
    const int ay = Round(H * double(P.GlowHeightPct) / 100.0);
    // Also protects the divisions by ax and ay below.
    if (ax <= 0 || ay <= 0)
        return; // too small for a glow
    int l = P.GlowCenterX - ax, t = P.GlowCenterY - ay, r = P.GlowCenterX + ax, b = P.GlowCenterY + ay;
    double sx = 1, sy = 1;
    // The longer axis shrinks faster, so both run out together. For 80 by 24 in style 2, ax = 240
    // and ay = 14, giving steps of 17 and 1 and 14 ellipses. Both steps are at least 1, so the
    // loop ends.
    if (ax > ay)
        sx = double(ax) / ay;
    else
        sy = double(ay) / ax;
    const int dx = Round(sx), dy = Round(sy);
    uint32_t brush = body;
    int k = 1;
    while (!(r <= l || b <= t)) {
        Surface().Ellipse(l, t, r, b, gfx::NoPen, brush);
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        ++k;
        brush = Blend(body, bright, Round(double(P.GlowStep) * k / ay));
    }
}

void CandyButton::PaintStyle6(int state)
{
    uint32_t body;
    if (!BodyColour(state, body))
        return;
    // Passes the last column and row rather than the size, so that the mirrored pixel w - i stays
    // on the surface.
    PaintStyle6Body(width() - 1, height() - 1, body);
}

void CandyButton::PaintStyle6Body(int w, int h, uint32_t body)
{
    const int r = m_Radius;
    // Both r and h are divisors in the loop.
    if (r < 1 || h <= 0)
        return; // no shape yet, or too small for the look's divisions
    gfx::Surface& s = Surface();
    const uint32_t edge = Blend(0, body, 50);
    uint32_t top = 0xFFFFFF;
    for (int j = 0; j <= h; ++j) {
        // The top highlight fades only over the first r rows: with r = 8, row 7 reaches 210 / 8 =
        // 26. Later rows keep the last value.
        if (j < r)
            top = Blend(0xFFFFFF, body, (30 * j) / r);
        // Distance from mid height in per cent: with h = 23, row 0 gives 100 and row 12 gives 4.
        // The body colour is therefore purest in the middle and nears m_ColorBright at the top and
        // bottom.
        const int v = std::abs(((2 * j - h) * 100) / h);
        for (int i = 0; i <= w / 2; ++i) {
            uint32_t c;
            if (IsInRoundedRect(i, j, 1, 1, w - 2, h - 2, r)) {
                const int br = (2 * r) / 3;
                // The highlight is what remains of one rounded rectangle after taking away a
                // second that starts lower, which leaves a thin band along the top. With r = 8
                // they start at rows 2 and 4.
                if (IsInRoundedRect(i, j, 4, 2, w - r, 2 * r - 1, br)
                    && !IsInRoundedRect(i, j, 4, r / 2, w - r, 2 * r - 1, br))
                    c = top;
                else
                    c = Blend(body, m_ColorBright, v);
            } else if (IsInRoundedRect(i, j, 0, 0, w, h, r)) {
                c = edge;
            } else {
                // Outside the pill nothing is drawn and the pixel stays as cleared.
                continue;
            }
            s.SetPixel(i, j, c);
            s.SetPixel(w - i, j, c);
        }
    }
}

// -------------------------------------------------------------------- input

void CandyButton::HandleMouseDown(short button, short shift, float x, float y)
{
    // Set here as well as in focusInEvent, so that HandleMouseUp can fall back to the focused
    // look. Mouse presses and the Enter key both come through this method.
    m_Focused = true;
    PaintState(Pressed);
    emit MouseDown(button, shift, x, y);
}

void CandyButton::HandleMouseUp(short button, short shift, float x, float y)
{
    // A checked button keeps its look. Otherwise hover wins over focus, and with neither the look
    // is left unchanged.
    if (!m_Checked) {
        if (m_Hover)
            PaintState(Hover);
        else if (m_Focused)
            PaintState(Focused);
    }
    emit MouseUp(button, shift, x, y);
}

void CandyButton::mousePressEvent(QMouseEvent* event)
{
    // Accepted even when disabled, because Qt would pass an ignored press on to the parent widget.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Noted before the enabled test, so the matching release finds the right state even if the
        // button is enabled or disabled in between.
        leftPressed_ = true;
        afterDoubleClick_ = false;
    }
    if (!m_Enabled)
        return;
    const QPointF p = event->position();
    platform::Guarded("CandyButton::mousePressEvent", [&] {
        HandleMouseDown(platform::MouseButtonState(event->button()), platform::ShiftState(event->modifiers()),
                        float(p.x()), float(p.y()));
    });
}

void CandyButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event); // only the left button double-clicks
        return;
    }
    event->accept();
    // Qt sends this event in place of the second press. The second round therefore gives DblClick
    // and MouseUp, with neither MouseDown nor Click.
    leftPressed_ = true;
    afterDoubleClick_ = true; // the release that follows is no click
    if (!m_Enabled)
        return;
    platform::Guarded("CandyButton::mouseDoubleClickEvent", [&] {
        PaintState(Pressed);
        emit DblClick();
    });
}

void CandyButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF p = event->position();
    bool click = false;
    if (event->button() == Qt::LeftButton) {
        // A click needs a left press that began here and a release inside the button. std::floor
        // matters at the edges: -0.5 becomes -1, which is outside, while a plain cast would give
        // 0.
        click = leftPressed_ && !afterDoubleClick_
            && InWindow(int(std::floor(p.x())), int(std::floor(p.y())));
        leftPressed_ = false;
        afterDoubleClick_ = false;
    }
    if (!m_Enabled)
        return;
    platform::Guarded("CandyButton::mouseReleaseEvent", [&] {
        // A MouseUp handler may delete or disable the button, so both are checked again before
        // Click is sent.
        QPointer<CandyButton> self(this);
        HandleMouseUp(platform::MouseButtonState(event->button()), platform::ShiftState(event->modifiers()),
                      float(p.x()), float(p.y()));
        if (self && click && m_Enabled)
            emit Click();
    });
}

void CandyButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    platform::Guarded("CandyButton::mouseMoveEvent", [&] { HandleMouseMove(event); });
}

void CandyButton::HandleMouseMove(QMouseEvent* event)
{
    QPointer<CandyButton> self(this);
    const QPointF p = event->position();
    const float X = float(p.x()), Y = float(p.y());
    if (m_Enabled) {
        // A move has no button of its own, so this uses the set of buttons held, where the press
        // and release handlers use the one that changed.
        const short button = platform::MouseButtonState(event->buttons());
        emit MouseMove(button, platform::ShiftState(event->modifiers()), X, Y);
        if (!self)
            return;
        // Dragging out with only the left button held lifts the button visually. MouseLeave is not
        // sent here.
        if (button == 1 && (X < 0 || X > width() || Y < 0 || Y > height())) {
            m_Hover = false;
            PaintState(Normal);
        }
    }
    // Outside the enabled test, so MouseEnter and MouseLeave are sent for a disabled button as
    // well.
    if (m_TrackAvailable) {
        // The position as a mouse message packs it: two signed 16-bit halves.
        const int32_t packed = int32_t((uint32_t(int(std::floor(p.y()))) << 16) | (uint32_t(int(std::floor(p.x()))) & 0xFFFF));
        HoverAfterMove(KeyFlags(event->buttons(), event->modifiers()), LoWord(packed), HiWord(packed));
    }
}

void CandyButton::HoverAfterMove(int keyFlags, int x, int y)
{
    // Hover does not begin during a plain left drag, and a pointer already hovering is not
    // announced again.
    if (keyFlags == 1 || m_Hover)
        return;
    if (0 < x && x < width() && 0 < y && y < height()) {
        // Set before the signal, so that a move handled inside a MouseEnter slot does not send
        // MouseEnter a second time.
        m_Hover = true;
        TrackMouseLeave();
        QPointer<CandyButton> self(this);
        emit MouseEnter();
        if (!self)
            return;
        PaintState(Hover);
    }
}

void CandyButton::HandleMouseLeave()
{
    // Both flags are cleared before the signal, so a slot already sees the button as not hovered.
    leaveRequested_ = false;
    m_Hover = false;
    QPointer<CandyButton> self(this);
    emit MouseLeave();
    if (!self)
        return;
    // The checked look does not depend on the pointer, so there is nothing to repaint for it.
    if (!m_Checked)
        PaintState(m_Focused ? Focused : Normal);
}

void CandyButton::leaveEvent(QEvent* event)
{
    DrawnControl::leaveEvent(event);
    if (m_TrackAvailable && leaveRequested_)
        platform::Guarded("CandyButton::leaveEvent", [&] { HandleMouseLeave(); });
}

void CandyButton::hideEvent(QHideEvent* event)
{
    DrawnControl::hideEvent(event);
    // A hidden button is no longer under the pointer, whether or not a
    // leave notice comes: the next pointer over it starts hover again. The
    // leave is told once control is back in the event loop, as a posted
    // leave notice would be, so a window that hides as it ends never runs
    // handlers of its own half-destroyed self.
    if (!m_Hover)
        return;
    m_Hover = false;
    leaveRequested_ = false;
    // Qt drops the queued call if the button is destroyed first. If hover has started again by the
    // time it runs, MouseLeave is left out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_Hover)
                platform::Guarded("CandyButton::hideEvent", [&] { emit MouseLeave(); });
        },
        Qt::QueuedConnection);
}

void CandyButton::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnterKey(event->key())) {
        // Other keys go to the base class, so its own handling of them still works.
        DrawnControl::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!m_Enabled)
        return;
    // Repeats with the key, as key-down does.
    platform::Guarded("CandyButton::keyPressEvent", [&] { HandleMouseDown(1, 0, 0, 0); });
}

void CandyButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsEnterKey(event->key())) {
        DrawnControl::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Holding Enter gives repeated MouseDown signals but a single MouseUp and Click, when the key
    // is really released.
    if (event->isAutoRepeat() || !m_Enabled)
        return;
    platform::Guarded("CandyButton::keyReleaseEvent", [&] {
        QPointer<CandyButton> self(this);
        HandleMouseUp(1, 0, 0, 0);
        if (self)
            emit Click();
    });
}

void CandyButton::focusInEvent(QFocusEvent* event)
{
    DrawnControl::focusInEvent(event);
    m_Focused = true;
    // The focus flag is always updated, but checked and hover looks take precedence over the
    // focused one.
    if (m_Enabled && !m_Checked && !m_Hover)
        PaintState(Focused);
}

void CandyButton::focusOutEvent(QFocusEvent* event)
{
    DrawnControl::focusOutEvent(event);
    m_Focused = false;
    if (m_Enabled && !m_Checked)
        PaintState(Normal);
}

void CandyButton::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    // Shape, radius and inner region all depend on the size and must be renewed before painting.
    ApplyShape();
    PaintState(Normal);
}

void CandyButton::showEvent(QShowEvent* event)
{
    DrawnControl::showEvent(event);
    // The shape is built again here, so the button appears with one that fits its current size and
    // style. hideEvent has already ended any hover, so Normal is the right starting state.
    ApplyShape();
    PaintState(Normal);
}

} // namespace controls
