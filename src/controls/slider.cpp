/*
 * Keeps a value between Min and Max in step with the pixel position of a thumb, draws rail and
 * thumb into the DrawnControl surface, and reports changes by signals. A drag runs from the mouse
 * events through DragTo and ValueFromThumb to SetValue; a value set by the program goes straight
 * to SetValue, which places the thumb itself. The m_Dragging flag tells these two paths apart and
 * also controls the value tip. Layout recomputes size, thumb and rail after a change of
 * orientation, style, picture or size, and ends in DrawSlider.
 */
#include "controls/slider.h"
#include "platform/inputcodes.h"

#include "controls/slidertip.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace controls {

namespace {

// Edge parts: outer and inner borders, raised or sunken.
enum EdgePart : int { RaisedOuter = 1, SunkenOuter = 2, RaisedInner = 4, SunkenInner = 8 };

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(platform::RoundHalfEven(v)); }

// Halved, the remainder dropped (toward zero).
int Half(int v) { return v / 2; }

// One border ring of a 3-D edge: the top and left lines in one colour, then
// the bottom and right lines in the other (they win the two corners they
// share with the first).
void BorderRing(gfx::Surface& s, int l, int t, int r, int b, uint32_t topLeft, uint32_t bottomRight)
{
    // r and b lie one past the ring, hence the - 1 on the bottom and right lines.
    s.Line(l, t, r, t, topLeft);
    s.Line(l, t, l, b, topLeft);
    s.Line(l, b - 1, r, b - 1, bottomRight);
    s.Line(r - 1, t, r - 1, b, bottomRight);
}

// A 3-D edge on all four sides of (l, t, r, b).
void DrawEdge(gfx::Surface& s, const EdgeRect& rc, int parts)
{
    using namespace platform;
    // The two rings are independent, the inner one lying one pixel further in. If a raised and a
    // sunken flag are both set for a ring, sunken wins.
    if (parts & (RaisedOuter | SunkenOuter)) {
        if (parts & SunkenOuter)
            BorderRing(s, rc.left, rc.top, rc.right, rc.bottom, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
        else
            BorderRing(s, rc.left, rc.top, rc.right, rc.bottom, SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW));
    }
    if (parts & (RaisedInner | SunkenInner)) {
        const int l = rc.left + 1, t = rc.top + 1, r = rc.right - 1, b = rc.bottom - 1;
        if (parts & SunkenInner)
            BorderRing(s, l, t, r, b, SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
        else
            BorderRing(s, l, t, r, b, SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW));
    }
}

