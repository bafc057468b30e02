// LynxGrid in-place editing: opening, the text editor's filter and letter
// case, commits (unchanged, changed, refused), the keys that open and end an
// edit, a bound drop-down list, and edits that must not land elsewhere when
// rows or columns change underneath them.
#include "support/gridinput_fixture.h"

#include "platform/error.h"
#include "support/error_of.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <new>
#include <optional>
#include <gtest/gtest.h>

using gridtest::EventLog;
using gridtest::GridHost;
using gridtest::GridSpec;
using gridtest::Key;

using qvtest::ErrorOf;

namespace {

// Five rows and three columns whose cells start with a text made from their place, such as r1c2 in
// row 1, column 2. The tests rely on that text to see whether a cell was written.
GridSpec Editable()
{
    return GridSpec{.cols = 3, .rows = 5, .colWidth = 80, .props = {{"Editable", true}}};
}

// Answers RequestUpdate: a replacement value (when set) and a cancel flag.
struct UpdateHost {
    bool cancel = false;
    std::optional<QString> replace;
    // The handler captures this and reads the two fields at each request, so a test can change its
    // answer between commits. The object has to stay where it was built: a copy's fields would not
    // be read. The connection is direct because the grid needs the answer in v and c as soon as
    // the signal returns.
    explicit UpdateHost(LynxGrid& g)
    {
        QObject::connect(&g, &LynxGrid::RequestUpdate, &g,
                         [this](int32_t, int32_t, QString& v, bool& c) {
                             if (replace)
                                 v = *replace;
                             // Assigned every time, also when false, so it replaces what a handler
                             // connected earlier has put there.
                             c = cancel;
                         },
                         Qt::DirectConnection);
    }
};

} // namespace

TEST(GridEdit, NothingOpensWithoutEditingRights)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QVariant>> props;
        int rows;
        bool checkColumn;
    } cases[] = {
        {"not editable", {}, 3, false},
        {"locked", {{"Editable", true}, {"Locked", true}}, 3, false},
        {"no rows", {{"Editable", true}}, 0, false},
        {"check-box column", {{"Editable", true}}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost h(GridSpec{.cols = 3, .rows = c.rows, .props = c.props});
        LynxGrid& g = *h.grid();
        if (c.checkColumn)
            g.setColType(1, 3);
        // Connected after the set-up, so the log holds just what EditCell() raises. It has to stay
        // empty: a cell that may not be edited is turned down before the host is asked with
        // RequestEdit.
        EventLog log(g);
        if (c.rows > 0)
            g.EditCell(1, 1);
        else
            g.EditCell(0, 0);
        EXPECT_FALSE(g.Editing());
        EXPECT_FALSE(g.TextEditor()->isVisible());
        EXPECT_TRUE(log.names.isEmpty());
    }
}

TEST(GridEdit, TheEditorOpensOverTheCellWithItsTextSelected)
{
    GridHost h(GridSpec{.cols = 3, .rows = 5, .colWidth = 80, .rowHeightMin = 22, .props = {{"Editable", true}}});
    LynxGrid& g = *h.grid();
    g.setCellAlignment(1, 2, 6);
    g.setCellFontBold(1, 2, true);
    EventLog log(g);
    g.EditCell(1, 2);
    ASSERT_TRUE(g.Editing());
    QLineEdit* ed = g.TextEditor();
    EXPECT_EQ(log.names, QStringList{"RequestEdit(1,2)"});
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), QStringLiteral("r1c2"));
    EXPECT_EQ(ed->selectedText(), QStringLiteral("r1c2"));
    EXPECT_TRUE(ed->hasFocus());
    // Column 2 starts at 2 * 80 = 160. The editor leaves the cell's first pixel column and row
    // uncovered, so it is 79 x 21 in a cell of 80 x 22.
    EXPECT_EQ(ed->geometry(), QRect(160 + 1, g.RowTop(1) + 1, 80 - 1, 22 - 1));
    EXPECT_TRUE(ed->alignment() & Qt::AlignRight);
    EXPECT_TRUE(ed->font().bold());
    EXPECT_EQ(ed->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0)); // BackColorEdit

    // A cancelled request opens nothing.
    GridHost h2(Editable());
    // The cancel flag is a reference which the grid reads after the signal, so the handler has to
    // run directly.
    QObject::connect(h2.grid(), &LynxGrid::RequestEdit, h2.grid(), [](int32_t, int32_t, bool& c) { c = true; },
                     Qt::DirectConnection);
    h2.grid()->EditCell(1, 1);
    EXPECT_FALSE(h2.grid()->Editing());
}

