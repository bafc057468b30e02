#pragma once
// Message boxes and the open / save file dialogs. In tests they are
// scripted: no window opens, answers come from a queue and every box shown
// is recorded.
#include <QString>
#include <QVector>

#include <functional>

class QDialog;
class QWidget;

namespace Dialogs {

// Buttons and icons of a message box (combine one of each with |).
enum Buttons : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256,
};
// Answers.
enum Answer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

int MsgBox(const QString& text, int buttons = vbOKOnly, const QString& title = QString(), QWidget* parent = nullptr);

struct FileDialogOptions {
    QString title;
    QString filter;      // Qt filter text, e.g. "Playlists (*.pls);;All files (*)"
    QString initialDir;
    QString fileName;    // proposed name
    bool overwritePrompt = false;
};
// The chosen path, or an empty text when cancelled.
QString ShowOpen(const FileDialogOptions& options, QWidget* parent = nullptr);
QString ShowSave(const FileDialogOptions& options, QWidget* parent = nullptr);

// Shows one of the program's own dialogs modally and returns its result
// (QDialog::exec). Scripted, nothing blocks: the dialog is shown, the next
// queued dialog script runs on it, and a dialog the script left open is
// rejected; without a script the dialog is rejected at once.
int ExecModal(QDialog& dialog);

// ---- scripting (tests) ----
struct ShownBox {
    QString text;
    int buttons = 0;
    QString title;
    int icon() const { return buttons & 0x70; }
};
struct ShownFileDialog {
    bool save = false;
    FileDialogOptions options;
};
void SetScripted(bool on);
bool Scripted();
// Next answer of a message box. Without one queued, a box answers its first
// button (OK, Yes, Abort or Retry).
void PushAnswer(int answer);
// Next path of a file dialog; without one queued, the dialog is cancelled.
void PushPath(const QString& path);
// Next script of a modal dialog: it receives the shown dialog (loaded and
// visible) and answers it, for example by setting its fields and calling
// accept(), reject() or one of its buttons' click handlers.
using DialogScript = std::function<void(QDialog&)>;
void PushDialogScript(DialogScript script);
struct ShownDialog {
    QString className; // the dialog's class, e.g. "FrmSettings"
    QString title;     // its window title when it was shown
    int result = 0;    // what ExecModal returned
};
const QVector<ShownDialog>& ShownDialogs();
const QVector<ShownBox>& ShownBoxes();
const QVector<ShownFileDialog>& ShownFileDialogs();
void ResetScript();

} // namespace Dialogs
