// LynxGrid: in-place editing: the borderless text editor over a cell, or a
// host control bound to the column, and the commit that writes the new text
// back through the host's RequestUpdate.
#include "grid/lynxgrid.h"

#include "platform/error.h"
#include "platform/guard.h"
#include "platform/inputcodes.h"
#include "platform/text.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace {

// The letter case a column's input filter asks for: "<" lower, ">" upper.
class CaseValidator : public QValidator {
public:
    // The case is fixed for the validator's lifetime; EditCell makes a new one for each edit that
    // needs it, parented to the text editor.
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), upper_(upper) {}
    State validate(QString& input, int&) const override
    {
        // The input is rewritten in place and reported as acceptable whatever it holds, so "aB"
        // becomes "AB" under ">" and no text is refused.
        input = upper_ ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool upper_;
};

} // namespace

// ---- properties ----

bool LynxGrid::CanEdit() const
{
    return !locked_ && editable_ && model_.ItemCount > 0;
}

void LynxGrid::BindControl(int32_t Col, QWidget* Ctrl, int32_t MoveControl)
{
    // Col goes straight to Column(), while EditCell passes through PhysicalCol first: this is the
    // column's stored index, not its display position.
    grid::GridColumn& c = model_.Column(Col);
    // Checked before either field is written, so an overflow leaves the column as it was. 40000,
    // for one, raises instead of wrapping in the cast below.
    if (MoveControl < INT16_MIN || MoveControl > INT16_MAX)
        platform::Raise(platform::ErrOverflow);
    c.EditControl = Ctrl;
    c.MoveControl = int16_t(MoveControl);
}

// ---- opening ----

bool LynxGrid::StartEdit()
{
    if (!CanEdit())
        return false;
    // With an edit open this closes it instead of opening another, which is how Enter both starts
    // and ends an edit.
    if (edit_.Editing)
        CommitEdit();
    else if (model_.Row != -1 && model_.Col != -1)
        EditCell(model_.Row, model_.Col);
    // True says that editing is allowed, not that an editor opened: it is also the answer when the
    // host refuses the commit or no cell is current. HandleKeyDown then counts the key as
    // consumed.
    return true;
}

void LynxGrid::EditCell(int32_t Row, int32_t Col)
{
    if (edit_.Editing && !CommitEdit())
        return;
    if (!CanEdit())
        return;
    const grid::GridColumn& column = model_.Column(model_.PhysicalCol(Col));
    if (column.ColType == grid::TypeCheckBox)
        return;
    bool cancel = false;
    emit RequestEdit(Row, Col, cancel);
    if (cancel)
        return;

    const grid::GridColumn& col = model_.Column(model_.PhysicalCol(Col));
    edit_.Col = Col;
    edit_.Row = Row;
    edit_.Bound = qobject_cast<QWidget*>(col.EditControl.data());
    edit_.BoundEdit = !edit_.Bound.isNull();
    PlaceEditor();

    if (QWidget* bound = edit_.Bound) {
        platform::Guarded("LynxGrid::EditCell", [&] {
            QWidget* container = parentWidget();
            if (container && bound->parentWidget() != container) {
                const QPoint at = bound->pos();
                bound->setParent(container);
                bound->move(at);
                edit_.BoundMoved = true;
            }
        });
        platform::Guarded("LynxGrid::EditCell", [&] {
            bound->setEnabled(true);
            bound->show();
            bound->raise();
        });
        platform::Guarded("LynxGrid::EditCell", [&] {
            bound->installEventFilter(this);
            edit_.Hooked = bound;
        });
        platform::Guarded("LynxGrid::EditCell", [&] {
            if (auto* combo = qobject_cast<QComboBox*>(bound))
                combo->showPopup();
        });
        platform::Guarded("LynxGrid::EditCell", [&] { bound->setFocus(Qt::OtherFocusReason); });
    } else {
        const grid::GridCell& cell = model_.CellAt(Row, Col);
        Qt::Alignment align = Qt::AlignRight;
        switch (cell.Alignment) {
        case 0:
        case 4:
        case 8: align = Qt::AlignLeft; break;
        case 1:
        case 5:
        case 9: align = Qt::AlignHCenter; break;
        default: break;
        }
        txtEdit_->setAlignment(align | Qt::AlignVCenter);

        // Letter case from the input filter, for typed and pasted text alike.
        delete txtEdit_->validator();
        txtEdit_->setValidator(nullptr);
        QString text = cell.Text;
        if (col.InputFilter == QLatin1String("<")) {
            txtEdit_->setValidator(new CaseValidator(false, txtEdit_));
            text = text.toLower();
        } else if (col.InputFilter == QLatin1String(">")) {
            txtEdit_->setValidator(new CaseValidator(true, txtEdit_));
            text = text.toUpper();
        }

        QPalette pal = txtEdit_->palette();
        pal.setColor(QPalette::Base, platform::ToQColor(backColorEdit_));
        pal.setColor(QPalette::Text, platform::ToQColor(foreColor_));
        txtEdit_->setPalette(pal);
        QFont f = font();
        f.setBold(cell.Flags & grid::CellBold);
        f.setItalic(cell.Flags & grid::CellItalic);
        f.setUnderline(cell.Flags & grid::CellUnderline);
        txtEdit_->setFont(f);

        txtEdit_->setText(text);
        txtEdit_->selectAll();
        txtEdit_->show();
        txtEdit_->raise();
        txtEdit_->setFocus(Qt::OtherFocusReason);
    }
    edit_.Editing = true;
}