TEST(GridEdit, CommitWritesOnlyAChangedTextAndAlwaysReportsTheEnd)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    // Qt calls slots in the order they were connected. With the log first, it records abd; after
    // the host it would record the replacement x.
    EventLog log(g); // before the host, to see what the grid hands over
    UpdateHost host(g);

    g.EditCell(1, 1);
    EXPECT_TRUE(g.CommitEdit());
    // The text was not touched, so the host is not asked with RequestUpdate, but CellUpdated still
    // tells it that the edit is over.
    EXPECT_EQ(log.names, (QStringList{"RequestEdit(1,1)", "CellUpdated(1,1)"}));
    EXPECT_FALSE(g.CellChanged(1, 1));
    EXPECT_FALSE(g.TextEditor()->isVisible());

    log.clear();
    g.setCellText(1, 1, QStringLiteral("abc"));
    g.EditCell(1, 1);
    g.TextEditor()->setText(QStringLiteral("abd"));
    host.replace = QStringLiteral("x");
    EXPECT_TRUE(g.CommitEdit());
    EXPECT_EQ(log.names, (QStringList{"RequestEdit(1,1)", "RequestUpdate(1,1,abd)", "CellUpdated(1,1)"}));
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("x"));
    // The host's replacement is what reaches the cell, and the cell is marked as changed.
    EXPECT_TRUE(g.CellChanged(1, 1)); // with TrackEdits off too
    EXPECT_FALSE(g.Editing());
    // True means that no edit stands in the way, so a caller can commit first without asking
    // whether one is open.
    EXPECT_TRUE(g.CommitEdit()); // nothing open
}

TEST(GridEdit, ARefusedUpdateKeepsTheEditorOpenAndTheCurrentCell)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    UpdateHost host(g);
    g.setRow(1);
    g.setCol(1);
    g.EditCell(1, 1);
    g.TextEditor()->setText(QStringLiteral("changed"));
    host.cancel = true;
    EventLog log(g);
    EXPECT_FALSE(g.CommitEdit());
    // CellUpdated is raised after a refusal too, so it alone does not tell a host that the cell
    // was written.
    EXPECT_EQ(log.names, (QStringList{"RequestUpdate(1,1,changed)", "CellUpdated(1,1)"}));
    EXPECT_TRUE(g.Editing());
    EXPECT_TRUE(g.TextEditor()->isVisible());
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("r1c1"));

    // The move key is not taken: it is reported and the cell stays.
    log.clear();
    // Down tries to commit first. While the host refuses, the grid stays on row 1 and passes the
    // key on as KeyDown; once the host agrees, the same key writes the text and moves to row 2.
    Key(g.TextEditor(), Qt::Key_Down);
    EXPECT_TRUE(log.names.contains(QStringLiteral("KeyDown(40)")));
    EXPECT_EQ(g.Row(), 1);
    host.cancel = false;
    Key(g.TextEditor(), Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("changed"));
}