// Takes 64 bits so that callers can subtract two 32-bit limits first and test the true difference
// afterwards.
bool FitsLong(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

ucSlider::ucSlider(QWidget* parent)
    : DrawnControl(parent)
    , m_BackColor(platform::SysColor(platform::COLOR_BTNFACE))
    , m_twipsX(platform::TwipsPerPixelX())
    , m_twipsY(platform::TwipsPerPixelY())
{
    SetSurfaceColour(m_BackColor);
    // Puts the thumb at the Min end: left when horizontal, bottom when vertical.
    ResetThumb();
}

ucSlider::~ucSlider()
{
    // The tip is a separate window on the screen; closing it here keeps it from outlasting a
    // slider destroyed in mid-drag.
    CloseSliderTip();
}

int ucSlider::Travel() const
{
    // The distance the thumb's left or top edge can move: a width of 200 with a thumb of 10 leaves
    // 190. It is zero or negative when the control is no longer than the thumb, which
    // ValueFromThumb tests before dividing.
    if (m_Orientation == 0)
        return width() - m_thumbWidth;
    return height() - m_thumbHeight;
}

// Style 99 without a picture is not a picture rail: Layout then sizes the control by the thumb,
// and DrawSlider draws no rail.
bool ucSlider::PictureRail() const { return m_RailStyle == 99 && !m_RailImage.IsNone(); }

// ---- properties ----

void ucSlider::setBackColor(uint32_t colour)
{
    m_BackColor = colour;
    SetSurfaceColour(colour);
    DrawSlider();
}

void ucSlider::setMousePointer(int16_t value)
{
    static const Qt::CursorShape shapes[16] = {
        Qt::ArrowCursor,      Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,      Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor,  Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor,  Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    // Tested before anything is stored, so a refused number leaves the old pointer in force. It
    // also keeps the index into the 16 shapes in range, 99 being handled before the table is used.
    if (!((value >= 0 && value <= 15) || value == 99))
        platform::Raise(platform::ErrInvalidProperty);
    m_MousePointer = value;
    if (value == 0) {
        unsetCursor();
    } else if (value == 99) {
        // Without an icon, 99 falls back to the inherited cursor. setMouseIcon applies 99 again,
        // so icon and pointer number may be set in either order.
        if (m_MouseIcon.IsNone())
            unsetCursor();
        else
            setCursor(QCursor(QPixmap::fromImage(m_MouseIcon.Image())));
    } else {
        setCursor(shapes[value]);
    }
}

void ucSlider::setMouseIcon(const gfx::Picture& picture)
{
    m_MouseIcon = picture;
    if (m_MousePointer == 99)
        setMousePointer(99);
}

void ucSlider::setMax(int32_t value)
{
    if (value <= m_Min)
        platform::Raise(platform::ErrInvalidProperty);
    // Subtracted in 64 bits because valid limits can lie too far apart: -2000000000 to 2000000000
    // spans 4000000000, which does not fit m_Range. Both tests come before the stores, so a
    // refused call changes nothing.
    const int64_t range = int64_t(value) - m_Min;
    if (!FitsLong(range))
        platform::Raise(platform::ErrOverflow);
    m_Max = value;
    m_Range = int32_t(range);
}

void ucSlider::setMin(int32_t value)
{
    if (value >= m_Max)
        platform::Raise(platform::ErrInvalidProperty);
    const int64_t range = int64_t(m_Max) - value;
    if (!FitsLong(range))
        platform::Raise(platform::ErrOverflow);
    m_Min = value;
    m_Range = int32_t(range);
    // A new Min also moves the value there: with limits 0 to 10 and Value 7, setMin(3) leaves
    // Value at 3. m_Min and m_Range have to be stored first, since SetValue checks and places by
    // them.
    SetValue(value);
}

void ucSlider::setOrientation(int32_t value)
{
    // Numbers other than 0 and 1 are stored too; Layout then leaves size, thumb and rail as they
    // are and only redraws.
    m_Orientation = value;
    ResetThumb();
    Layout();
}

void ucSlider::setRailStyle(int32_t value)
{
    m_RailStyle = value;
    Layout();
}

void ucSlider::setSliderImage(const gfx::Picture& picture)
{
    m_SliderImage = picture;
    // The thumb takes the picture's size, which Layout needs before it runs. Removing the picture
    // keeps the last size for the drawn thumb.
    if (!picture.IsNone()) {
        m_thumbWidth = picture.PixelWidth();
        m_thumbHeight = picture.PixelHeight();
    }
    Layout();
}

void ucSlider::setRailImage(const gfx::Picture& picture)
{
    m_RailImage = picture;
    Layout();
}

// ---- value and thumb ----

void ucSlider::SetValue(int32_t v)
{
    // Unlike the progress bar, the slider refuses a value outside its limits instead of clamping
    // it, and does so before storing anything.
    if (v < m_Min || v > m_Max)
        platform::Raise(platform::ErrInvalidProperty);
    m_Value = v;
    // An unchanged value causes neither a redraw nor a signal, so a drag that stays within one
    // step is silent.
    if (v == m_LastValue)
        return;
    // During a drag ValueFromThumb has already snapped the thumb to this value.
    if (!m_Dragging)
        PlaceThumb(v);
    DrawSlider();
    // Recorded before the signal, so a Change handler that sets the same value again returns early
    // instead of recursing.
    m_LastValue = v;
    emit Change();
    // Tests m_Value rather than v, so a value set by a Change handler counts.
    if (m_Value == m_Max)
        emit ArrivedLast();
    if (m_Value == m_Min)
        emit ArrivedFirst();
}

void ucSlider::PlaceThumb(int32_t v)
{
    // Moves the thumb along the rail only; Layout sets the position across it. With travel 190 and
    // limits 0 to 10, value 3 gives left 57, or top 133 when vertical, because Min sits at the
    // bottom.
    const double travel = Travel();
    // A range of 0 (only from a damaged description) puts the thumb at Min.
    const double share = m_Range != 0 ? (double(v) - m_Min) / m_Range : 0.0;
    if (m_Orientation == 0)
        m_thumbLeft = float(travel * share);
    else if (m_Orientation == 1)
        m_thumbTop = float(travel - travel * share);
}

std::optional<int32_t> ucSlider::ValueFromThumb()
{
    const int travel = Travel();
    // No travel, or no orientation: no position stands for a value.
    if (travel <= 0 || (m_Orientation != 0 && m_Orientation != 1))
        return std::nullopt;
    // The inverse of PlaceThumb, including the flip for the vertical slider.
    double share;
    if (m_Orientation == 0)
        share = double(m_thumbLeft) / travel;
    else
        share = (travel - double(m_thumbTop)) / travel;
    // With travel 190 and limits 0 to 10, a thumb at 60 stands for 3.16 and becomes 3. The clamp
    // comes before the conversion, so the integer lies within Min and Max.
    double v = platform::RoundHalfEven(share * m_Range + m_Min);
    v = std::clamp(v, double(m_Min), double(m_Max));
    const int32_t value = int32_t(v);
    // Snaps the thumb to the exact place of the rounded value, from 60 back to 57 in that case, so
    // dragging moves in steps.
    PlaceThumb(value);
    return value;
}

void ucSlider::ResetThumb()
{
    if (m_Orientation == 0) {
        m_thumbLeft = 0;
    } else if (m_Orientation == 1) {
        m_thumbLeft = 0;
        m_thumbTop = float(height() - m_thumbHeight);
    }
}

// ---- layout and drawing ----

void ucSlider::Layout()
{
    // Resizing below starts a nested layout with the same outcome.
    if (m_inLayout)
        return;
    // Size, thumb and rail are worked out in this order because each builds on the one before.
    // Each part has its own try block, so a failure in one does not stop the others, and the flag
    // is cleared in the end; left set, it would block all later layouts.
    m_inLayout = true;
    const bool horizontal = m_Orientation == 0;
    const bool vertical = m_Orientation == 1;
    try {
        if (horizontal || vertical) {
            int w = width();
            int h = height();
            // A rail picture dictates the length, and the thickness is the larger of rail and
            // thumb. Without one the length stays as the host set it, unless it is 0, and the
            // thickness is the thumb's.
            if (PictureRail()) {
                if (horizontal) {
                    w = m_RailImage.PixelWidth();
                    h = std::max(m_RailImage.PixelHeight(), m_thumbHeight);
                } else {
                    w = std::max(m_RailImage.PixelWidth(), m_thumbWidth);
                    h = m_RailImage.PixelHeight();
                }
            } else if (horizontal) {
                if (w == 0)
                    w = m_thumbWidth;
                h = m_thumbHeight;
            } else {
                if (h == 0)
                    h = m_thumbHeight;
                w = m_thumbWidth;
            }
            // Resizing only on a real difference avoids needless resize events.
            if (w != width() || h != height())
                resize(w, h);
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::Layout");
    }
    try {
        if (horizontal) {
            const int railHeight = m_RailImage.PixelHeight();
            // Centres the thumb across a thicker rail: 32 against 10 gives an offset of 11. With a
            // thicker thumb the offset is 0, and DrawSlider centres the rail picture instead.
            m_thumbTop = (PictureRail() && railHeight > m_thumbHeight) ? float(Half(Round(railHeight - m_thumbHeight)))
                                                                       : 0.0f;
            PlaceThumb(m_Value);
        } else if (vertical) {
            const int railWidth = m_RailImage.PixelWidth();
            m_thumbLeft = (PictureRail() && railWidth > m_thumbWidth) ? float(Half(Round(railWidth - m_thumbWidth)))
                                                                      : 0.0f;
            PlaceThumb(m_Value);
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::Layout");
    }
    try {
        if (horizontal) {
            // The rail runs between the two extreme positions of the thumb's centre: width 200 and
            // thumb 10 give 5 to 195.
            m_RailRect.left = Half(Round(m_thumbWidth));
            // The rectangle has no height on purpose of the edge drawing: DrawEdge places its
            // lines around this row, so with both rings and a row of 10 they fall on rows 8 to 11.
            m_RailRect.top = m_RailRect.bottom = Half(Round(m_thumbHeight));
            m_RailRect.right = Round(width() + m_RailRect.left - m_thumbWidth);
        } else if (vertical) {
            m_RailRect.top = Half(Round(m_thumbHeight));
            m_RailRect.bottom = Round(height() + m_RailRect.top - m_thumbHeight);
            m_RailRect.left = m_RailRect.right = Half(Round(m_thumbWidth));
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::Layout");
    }
    m_inLayout = false;
    DrawSlider();
}

void ucSlider::DrawSlider()
{
    gfx::Surface& s = Surface();
    // Clear, rail, thumb: the order matters because the thumb lies over the rail. Each stage is
    // caught on its own, so a failing rail still leaves a visible thumb.
    platform::Guarded("ucSlider::DrawSlider", [&] { ClearSurface(); });
    try {
        if (m_RailStyle == 99) {
            if (!m_RailImage.IsNone()) {
                // Centred across the slider, which shows when the thumb is thicker than the
                // picture: height 31 and picture 11 put it at 10.
                if (m_Orientation == 1)
                    s.DrawPicture(Half(Round(width() - m_RailImage.PixelWidth())), 0, m_RailImage);
                else
                    s.DrawPicture(0, Half(Round(height() - m_RailImage.PixelHeight())), m_RailImage);
            }
        } else {
            // Indexed by rail style: 0 is sunken twice, 1 raised twice, 2 a single sunken outer
            // ring, 3 a single raised inner ring, and 4 has no rail. Styles outside 0 to 4 draw
            // none either, and the test below keeps them off the table.
            static const int parts[5] = {SunkenOuter | SunkenInner, RaisedOuter | RaisedInner, SunkenOuter,
                                         RaisedInner, 0};
            if (m_RailStyle >= 0 && m_RailStyle <= 4)
                DrawEdge(s, m_RailRect, parts[m_RailStyle]);
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::DrawSlider");
    }
    try {
        if (!m_SliderImage.IsNone()) {
            s.DrawPicture(Round(m_thumbLeft), Round(m_thumbTop), m_SliderImage);
        } else {
            // The thumb position is kept as a float and rounded only for drawing, so the rounding
            // does not feed back into the value.
            m_ThumbRect.left = Round(m_thumbLeft);
            m_ThumbRect.top = Round(m_thumbTop);
            m_ThumbRect.right = m_ThumbRect.left + Round(m_thumbWidth);
            m_ThumbRect.bottom = m_ThumbRect.top + Round(m_thumbHeight);
            s.FillBox(m_ThumbRect.left, m_ThumbRect.top, m_ThumbRect.right - 1, m_ThumbRect.bottom - 1,
                      platform::SysColor(platform::COLOR_BTNFACE));
            DrawEdge(s, m_ThumbRect, RaisedOuter | RaisedInner);
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::DrawSlider");
    }
    update();
    try {
        // Lets the tip follow each new value of a drag; a value set by the program outside a drag
        // shows no tip.
        if (m_ShowValueTip && m_Dragging)
            ShowTip();
    } catch (...) {
        platform::ReportSwallowed("ucSlider::DrawSlider");
    }
}

void ucSlider::ShowTip()
{
    // The tip is placed in screen coordinates, so the slider's own corner has to be mapped first.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QString text = QString::number(m_Value);
    ucSliderTip* tip = EnsureSliderTip();
    QLabel* label = tip->lblTip();
    // Measured in the label's own bold font, so the text always fits.
    const int labelWidth = gfx::TextWidth(text, label->font());
    const int labelHeight = label->height();
    label->resize(labelWidth, labelHeight);
    label->setText(text);
    label->update();
    int x;
    int y;
    if (m_Orientation == 0) {
        // Centred over the thumb, the 4 being the tip's extra width. With a thumb of 10 at 57 and
        // a label of 14, the tip starts at 53 and is 18 wide, so both centres are at 62.
        x = Round(origin.x() + m_thumbLeft + Half(Round(m_thumbWidth - labelWidth - 4)));
        // The tip is labelHeight + 3 high, so its lower edge ends 2 pixels above the thumb.
        y = Round(origin.y() + m_thumbTop - labelHeight - 5);
    } else {
        // Left of the thumb with the same gap of 2 pixels: the tip is labelWidth + 4 wide and
        // starts labelWidth + 6 before it.
        x = Round(origin.x() + m_thumbLeft - labelWidth - 6);
        y = Round(origin.y() + m_thumbTop + Half(Round(m_thumbHeight - labelHeight - 4)));
    }
    tip->setGeometry(x, y, labelWidth + 4, labelHeight + 3);
    tip->show();
    tip->raise();
}

// ---- mouse ----

void ucSlider::DragTo(double x, double y)
{
    const int travel = Travel();
    if (m_Orientation == 0) {
        // Subtracting the grab offset turns the pointer position into the thumb's edge: pointer 61
        // with offset 4 gives 57. The result is held between 0 and the travel, so the pointer may
        // leave the control during a drag.
        const double p = x - m_GrabX;
        m_thumbLeft = float(p < 0 ? 0.0 : (p > travel ? double(travel) : p));
    } else if (m_Orientation == 1) {
        const double p = y - m_GrabY;
        m_thumbTop = float(p < 0 ? 0.0 : (p > travel ? double(travel) : p));
    } else {
        return;
    }
    // The thumb has to be moved first, since ValueFromThumb reads its position. Without a usable
    // travel there is no result and the value stays.
    if (const std::optional<int32_t> v = ValueFromThumb())
        SetValue(*v);
}

void ucSlider::mousePressEvent(QMouseEvent* event)
{
    try {
        if (event->button() != Qt::LeftButton || !m_Enabled)
            return;
        // Set before DragTo, because SetValue and DrawSlider both consult it.
        m_Dragging = true;
        const double x = event->position().x();
        const double y = event->position().y();
        if (m_thumbLeft <= x && x < m_thumbLeft + m_thumbWidth && m_thumbTop <= y && y < m_thumbTop + m_thumbHeight) {
            // Remembers where on the thumb the press fell, so the thumb does not jump when the
            // drag begins.
            m_GrabX = float(x - m_thumbLeft);
            m_GrabY = float(y - m_thumbTop);
        } else {
            // A press beside the thumb brings the thumb's centre to the pointer and goes on as a
            // drag. An error in that move is caught separately, so MouseDown is still raised.
            m_GrabX = float(Half(Round(m_thumbWidth)));
            m_GrabY = float(Half(Round(m_thumbHeight)));
            platform::Guarded("ucSlider::mousePressEvent", [&] { DragTo(x, y); });
        }
        // DrawSlider shows the tip only when the value changes; a press on the thumb changes
        // nothing, so the tip is shown here.
        if (m_ShowValueTip)
            ShowTip();
        short shift = platform::ShiftState(event->modifiers());
        emit MouseDown(shift);
    } catch (...) {
        platform::ReportSwallowed("ucSlider::mousePressEvent");
    }
}

void ucSlider::mouseMoveEvent(QMouseEvent* event)
{
    try {
        // The flag, not the button state, decides: moves with another button held do nothing
        // unless a left press began a drag.
        if (m_Dragging)
            DragTo(event->position().x(), event->position().y());
    } catch (...) {
        platform::ReportSwallowed("ucSlider::mouseMoveEvent");
    }
}

void ucSlider::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        const double x = event->position().x();
        const double y = event->position().y();
        // Click requires the release to fall inside the control, as with a push button, and comes
        // before MouseUp.
        if (event->button() == Qt::LeftButton && x >= 0 && x < width() && y >= 0 && y < height())
            emit Click();
        if (m_Dragging) {
            short shift = platform::ShiftState(event->modifiers());
            emit MouseUp(shift);
        }
    } catch (...) {
        platform::ReportSwallowed("ucSlider::mouseReleaseEvent");
    }
    // Outside the try block, so the drag ends and the tip closes even when a handler throws.
    m_Dragging = false;
    CloseSliderTip();
}

void ucSlider::hideEvent(QHideEvent* event)
{
    DrawnControl::hideEvent(event);
    // A hidden slider gets no release: the drag ends here, as a release
    // would end it, and the tip does not stay on the screen.
    if (!m_Dragging)
        return;
    // Cleared before the signal, so a handler that causes another hide event does not raise
    // MouseUp twice.
    m_Dragging = false;
    platform::Guarded("ucSlider::hideEvent", [&] {
        short shift = 0;
        emit MouseUp(shift);
    });
    CloseSliderTip();
}

void ucSlider::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    // Layout may resize the slider again; the nested call returns at once through m_inLayout.
    platform::Guarded("ucSlider::resizeEvent", [&] { Layout(); });
}

void ucSlider::showEvent(QShowEvent* event)
{
    DrawnControl::showEvent(event);
    // Only the first showing draws; later changes draw into the surface themselves, whether
    // visible or not.
    if (!m_shownOnce) {
        m_shownOnce = true;
        platform::Guarded("ucSlider::showEvent", [&] { DrawSlider(); });
    }
}

// ---- stored properties ----

void ucSlider::ReadProperties(const platform::PropertyBag& bag)
{
    // Mostly writes the fields directly instead of using the property sets, so loading raises no
    // Change and the limits are not checked against old ones.
    m_BackColor = bag.ReadColor(QStringLiteral("BackColor"), platform::SysColor(platform::COLOR_BTNFACE));
    SetSurfaceColour(m_BackColor);
    // Read before the pointer number, so that 99 finds its picture.
    m_MouseIcon = bag.ReadPicture(QStringLiteral("MouseIcon"));
    try {
        setMousePointer(bag.ReadInt(QStringLiteral("MousePointer"), 0));
    } catch (const platform::Error&) {
        setMousePointer(0); // a pointer number the window does not know
    }
    m_Enabled = bag.ReadBool(QStringLiteral("Enabled"), true);
    m_Orientation = bag.ReadLong(QStringLiteral("Orientation"), 1);
    m_RailStyle = bag.ReadLong(QStringLiteral("RailStyle"), 0);
    m_ShowValueTip = bag.ReadBool(QStringLiteral("ShowValueTip"), true);
    int32_t min = bag.ReadLong(QStringLiteral("Min"), 0);
    int32_t max = bag.ReadLong(QStringLiteral("Max"), 10);
    m_Value = bag.ReadLong(QStringLiteral("Value"), 0);
    // An empty, reversed or too wide pair is replaced as a whole. This keeps m_Range above zero,
    // which the division further down depends on.
    if (min >= max || !FitsLong(int64_t(max) - min)) {
        min = 0;
        max = 10;
    }
    m_Min = min;
    m_Max = max;
    m_SliderImage = bag.ReadPicture(QStringLiteral("SliderImage"));
    if (!m_SliderImage.IsNone()) {
        m_thumbWidth = m_SliderImage.PixelWidth();
        m_thumbHeight = m_SliderImage.PixelHeight();
    }
    m_RailImage = bag.ReadPicture(QStringLiteral("RailImage"));
    m_Range = m_Max - m_Min;
    // Makes the loaded value count as already reported, so setting it again raises no Change.
    m_LastValue = m_Value;
    const double share = (double(m_Value) - m_Min) / m_Range;
    // Both coordinates are computed whatever the orientation; the next Layout corrects the one
    // across the rail. The thumb size has to be known by now, which is why the slider picture is
    // read earlier.
    m_thumbLeft = float((width() - m_thumbWidth) * share);
    m_thumbTop = float((height() - m_thumbHeight) - (height() - m_thumbHeight) * share);
}

void ucSlider::WriteProperties(platform::PropertyBag& bag) const
{
    // The defaults repeat those of ReadProperties and have to change together with them. Range,
    // last value and thumb position are not written, because the reader derives them.
    bag.WriteColor(QStringLiteral("BackColor"), m_BackColor, platform::SysColor(platform::COLOR_BTNFACE));
    bag.WriteBool(QStringLiteral("Enabled"), m_Enabled, true);
    bag.WritePicture(QStringLiteral("MouseIcon"), m_MouseIcon, gfx::Picture());
    bag.WriteInt(QStringLiteral("MousePointer"), m_MousePointer, 0);
    bag.WritePicture(QStringLiteral("SliderImage"), m_SliderImage, gfx::Picture());
    bag.WriteLong(QStringLiteral("Orientation"), m_Orientation, 1);
    bag.WritePicture(QStringLiteral("RailImage"), m_RailImage, gfx::Picture());
    bag.WriteLong(QStringLiteral("RailStyle"), m_RailStyle, 0);
    bag.WriteBool(QStringLiteral("ShowValueTip"), m_ShowValueTip, true);
    bag.WriteLong(QStringLiteral("Min"), m_Min, 0);
    bag.WriteLong(QStringLiteral("Max"), m_Max, 10);
    bag.WriteLong(QStringLiteral("Value"), m_Value, 0);
}

} // namespace controls
