#pragma once
// The read-only properties dialog of a scheduled task: its name, the
// command it runs, its working folder, next run, status and triggers.
#include <QDialog>

class QPlainTextEdit;

namespace scheduler {

class WorkItem;

class FrmTaskProperties : public QDialog {
    Q_OBJECT
public:
    FrmTaskProperties(const WorkItem& item, QWidget* parent = nullptr);

    // The values as shown, by their labels' texts ("Name", "Command line",
    // "Working folder", "Next run", "Status", "Triggers").
    QString Shown(const QString& label) const;

private:
    void AddRow(const QString& label, const QString& value, bool multiLine = false);
    QList<QPair<QString, QWidget*>> rows_;
};

// Shows the dialog modally (through the program's modal-dialog seam).
void ShowTaskProperties(const WorkItem& item, QWidget* parent);

} // namespace scheduler
