#pragma once
// A grid in a host window, set up at run time (stored properties read, so its
// hooks and scroll bars exist), with synthetic input sent straight to it and
// a log of every event it raises.
#include "grid/lynxgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>
#include <ostream>
#include <vector>
#include <memory>
#include <utility>

// Texts in test failures as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gridtest {

struct GridSpec {
    int cols = 3;
    int rows = 10;
    int colWidth = 80;       // pixels
    int rowHeightMin = 0;    // pixels; 0 keeps the default 16-pixel rows
    QSize size{300, 200};    // the grid's outer size
    // Further stored properties (ScaleUnits 3 is always given).
    std::vector<std::pair<QString, QVariant>> props = {};
};

class GridHost {
public:
    explicit GridHost(const GridSpec& spec = GridSpec());
    ~GridHost();

    QWidget* host() const { return host_.get(); }
    LynxGrid* grid() const { return grid_; }
    QWidget* vp() const { return grid_->viewport(); }

    // Display position (x, y) of the middle of a cell, or of a header cell
    // (row -1), in viewport pixels.
    QPointF CellPoint(int row, int col) const;

private:
    std::unique_ptr<QWidget> host_;
    QPointer<LynxGrid> grid_;
};

// Texts "r<row>c<col>" for each cell, or the given texts per row.
void Fill(LynxGrid& g, int cols, int rows);

// ---- input ----
void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
void Press(LynxGrid& g, QPointF pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
void Release(LynxGrid& g, QPointF pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
void Move(LynxGrid& g, QPointF pos, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers mods = {});
// Move, press and release at one point.
void Click(LynxGrid& g, QPointF pos, Qt::KeyboardModifiers mods = {});
void Wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods = {});
// A key press and release, with the text the key types.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = QString());
void Type(QWidget* w, const QString& text);

// ---- events ----
// Every event of the grid by name, in order; "name(args)" where the event
// carries arguments worth checking.
class EventLog {
public:
    explicit EventLog(LynxGrid& g);
    QStringList names;
    void clear() { names.clear(); }
    int count(const QString& name) const { return int(names.count(name)); }
    // The names among these, in order.
    QStringList only(const QStringList& keep) const;
};

} // namespace gridtest