TEST(GridEdit, InputFilterAndLetterCaseOfTheTextEditor)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    QLineEdit* ed = g.TextEditor();
    // A filter is either the list of characters let through or a lone < or > for lower or upper
    // case. From a1b,2-.x9 the first list drops a, b and x and leaves 1,2-.9.
    struct Case {
        QString filter;
        QString typed;
        QString shown;
    } cases[] = {
        {QStringLiteral("1234567890.,-"), QStringLiteral("a1b,2-.x9"), QStringLiteral("1,2-.9")},
        {QStringLiteral("<"), QStringLiteral("AbC"), QStringLiteral("abc")},
        {QStringLiteral(">"), QStringLiteral("AbC"), QStringLiteral("ABC")},
        {QString(), QStringLiteral("Any 1"), QStringLiteral("Any 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        g.setColInputFilter(1, c.filter);
        g.setCellText(0, 1, QString());
        g.EditCell(0, 1);
        gridtest::Type(ed, c.typed);
        EXPECT_EQ(ed->text(), c.shown);
        // Backspace arrives with a character of its own that no filter lists; it still has to
        // work.
        Key(ed, Qt::Key_Backspace, {}, QStringLiteral("\b"));
        EXPECT_EQ(ed->text(), c.shown.left(c.shown.size() - 1));
        // Ends this edit before the next round sets another filter and empties the cell.
        g.CommitEdit();
    }

    // The letter case applies to the text the editor opens with as well.
    g.setColInputFilter(1, QStringLiteral("<"));
    g.setCellText(2, 1, QStringLiteral("MiXed"));
    g.EditCell(2, 1);
    EXPECT_EQ(ed->text(), QStringLiteral("mixed"));
    g.CommitEdit();
}

TEST(GridEdit, PastedAndDroppedTextKeepsToTheFilterAndLetterCase)
{
    // Ctrl+V, Shift+Insert, the editor's context menu, an input method and a drop from
    // elsewhere: the characters the filter lets through, in its letter case,
    // and no line break (nor any other control character) in the cell.
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    QLineEdit* ed = g.TextEditor();
    const std::pair<const char*, std::function<void(const QString&)>> routes[] = {
        {"Ctrl+V",
         [&](const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             // Ctrl+V carries the control character 0x16 as its text. The filter must not swallow
             // the key, nor may the character itself end up in the cell.
             Key(ed, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
         }},
        {"Shift+Insert",
         [&](const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             Key(ed, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu",
         [&](const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), ed->mapToGlobal(QPoint(2, 2)));
             // QLineEdit opens its context menu without waiting for it to close, so the call
             // returns while the menu is up and it can be found as the active popup.
             QCoreApplication::sendEvent(ed, &e);
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             // A failed ASSERT leaves just this lambda. The test goes on and the comparison of the
             // text then fails as well.
             ASSERT_NE(menu, nullptr);
             QAction* paste = nullptr;
             for (QAction* a : menu->actions())
                 if (a->text().startsWith(QLatin1String("&Paste")))
                     paste = a;
             ASSERT_NE(paste, nullptr);
             paste->trigger();
             menu->close();
         }},
        {"input method",
         [&](const QString& text) {
             // A composed character or a word from an input method arrives
             // as committed text, not as key presses.
             QInputMethodEvent e;
             e.setCommitString(text);
             QCoreApplication::sendEvent(ed, &e);
         }},
        {"drop",
         [&](const QString& text) {
             QMimeData data;
             data.setText(text);
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             // The drag has to enter the editor before it can be dropped. No real drag is running,
             // so the drop has no source widget and counts as text from elsewhere.
             QCoreApplication::sendEvent(ed, &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(ed, &drop);
         }},
    };
    struct Case {
        QString filter;
        QString pasted;
        QString shown;
    } cases[] = {
        {QStringLiteral("1234567890.,-"), QStringLiteral("a1\n2,b-.x9"), QStringLiteral("12,-.9")},
        {QStringLiteral("<"), QStringLiteral("AbC\r\nD"), QStringLiteral("abcd")},
        {QStringLiteral(">"), QStringLiteral("aBc"), QStringLiteral("ABC")},
        {QString(), QStringLiteral("one\r\ntwo\tthree\u2028"), QStringLiteral("onetwothree")},
    };
    // Each route runs with each filter, because the routes reach the editor in different ways and
    // a filter on key presses would miss the input method and the drop.
    for (const auto& [route, paste] : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << route << " " << c.filter.toStdString());
            g.setColInputFilter(1, c.filter);
            g.setCellText(0, 1, QString());
            g.EditCell(0, 1);
            paste(c.pasted);
            EXPECT_EQ(ed->text(), c.shown);
            g.CommitEdit();
            EXPECT_EQ(g.CellText(0, 1), c.shown);
        }
    }
}

TEST(GridEdit, TheHostSeesAndMayChangeEachTypedCharacter)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    // Connected before the handler below, so the log shows the character as the grid offers it,
    // 113 for q, and not the z it becomes.
    EventLog log(g);
    QObject::connect(&g, &LynxGrid::EditKeyPress, &g,
                     [](int32_t, qint16& k) {
                         if (k == 'q')
                             k = 'z';
                         else if (k == 'x')
                             k = 0;
                     },
                     Qt::DirectConnection);
    // The filter runs before the host is asked. a is not listed, so the host is offered 0 for it.
    // The z the host puts in for q is not listed either, yet it is accepted; x is set to 0 by the
    // host and types nothing.
    g.setColInputFilter(2, QStringLiteral("qx0"));
    g.setCellText(0, 2, QString());
    log.clear();
    g.EditCell(0, 2);
    gridtest::Type(g.TextEditor(), QStringLiteral("qxa0"));
    EXPECT_EQ(g.TextEditor()->text(), QStringLiteral("z0"));
    EXPECT_EQ(log.names.filter(QStringLiteral("EditKeyPress")),
              (QStringList{"EditKeyPress(2,113)", "EditKeyPress(2,120)", "EditKeyPress(2,0)", "EditKeyPress(2,48)"}));
}