void LynxGrid::PlaceEditor()
{
    try {
        int32_t l = -1;
        int32_t r = 0;
        GetColumnExtent(edit_.Col, l, r);
        if (!IsCheckBoxColumn(edit_.Col))
            l += gridLineWidth_;
        const int32_t t = RowTop(edit_.Row);
        const int32_t h = model_.ItemRecord(edit_.Row).HeightPx;
        const int32_t glw = gridLineWidth_;

        if (!edit_.BoundEdit) {
            txtEdit_->setGeometry(l, t + glw, r - l, h - glw);
            return;
        }
        QWidget* bound = edit_.Bound;
        if (!bound)
            return;
        const int16_t bits = model_.Column(model_.PhysicalCol(edit_.Col)).MoveControl;
        const int32_t b = borderStyle_ == 1 ? 2 : 0;
        auto* combo = qobject_cast<QComboBox*>(bound);
        // Positions in the coordinates of the control's own parent: the
        // grid's container (grid left and top added), or mapped through the
        // screen when it lives elsewhere.
        auto toParent = [&](int x, int y) {
            const QPoint inGrid(x, y);
            QWidget* parent = bound->parentWidget();
            if (parent && parent == parentWidget())
                return pos() + inGrid;
            if (parent)
                return parent->mapFromGlobal(mapToGlobal(inGrid));
            return mapToGlobal(inGrid);
        };
        QRect g = bound->geometry();
        const QPoint origin = toParent(l + b, t + (combo ? 0 : glw) + b);
        if (bits & 4)
            g.moveLeft(origin.x());
        if (bits & 8)
            g.moveTop(origin.y());
        if (bits & 2)
            g.setWidth(r - l);
        if (bits & 1) {
            if (combo) {
                // The selection field and the list's items.
                const int32_t item = ScaleToPixelsY(rowHeightMin_) - glw - 4;
                g.setHeight(item + 6);
                platform::Guarded("LynxGrid::PlaceEditor", [&] {
                    QAbstractItemModel* m = combo->model();
                    for (int i = 0; m && i < m->rowCount(); ++i)
                        m->setData(m->index(i, combo->modelColumn()), QSize(-1, item), Qt::SizeHintRole);
                });
            } else {
                g.setHeight(h - glw);
            }
        }
        bound->setGeometry(g);
    } catch (...) {
        // Placing the editor is done as far as it goes.
        platform::ReportSwallowed("LynxGrid::PlaceEditor");
    }
}

// ---- closing ----

void LynxGrid::HideEditor(bool withBound)
{
    QWidget* bound = withBound ? edit_.Hooked.data() : nullptr;
    if (bound) {
        bound->removeEventFilter(this);
        edit_.Hooked = nullptr;
    }
    const bool hadFocus = txtEdit_->hasFocus() || (bound && bound->isAncestorOf(QApplication::focusWidget()))
                          || (bound && bound->hasFocus());
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    txtEdit_->hide();
    if (bound) {
        platform::Guarded("LynxGrid::HideEditor", [&] {
            if (auto* combo = qobject_cast<QComboBox*>(bound))
                combo->hidePopup();
            bound->hide();
        });
    }
}

