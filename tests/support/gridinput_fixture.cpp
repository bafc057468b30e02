/*
 * Sets up a shown grid with known contents, turns test input into Qt events for it, and records
 * the signals it raises. Press, Release and Move all go through Mouse, Click chains them, and Type
 * sends each character through Key. Events are delivered with sendEvent, so the widget's handlers
 * have run by the time a helper returns. EventLog connects directly and therefore records names in
 * the order of emission; it hears nothing raised before it was constructed.
 */
#include "support/gridinput_fixture.h"

#include "platform/propertybag.h"

#include <QTest>
#include <gtest/gtest.h>

namespace gridtest {

// The order matters: properties are read before columns and rows are added, the window is shown
// before the view is refreshed, and the trace is reset last so that a test's trace does not start
// with the set-up.
GridHost::GridHost(const GridSpec& spec)
    : host_(std::make_unique<QWidget>())
{
    host_->resize(spec.size.width() + 40, spec.size.height() + 40);
    // The host owns the grid as its Qt parent, so grid_ is never deleted here. Being a QPointer,
    // it turns null once the host has destroyed the grid.
    grid_ = new LynxGrid(host_.get());
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setGeometry(10, 10, spec.size.width(), spec.size.height());

    platform::PropertyBag bag{{QStringLiteral("ScaleUnits"), 3}};
    if (spec.rowHeightMin > 0)
        bag.WriteProperty(QStringLiteral("RowHeightMin"), spec.rowHeightMin);
    for (const auto& [key, value] : spec.props)
        bag.WriteProperty(key, value);
    grid_->ReadProperties(bag);

    for (int c = 0; c < spec.cols; ++c)
        grid_->AddColumn(QStringLiteral("C%1").arg(c), float(spec.colWidth));
    Fill(*grid_, spec.cols, spec.rows);

    host_->show();
    // A fatal ASSERT cannot be used in a constructor, so the failure is recorded and set-up goes
    // on.
    if (!QTest::qWaitForWindowExposed(host_.get()))
        ADD_FAILURE() << "host window not exposed";
    QApplication::processEvents();
    grid_->RefreshView();
    grid_->resetTrace();
}

GridHost::~GridHost() = default;

// The column must not lie left of the scroll position, since widths are summed from the first
// scrolled-in column onwards. With 80-pixel columns and no scrolling, column 2 gives 80 + 80 + 40
// = 200. Both indexes are display positions, mapped to model indexes through ColPosition and
// RowOrder.
QPointF GridHost::CellPoint(int row, int col) const
{
    double x = 0;
    const int h = grid_->ScrollValue(0);
    for (int c = h; c < col; ++c)
        x += grid_->Model().Columns[size_t(grid_->ColPosition(c))].WidthPx;
    x += grid_->Model().Columns[size_t(grid_->ColPosition(col))].WidthPx / 2.0;
    // Any negative row means the header, whose middle is taken as half the default row height: 8
    // for 16-pixel rows.
    if (row < 0)
        return {x, grid_->DefaultRowHeight() / 2.0};
    const int top = grid_->RowTop(row);
    return {x, top + grid_->Model().Rows[size_t(grid_->Model().RowOrder[size_t(row)])].HeightPx / 2.0};
}

void Fill(LynxGrid& g, int cols, int rows)
{
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        for (int c = 0; c < cols; ++c)
            texts << QStringLiteral("r%1c%2").arg(r).arg(c);
        // Each row goes in as one tab-separated text, such as r1c0, r1c1 and r1c2 for row 1 of
        // three columns.
        g.AddItem(texts.join(QLatin1Char('\t')));
    }
}

void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods)
{
    // The position is local to w, and the global one is derived from it so that the two agree. The
    // event can live on the stack because sendEvent does not take ownership.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void Press(LynxGrid& g, QPointF pos, Qt::MouseButton b, Qt::KeyboardModifiers mods)
{
    // Following Qt's convention, a press lists its own button among those held, while a release no
    // longer does and a move names no button as its cause.
    Mouse(g.viewport(), QEvent::MouseButtonPress, pos, b, b, mods);
}

void Release(LynxGrid& g, QPointF pos, Qt::MouseButton b, Qt::KeyboardModifiers mods)
{
    Mouse(g.viewport(), QEvent::MouseButtonRelease, pos, b, Qt::NoButton, mods);
}

void Move(LynxGrid& g, QPointF pos, Qt::MouseButtons held, Qt::KeyboardModifiers mods)
{
    Mouse(g.viewport(), QEvent::MouseMove, pos, Qt::NoButton, held, mods);
}

void Click(LynxGrid& g, QPointF pos, Qt::KeyboardModifiers mods)
{
    // The move comes first so that hover handling has seen the point before the button goes down.
    Move(g, pos, Qt::NoButton, mods);
    Press(g, pos, Qt::LeftButton, mods);
    Release(g, pos, Qt::LeftButton, mods);
}

void Wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods)
{
    const QPointF pos(5, 5);
    // The delta is passed as the angle delta, where 120 is one notch of an ordinary wheel; the
    // pixel delta stays null.
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    // The widget must survive its own key press handler, because the release is sent to the same
    // pointer.
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        // Upper case is used just to find the key code; the text keeps its case. Typing "a" sends
        // Key_A with text "a", and "A" sends the same key with text "A" and no Shift modifier.
        const char16_t u = ch.toUpper().unicode();
        int key = Qt::Key_unknown;
        if (u >= 'A' && u <= 'Z')
            key = Qt::Key_A + (u - 'A');
        else if (u >= '0' && u <= '9')
            key = Qt::Key_0 + (u - '0');
        else if (u == ' ' || u == '.' || u == ',' || u == '-')
            key = int(u); // Qt's codes for these keys are their characters
        Key(w, key, Qt::NoModifier, QString(ch));
    }
}