TEST(GridEdit, EnterOpensAndCommitsEscClosesWithoutWriting)
{
    GridHost h(GridSpec{.cols = 3, .rows = 5, .props = {{"Editable", true}, {"EditTrigger", 18}}});
    LynxGrid& g = *h.grid();
    // The move comes before the log is connected, so its events do not mix with those of the edit.
    g.GotoCell(1, 1);
    EventLog log(g);
    Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    ASSERT_TRUE(g.Editing());
    EXPECT_EQ(g.TextEditor()->text(), QStringLiteral("r1c1")); // Enter's own character typed nothing
    // The text is selected when the editor opens, so the first letter replaces r1c1 as a whole.
    gridtest::Type(g.TextEditor(), QStringLiteral("new"));
    Key(g.TextEditor(), Qt::Key_Return, {}, QStringLiteral("\r"));
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("new"));
    // The grid sees the keys typed into its editor first: the letters are
    // reported, the Enters that opened and ended the edit are not.
    EXPECT_EQ(log.names.filter(QRegularExpression(QStringLiteral("^KeyDown"))),
              (QStringList{"KeyDown(78)", "KeyDown(69)", "KeyDown(87)"}));
    // The ^ keeps the EditKeyPress entries out, which contain KeyPress as well.
    EXPECT_EQ(log.names.filter(QRegularExpression(QStringLiteral("^KeyPress"))),
              (QStringList{"KeyPress(110)", "KeyPress(101)", "KeyPress(119)"}));

    log.clear();
    Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    gridtest::Type(g.TextEditor(), QStringLiteral("zzz"));
    Key(g.TextEditor(), Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    EXPECT_FALSE(g.Editing());
    EXPECT_FALSE(g.TextEditor()->isVisible());
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("new"));
    // The pattern matches both RequestUpdate and CellUpdated: Esc raises neither, unlike a commit,
    // which reports its end even when nothing changed.
    EXPECT_EQ(log.names.filter(QStringLiteral("Update")).size(), 0);

    // Double click opens, a single click does not.
    gridtest::Click(g, h.CellPoint(3, 2));
    EXPECT_FALSE(g.Editing());
    // The second press of a double click reaches a widget as its own event type, so it is sent by
    // itself after the single click above.
    gridtest::Mouse(g.viewport(), QEvent::MouseButtonDblClick, h.CellPoint(3, 2), Qt::LeftButton, Qt::LeftButton);
    gridtest::Release(g, h.CellPoint(3, 2));
    EXPECT_TRUE(g.Editing());
    EXPECT_EQ(g.EditRow(), 3);
    EXPECT_EQ(g.EditCol(), 2);
}

TEST(GridEdit, ArrowKeysCommitAndMoveWhileLeftAndRightStayInTheText)
{
    GridHost h(GridSpec{.cols = 3, .rows = 5, .props = {{"Editable", true}, {"EditTrigger", 2}}});
    LynxGrid& g = *h.grid();
    g.GotoCell(1, 1);
    Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    QLineEdit* ed = g.TextEditor();
    // Placing the cursor also drops the selection, so the X typed below goes in instead of
    // replacing the text. Left moves the cursor from 2 to 1, between r and 1, and the result is
    // rX1c1.
    ed->setCursorPosition(2);
    Key(ed, Qt::Key_Left);
    EXPECT_EQ(ed->cursorPosition(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_TRUE(g.Editing());
    gridtest::Type(ed, QStringLiteral("X"));
    // Up means nothing in a one-line editor, so the grid takes it: it commits and goes from row 1
    // to row 0.
    Key(ed, Qt::Key_Up);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("rX1c1"));
}

TEST(GridEdit, TheTextEditorHasNoLengthLimit)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    // QLineEdit holds 32767 characters unless told otherwise. A text cut at opening would differ
    // from the cell's, so a commit without any typing would count as a change and write the
    // shortened text back.
    const QString longText(40000, QLatin1Char('x'));
    g.setCellText(0, 0, longText);
    EventLog log(g);
    g.EditCell(0, 0);
    EXPECT_EQ(g.TextEditor()->text().size(), 40000);
    g.CommitEdit();
    EXPECT_EQ(log.names.filter(QStringLiteral("RequestUpdate")).size(), 0);
    EXPECT_EQ(g.CellText(0, 0), longText);
}