// True means the caller may go on, either because no edit was open or because it has ended; false
// means stay put. Row moves and new edits are gated on this result.
bool LynxGrid::CommitEdit()
{
    ++trace_.CommitEdit;
    if (!edit_.Editing)
        return true;
    if (edit_.Committing)
        return false; // the host is deciding on this edit right now

    // Copied before the signal, since the handler may change edit_ and the steps below still need
    // the cell that was edited.
    const int32_t row = edit_.Row;
    const int32_t col = edit_.Col;
    // A bound control's content is not read here, so such an edit counts as changed and the host
    // is asked each time.
    bool changed = true;
    QString newValue;
    if (!edit_.BoundEdit) {
        newValue = txtEdit_->text();
        changed = newValue != model_.CellAt(row, col).Text;
    }
    bool cancel = false;
    if (changed) {
        edit_.Committing = true;
        const QPointer<LynxGrid> self(this);
        // Clears the flag on every way out of this block, exceptions included, and skips it if the
        // handler destroyed the grid.
        struct Done {
            QPointer<LynxGrid> g;
            ~Done()
            {
                if (g)
                    g->edit_.Committing = false;
            }
        } done{self};
        emit RequestUpdate(row, col, newValue, cancel);
        if (!self)
            return false;
        // The host ended the edit itself (it cleared the grid or changed its
        // rows or columns): nothing is written.
        if (!edit_.Editing)
            return true;
    }
    // On a refusal nothing is closed: the editor stays open with the user's text.
    if (!cancel) {
        {
            // The inner block ends the suspension before DrawGrid is called.
            RedrawSuspension hold(*this);
            HideEditor(true);
            edit_.Editing = false;
            if (changed) {
                grid::GridCell& cell = model_.CellAt(row, col);
                cell.Text = newValue;
                AutoSizeRowHeight(row);
                // Fetched again rather than reusing the reference held across AutoSizeRowHeight.
                grid::GridCell& again = model_.CellAt(row, col);
                again.Flags = SetFlag(again.Flags, grid::CellChangedFlag, true);
                RefreshIfRedraw();
            }
        }
        DrawGrid(true);
    }
    // Also reached after a refusal or with unchanged text, so the signal alone does not show that
    // the cell was written.
    emit CellUpdated(row, col);
    return !cancel;
}

void LynxGrid::EndEditBeforeTableChange()
{
    // An open edit is written back first; one the host refuses closes
    // without writing, so it never lands in a row or column that moved.
    if (!edit_.Editing)
        return;
    // When the host changes the table from inside RequestUpdate, Committing is set and no second
    // commit starts. The edit is closed here, and the outer CommitEdit then finds Editing false
    // and writes nothing.
    if (!edit_.Committing && CommitEdit())
        return;
    HideEditor(true);
    edit_.Editing = false;
}

// ---- the text editor's keys ----

QString LynxGrid::EditInputFilter() const
{
    const int32_t c = edit_.Col;
    if (c < 0 || size_t(c) >= model_.ColOrder.size())
        return QString();
    const int32_t q = model_.ColOrder[size_t(c)];
    if (q < 0 || size_t(q) >= model_.Columns.size())
        return QString();
    return model_.Columns[size_t(q)].InputFilter;
}

void LynxGrid::EditorKeyPress(qint16& KeyAscii)
{
    const QString filter = EditInputFilter();
    if (!filter.isEmpty() && filter != QLatin1String("<") && filter != QLatin1String(">")) {
        if (KeyAscii != 8 && KeyAscii != 46 && !filter.contains(grid::CharOfCode(KeyAscii)))
            KeyAscii = 0;
    }
    emit EditKeyPress(edit_.Col, KeyAscii);
}

