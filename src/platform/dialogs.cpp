/*
 * Shows message boxes, file dialogs and the program's own dialogs, or stands in for the user when
 * scripted. Every entry point tests g_scripted first: if it is set, the call is recorded and
 * answered from a first-in, first-out queue, with a fixed default when that queue is empty. The
 * queues and records are shared by the whole process, so what one test leaves behind reaches the
 * next unless ResetScript runs between them.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QQueue>

namespace Dialogs {

namespace {
bool g_scripted = false;
QQueue<int> g_answers;
QQueue<QString> g_paths;
QVector<ShownBox> g_shown;
QVector<ShownFileDialog> g_shownFiles;
QQueue<DialogScript> g_dialogScripts;
QVector<ShownDialog> g_shownDialogs;

// The low three bits select the button set, so icon and default-button flags don't disturb the
// choice. The answers must match the first entry of each set in MsgBox.
int FirstButton(int buttons)
{
    switch (buttons & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}
} // namespace

void SetScripted(bool on) { g_scripted = on; }
bool Scripted() { return g_scripted; }
void PushAnswer(int answer) { g_answers.enqueue(answer); }
void PushPath(const QString& path) { g_paths.enqueue(path); }
const QVector<ShownBox>& ShownBoxes() { return g_shown; }
const QVector<ShownFileDialog>& ShownFileDialogs() { return g_shownFiles; }
void PushDialogScript(DialogScript script) { g_dialogScripts.enqueue(std::move(script)); }
const QVector<ShownDialog>& ShownDialogs() { return g_shownDialogs; }
// Leaves g_scripted as it is; only queues and records are emptied.
void ResetScript()
{
    g_dialogScripts.clear();
    g_shownDialogs.clear();
    g_answers.clear();
    g_paths.clear();
    g_shown.clear();
    g_shownFiles.clear();
}

int MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent)
{
    if (g_scripted) {
        g_shown.append(ShownBox{text, buttons, title});
        return g_answers.isEmpty() ? FirstButton(buttons) : g_answers.dequeue();
    }
    QMessageBox box(parent);
    // Keeps Qt from detecting markup, so a text containing tags is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // The flags share one number: vbYesNo | vbQuestion | vbDefaultButton2 is 292, where 292 & 0x70
    // gives 32 (question icon) and 292 & 7 gives 4 (Yes and No).
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton qt; int answer; };
    QVector<B> set;
    switch (buttons & 7) {
    case vbOKCancel: set = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: set = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: set = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: set = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: set = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: set = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const B& b : set)
        all |= b.qt;
    box.setStandardButtons(all);
    // Counts in the order of the set, not in screen order. A lone OK stays the default even with
    // vbDefaultButton2.
    const int defIndex = (buttons & vbDefaultButton2) && set.size() > 1 ? 1 : 0;
    box.setDefaultButton(set[defIndex].qt);
    box.exec();
    // Without a clicked button this is NoButton, which matches no entry, and the fallbacks below
    // decide.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B& b : set)
        if (b.qt == clicked)
            return b.answer;
    // Closed with Esc or the window's close button.
    for (const B& b : set)
        if (b.answer == vbCancel || b.answer == vbNo)
            return b.answer;
    return set.front().answer;
}

namespace {
QString FileDialog(bool save, const FileDialogOptions& o, QWidget* parent)
{
    if (g_scripted) {
        g_shownFiles.append(ShownFileDialog{save, o});
        return g_paths.isEmpty() ? QString() : g_paths.dequeue();
    }
    QString start = o.initialDir;
    // Folder "/music" and name "a.mp3" start at "/music/a.mp3"; with only one of them given, that
    // one is used alone.
    if (!o.fileName.isEmpty())
        start = start.isEmpty() ? o.fileName : start + QLatin1Char('/') + o.fileName;
    QFileDialog::Options opts;
    if (!o.overwritePrompt)
        opts |= QFileDialog::DontConfirmOverwrite;
    return save ? QFileDialog::getSaveFileName(parent, o.title, start, o.filter, nullptr, opts)
                : QFileDialog::getOpenFileName(parent, o.title, start, o.filter, nullptr, opts);
}
} // namespace

QString ShowOpen(const FileDialogOptions& options, QWidget* parent) { return FileDialog(false, options, parent); }
QString ShowSave(const FileDialogOptions& options, QWidget* parent) { return FileDialog(true, options, parent); }

int ExecModal(QDialog& dialog)
{
    if (!g_scripted)
        return dialog.exec();
    // An index, not a reference: a script may open another dialog through ExecModal, and that
    // append can move the records in memory.
    const int index = int(g_shownDialogs.size());
    g_shownDialogs.append(ShownDialog{QString::fromLatin1(dialog.metaObject()->className()), QString(), 0});
    // A script that merely hides the dialog then still yields Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    g_shownDialogs[index].title = dialog.windowTitle();
    if (!g_dialogScripts.isEmpty()) {
        // Taken off the queue before it runs, so a nested ExecModal gets the next script, not this
        // one again.
        const DialogScript script = g_dialogScripts.dequeue();
        script(dialog);
        QCoreApplication::processEvents();
    }
    if (dialog.isVisible())
        dialog.reject();
    g_shownDialogs[index].result = dialog.result();
    return dialog.result();
}

} // namespace Dialogs