TEST(GridEdit, ASecondEditCommitsTheFirst)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    EventLog log(g);
    g.EditCell(0, 1);
    g.TextEditor()->setText(QStringLiteral("first"));
    // The first edit is committed in full before the second cell is asked for. The text goes to
    // row 0, where it was typed, although the call names row 2.
    g.EditCell(2, 1);
    EXPECT_EQ(log.names, (QStringList{"RequestEdit(0,1)", "RequestUpdate(0,1,first)", "CellUpdated(0,1)",
                                      "RequestEdit(2,1)"}));
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("first"));
    EXPECT_EQ(g.EditRow(), 2);
}

TEST(GridEdit, BoundDropDownListIsPlacedOpenedAndCommitted)
{
    GridHost h(GridSpec{.cols = 3, .rows = 5, .colWidth = 80, .rowHeightMin = 22, .props = {{"Editable", true}}});
    LynxGrid& g = *h.grid();
    // The list lives in another window part first: the grid moves it beside itself.
    QWidget elsewhere(h.host());
    elsewhere.setGeometry(0, 0, 5, 5);
    auto* combo = new QComboBox(&elsewhere);
    combo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    combo->hide();
    // Taken before the edit: the grid sets the list's width to the cell's but leaves its height
    // alone.
    const int comboHeight = combo->height();
    g.BindControl(2, combo, 14);
    EventLog log(g);
    // The host selects the entry for the cell here, before the list is shown; index 1 is the text
    // 2.
    QObject::connect(&g, &LynxGrid::RequestEdit, &g, [combo](int32_t, int32_t, bool&) { combo->setCurrentIndex(1); },
                     Qt::DirectConnection);
    bool hostFills = true;
    QObject::connect(&g, &LynxGrid::RequestUpdate, &g,
                     [&](int32_t, int32_t, QString& v, bool&) {
                         if (hostFills)
                             v = combo->currentText();
                     },
                     Qt::DirectConnection);
    g.EditCell(1, 2);
    ASSERT_TRUE(g.Editing());
    EXPECT_FALSE(g.TextEditor()->isVisible());
    EXPECT_EQ(combo->parentWidget(), h.host());
    EXPECT_TRUE(combo->isVisible());
    const int b = 2; // BorderStyle 1
    // The list is a sibling of the grid, not a child of its viewport, so its place is counted from
    // the host: the grid's own position, the border, then the cell. The text editor above needs no
    // such offset.
    EXPECT_EQ(combo->x(), g.x() + 160 + 1 + b);
    EXPECT_EQ(combo->y(), g.y() + g.RowTop(1) + b);
    EXPECT_EQ(combo->width(), 80 - 1);
    EXPECT_EQ(combo->height(), comboHeight);
    EXPECT_TRUE(combo->view()->isVisible());

    EXPECT_TRUE(g.CommitEdit());
    // The grid does not read a bound control. It offers an empty text, as the log shows, and the
    // host has to fill in the value.
    EXPECT_EQ(log.names, (QStringList{"RequestEdit(1,2)", "RequestUpdate(1,2,)", "CellUpdated(1,2)"}));
    EXPECT_EQ(g.CellText(1, 2), QStringLiteral("2"));
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(combo->parentWidget(), h.host());

    // A host that supplies no value empties the cell.
    hostFills = false;
    g.EditCell(3, 2);
    g.CommitEdit();
    // The empty text offered is written as it stands, so r3c2 is lost when the host does not
    // answer.
    EXPECT_EQ(g.CellText(3, 2), QString());
}