bool LynxGrid::EditorKeyEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const QPointer<LynxGrid> self(this);
    const qint16 shift = platform::ShiftState(event->modifiers());
    qint16 code = platform::VirtualKey(key, event->modifiers() & Qt::KeypadModifier);

    // The editor's own handling, delivered here so that a key the editor
    // leaves alone does not travel on to the grid a second time.
    auto deliver = [&] {
        static_cast<QObject*>(txtEdit_)->event(event);
        event->accept();
        return true;
    };

    if (event->type() == QEvent::KeyRelease) {
        if (code != 0 && !event->isAutoRepeat())
            HandleKeyUp(code, shift);
        if (!self)
            return true;
        return deliver();
    }

    bool taken = false;
    if (code != 0) {
        HandleKeyDown(code, shift);
        if (!self)
            return true;
        taken = code == 0;
    }
    if (!taken && event->matches(QKeySequence::Paste)) {
        // Ctrl+V, Shift+Insert: the text goes in as typed text would.
        qint16 ch = grid::CharCodeOf(event);
        if (ch != 0) {
            HandleKeyPress(ch);
            if (!self)
                return true;
        }
        if (txtEdit_->isVisible())
            PasteIntoEditor(false);
        event->accept();
        return true;
    }
    const qint16 typed = grid::CharCodeOf(event);
    qint16 ch = typed;
    if (ch != 0) {
        HandleKeyPress(ch);
        if (!self)
            return true;
        if (ch != 0) {
            EditorKeyPress(ch);
            if (!self)
                return true;
        }
    }
    if (!txtEdit_->isVisible()) {
        event->accept();
        return true;
    }
    if (typed == 0)
        return taken ? (event->accept(), true) : deliver();
    if (ch == 0) {
        event->accept();
        return true;
    }
    if (!taken && ch == typed)
        return deliver();
    // The character was changed, or the grid took the key itself: the
    // character is typed as it now is.
    if (ch == 8)
        txtEdit_->backspace();
    else if (uint16_t(ch) >= 32)
        txtEdit_->insert(QString(grid::CharOfCode(ch)));
    event->accept();
    return true;
}

// ---- pasted and dropped text ----

QString LynxGrid::PastedText(const QString& text) const
{
    const QString filter = EditInputFilter();
    const bool lower = filter == QLatin1String("<");
    const bool upper = filter == QLatin1String(">");
    const bool limited = !filter.isEmpty() && !lower && !upper;
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Nothing typed is a control character: no line break reaches a cell.
        const char16_t u = ch.unicode();
        if (u < 32 || u == 127 || u == 0x85 || u == 0x2028 || u == 0x2029)
            continue;
        if (limited && ch != QLatin1Char('.') && !filter.contains(ch))
            continue;
        out += ch;
    }
    if (lower)
        return out.toLower();
    if (upper)
        return out.toUpper();
    return out;
}

void LynxGrid::PasteIntoEditor(bool selection)
{
    const QString text = PastedText(QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
    if (!text.isEmpty())
        txtEdit_->insert(text);
}

bool LynxGrid::EditorEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return EditorKeyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu: {
        // The editor's own menu, its Paste going through the column's rules.
        QMenu* menu = txtEdit_->createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            if (QObject::disconnect(a, &QAction::triggered, txtEdit_, &QLineEdit::paste)
                || QObject::disconnect(a, SIGNAL(triggered()), txtEdit_, SLOT(paste()))) {
                connect(a, &QAction::triggered, this,
                        [this] { platform::Guarded("LynxGrid::EditorPaste", [&] { PasteIntoEditor(false); }); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::InputMethod: {
        // Text an input method commits (a composed character, a word) goes
        // in as pasted text does; what it is still composing stays as shown.
        auto* e = static_cast<QInputMethodEvent*>(event);
        const QString text = PastedText(e->commitString());
        if (text == e->commitString())
            return false;
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(text, e->replacementStart(), e->replacementLength());
        static_cast<QObject*>(txtEdit_)->event(&filtered);
        e->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system keeps one.
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        txtEdit_->deselect();
        PasteIntoEditor(true);
        return true;
    }
    case QEvent::Drop: {
        // Text dragged in from elsewhere; a drag inside the editor only moves
        // its own text.
        auto* e = static_cast<QDropEvent*>(event);
        if (e->source() == txtEdit_)
            return false;
        const QString text = e->mimeData()->hasText() ? PastedText(e->mimeData()->text()) : QString();
        if (text.isEmpty()) {
            e->ignore();
            return true;
        }
        txtEdit_->setCursorPosition(txtEdit_->cursorPositionAt(e->position().toPoint()));
        txtEdit_->insert(text);
        e->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