QStringList EventLog::only(const QStringList& keep) const
{
    QStringList out;
    // Matching is on the whole entry, so an event logged with arguments needs them in keep, as in
    // "KeyDown(13)". Repeated entries are all kept.
    for (const QString& n : names)
        if (keep.contains(n))
            out << n;
    return out;
}

EventLog::EventLog(LynxGrid& g)
{
    // The slot takes no parameters, and Qt lets a slot ignore a signal's arguments, so one helper
    // fits signals of differing signatures. The connections last as long as the grid and the
    // lambdas hold this, so the log must stay alive and in place while the grid can emit.
    auto on = [&](auto signal, const char* name) {
        QObject::connect(&g, signal, &g, [this, name] { names << QString::fromLatin1(name); },
                         Qt::DirectConnection);
    };
    on(&LynxGrid::Click, "Click");
    on(&LynxGrid::DblClick, "DblClick");
    on(&LynxGrid::MouseDown, "MouseDown");
    on(&LynxGrid::MouseUp, "MouseUp");
    on(&LynxGrid::MouseMove, "MouseMove");
    on(&LynxGrid::ItemCountChanged, "ItemCountChanged");
    on(&LynxGrid::MouseEnter, "MouseEnter");
    on(&LynxGrid::MouseLeave, "MouseLeave");
    on(&LynxGrid::RowColChanged, "RowColChanged");
    on(&LynxGrid::Scroll, "Scroll");
    on(&LynxGrid::SelectionChanged, "SelectionChanged");
    on(&LynxGrid::SortComplete, "SortComplete");
    on(&LynxGrid::ThemeChanged, "ThemeChanged");
    // Arguments passed by reference are logged as they stand when this slot runs; a slot connected
    // earlier may already have changed them.
    QObject::connect(&g, &LynxGrid::KeyDown, &g,
                     [this](qint16& k, qint16&) { names << QStringLiteral("KeyDown(%1)").arg(k); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::KeyPress, &g,
                     [this](qint16& k) { names << QStringLiteral("KeyPress(%1)").arg(k); }, Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::KeyUp, &g,
                     [this](qint16& k, qint16&) { names << QStringLiteral("KeyUp(%1)").arg(k); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::ItemCheck, &g,
                     [this](int32_t& r) { names << QStringLiteral("ItemCheck(%1)").arg(r); }, Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::ColumnClick, &g,
                     [this](int32_t& c) { names << QStringLiteral("ColumnClick(%1)").arg(c); }, Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::ColumnSizeChanged, &g,
                     [this](int32_t& c, int32_t&) { names << QStringLiteral("ColumnSizeChanged(%1)").arg(c); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::CellImageClick, &g,
                     [this](int32_t r, int32_t c) { names << QStringLiteral("CellImageClick(%1,%2)").arg(r).arg(c); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::RequestEdit, &g,
                     [this](int32_t r, int32_t c, bool&) { names << QStringLiteral("RequestEdit(%1,%2)").arg(r).arg(c); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::RequestUpdate, &g,
                     [this](int32_t r, int32_t c, QString& v, bool&) {
                         // The text is substituted last, so a "%1" inside it is not taken for a
                         // placeholder.
                         names << QStringLiteral("RequestUpdate(%1,%2,%3)").arg(r).arg(c).arg(v);
                     },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::CellUpdated, &g,
                     [this](int32_t r, int32_t c) { names << QStringLiteral("CellUpdated(%1,%2)").arg(r).arg(c); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::EditKeyPress, &g,
                     [this](int32_t c, qint16& k) { names << QStringLiteral("EditKeyPress(%1,%2)").arg(c).arg(k); },
                     Qt::DirectConnection);
}

} // namespace gridtest