TEST(GridEdit, ABoundListCommitsWhenTheFocusGoesOutsideTheGrid)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    auto* combo = new QComboBox(h.host());
    combo->addItems({QStringLiteral("1"), QStringLiteral("2")});
    combo->hide();
    g.BindControl(1, combo, 14);
    // The event is sent straight to the list, so the test does not depend on which window the
    // desktop has made active. The reason decides what the grid does with it.
    auto focusOut = [combo](Qt::FocusReason reason) {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(combo, &e);
    };

    g.EditCell(0, 1);
    // Opening its own list is no focus loss of the edit.
    focusOut(Qt::PopupFocusReason);
    EXPECT_TRUE(g.Editing());
    // Over the grid the edit stays open: the grid's own click decides.
    gridtest::Move(g, h.CellPoint(2, 0));
    ASSERT_TRUE(g.MouseInside());
    focusOut(Qt::MouseFocusReason);
    EXPECT_TRUE(g.Editing());
    // Elsewhere it is committed.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g.viewport(), &leave);
    focusOut(Qt::MouseFocusReason);
    EXPECT_FALSE(g.Editing());
    EXPECT_FALSE(combo->isVisible());
}

TEST(GridEdit, TableChangesEndAnOpenEditFirstSoItNeverLandsElsewhere)
{
    struct Case {
        const char* name;
        std::function<void(LynxGrid&)> change;
    } cases[] = {
        {"RemoveItem above", [](LynxGrid& g) { g.RemoveItem(0); }},
        {"Clear", [](LynxGrid& g) { g.Clear(); }},
        {"ColPosition", [](LynxGrid& g) { g.setColPosition(0, 2); }},
        {"Cols", [](LynxGrid& g) { g.setCols(2); }},
        {"FormatString", [](LynxGrid& g) { g.setFormatString(QStringLiteral("A|B|C|D")); }},
        {"empty FormatString", [](LynxGrid& g) { g.setFormatString(QString()); }},
    };
    for (bool refuse : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (refuse ? " refused" : ""));
            GridHost h(Editable());
            LynxGrid& g = *h.grid();
            UpdateHost host(g);
            host.cancel = refuse;
            // A mark that travels with the row, since its index may change: after RemoveItem(0)
            // the edited row 2 is row 1.
            g.setItemData(2, 42);
            g.EditCell(2, 1);
            g.TextEditor()->setText(QStringLiteral("typed"));
            // The open edit has to end before the table changes. Written back afterwards, row 2
            // and column 1 could mean another cell: ColPosition moves column 0 to place 2, so the
            // edited column gets a new index.
            c.change(g);
            // Holds for a refused update too. A change of the tables cannot wait for the host, so
            // the typed text is dropped and the editor closes, where a plain CommitEdit() would
            // keep it open.
            EXPECT_FALSE(g.Editing());
            EXPECT_FALSE(g.TextEditor()->isVisible());
            // The text is in the edited row's record, or (refused) nowhere.
            int found = 0;
            for (int r = 0; r < g.ItemCount(); ++r) {
                // Cols() gives the index of the last column, 2 for three columns, hence the <=.
                for (int k = 0; k <= g.Cols(); ++k) {
                    QString text;
                    try {
                        text = g.CellText(r, k);
                    } catch (const platform::Error&) {
                        continue; // a column added after the rows
                    }
                    if (text == QLatin1String("typed")) {
                        ++found;
                        EXPECT_EQ(g.ItemData(r), 42);
                    }
                }
            }
            // These two changes remove the rows, so the text is nowhere even when the host
            // accepted it.
            const bool rowsKept = std::string(c.name) != "Clear" && std::string(c.name) != "empty FormatString";
            EXPECT_EQ(found, (!refuse && rowsKept) ? 1 : 0);
        }
    }
}

TEST(GridEdit, AChangeWithAnIndexOutsideTheTablesLeavesTheEditOpen)
{
    // Error 9 before anything changes: the edit is neither written back
    // nor closed.
    struct Case {
        const char* name;
        std::function<void(LynxGrid&)> change;
    } cases[] = {
        {"RemoveItem past the end", [](LynxGrid& g) { g.RemoveItem(5); }},
        {"RemoveItem -1", [](LynxGrid& g) { g.RemoveItem(-1); }},
        {"ColPosition to no column", [](LynxGrid& g) { g.setColPosition(0, 3); }},
        {"ColPosition to -1", [](LynxGrid& g) { g.setColPosition(1, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost h(Editable());
        LynxGrid& g = *h.grid();
        g.EditCell(2, 1);
        g.TextEditor()->setText(QStringLiteral("typed"));
        EventLog log(g);
        // The index has to be checked before the open edit is ended. In the other order a call
        // that fails would already have written the text and raised events.
        EXPECT_EQ(ErrorOf([&] { c.change(g); }), platform::ErrSubscript);
        EXPECT_TRUE(g.Editing());
        EXPECT_EQ(g.TextEditor()->text(), QStringLiteral("typed"));
        EXPECT_NE(g.CellText(2, 1), QStringLiteral("typed"));
        EXPECT_EQ(g.ItemCount(), 5);
        EXPECT_TRUE(log.names.isEmpty()) << log.names.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(GridEdit, ATableThatCannotGrowLeavesTheGridAndTheEditAsTheyWere)
{
    // Out of memory for a new column table or a new row: error 7 before
    // anything changes, the open edit included; no ItemCountChanged.
    GridSpec spec = Editable();
    spec.props.push_back({"CacheIncrement", 0}); // every new row grows the row table
    GridHost h(spec);
    LynxGrid& g = *h.grid();
    g.EditCell(2, 1);
    g.TextEditor()->setText(QStringLiteral("typed"));
    EventLog log(g);
    // The probe is called when a table is about to grow, and its bad_alloc stands for memory
    // running out. It belongs to no single grid, so it has to be taken out again before the test
    // ends.
    grid::SetGrowthProbe([](grid::Table, size_t) { throw std::bad_alloc(); });
    // The three results are kept and compared once the probe is gone, so that it touches nothing
    // but these calls.
    const int cols = ErrorOf([&] { g.setCols(5); });
    const int formats = ErrorOf([&] { g.setFormatString(QStringLiteral("A|B|C|D|E")); });
    const int item = ErrorOf([&] { g.AddItem(QStringLiteral("new")); });
    grid::SetGrowthProbe({});
    EXPECT_EQ(cols, platform::ErrOutOfMemory);
    EXPECT_EQ(formats, platform::ErrOutOfMemory);
    EXPECT_EQ(item, platform::ErrOutOfMemory);
    // The last column's index is still 2, so neither the five columns nor the five formats were
    // taken over in part.
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FormatString(), QString());
    EXPECT_EQ(g.ItemCount(), 5);
    EXPECT_TRUE(g.Editing());
    EXPECT_EQ(g.TextEditor()->text(), QStringLiteral("typed"));
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(QLatin1Char(' ')).toStdString();
}

TEST(GridEdit, AHostThatClearsTheGridWhileDecidingEndsTheEditSafely)
{
    GridHost h(Editable());
    LynxGrid& g = *h.grid();
    // Clear() ends an open edit itself, and here it runs inside that edit's own commit. It must
    // not raise RequestUpdate again, or handler and grid would call each other without end.
    QObject::connect(&g, &LynxGrid::RequestUpdate, &g, [&g](int32_t, int32_t, QString&, bool&) { g.Clear(); },
                     Qt::DirectConnection);
    g.EditCell(1, 1);
    g.TextEditor()->setText(QStringLiteral("typed"));
    // When the handler returns, row 1 no longer exists. The commit has to notice that and not
    // write to the row it started with; it still returns true, as no edit is left open.
    EXPECT_TRUE(g.CommitEdit());
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.ItemCount(), 0);
}

TEST(GridEdit, AColumnResizePlacesTheEditorAgain)
{
    GridHost h(GridSpec{.cols = 3, .rows = 3, .colWidth = 80,
                        .props = {{"Editable", true}, {"AllowUserResizing", 1}}});
    LynxGrid& g = *h.grid();
    g.EditCell(1, 1);
    const QRect before = g.TextEditor()->geometry();
    // Row -1 is the header, where columns are resized.
    const double y = h.CellPoint(-1, 0).y();
    gridtest::Move(g, QPointF(80, y));
    // x 80 is the border between columns 0 and 1. Dragging it to 100 makes column 0 wider by 20,
    // so column 1 and the editor over it move right by 20 and keep their size. The press in the
    // header does not end the edit.
    gridtest::Press(g, QPointF(80, y));
    gridtest::Move(g, QPointF(100, y), Qt::LeftButton);
    gridtest::Release(g, QPointF(100, y));
    EXPECT_TRUE(g.Editing());
    EXPECT_EQ(g.TextEditor()->geometry(), before.translated(20, 0));
}
