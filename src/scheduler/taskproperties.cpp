#include "scheduler/taskproperties.h"

#include "platform/dialogs.h"
#include "platform/guard.h"
#include "scheduler/schedulerbackend.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace scheduler {

namespace {
// A value that cannot be read (the scheduler is unreachable) shows empty.
template <class F>
QString Read(F&& f)
{
    QString text;
    platform::Guarded("FrmTaskProperties", [&] { text = f(); });
    return text;
}
} // namespace

FrmTaskProperties::FrmTaskProperties(const WorkItem& item, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(item.data.name);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    const TaskData d = item.Snapshot();
    AddRow(QStringLiteral("Name"), d.name);
    AddRow(QStringLiteral("Command line"),
           d.parameters.isEmpty() ? d.applicationName : d.applicationName + QLatin1Char(' ') + d.parameters);
    AddRow(QStringLiteral("Working folder"), d.workingDirectory);
    AddRow(QStringLiteral("Next run"), Read([&] {
               const QDateTime next = item.GetNextRunTime();
               return next.isValid() ? next.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QStringLiteral("None");
           }));
    AddRow(QStringLiteral("Status"), Read([&] { return ResultText(item.GetStatus()); }));
    QStringList triggers;
    for (int i = 0; i < item.GetTriggerCount(); ++i)
        triggers << Read([&] { return item.GetTriggerString(i); });
    AddRow(QStringLiteral("Triggers"), triggers.join(QLatin1Char('\n')), true);
    for (const auto& row : rows_)
        form->addRow(row.first + QLatin1Char(':'), row.second);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}

void FrmTaskProperties::AddRow(const QString& label, const QString& value, bool multiLine)
{
    QWidget* w;
    if (multiLine) {
        auto* e = new QPlainTextEdit(this);
        e->setPlainText(value);
        e->setReadOnly(true);
        e->setMaximumHeight(90);
        w = e;
    } else {
        auto* e = new QLineEdit(value, this);
        e->setReadOnly(true);
        e->setCursorPosition(0);
        w = e;
    }
    w->setObjectName(label);
    rows_.append({label, w});
}

QString FrmTaskProperties::Shown(const QString& label) const
{
    for (const auto& row : rows_) {
        if (row.first != label)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(row.second))
            return e->text();
        if (auto* e = qobject_cast<QPlainTextEdit*>(row.second))
            return e->toPlainText();
    }
    return QString();
}

void ShowTaskProperties(const WorkItem& item, QWidget* parent)
{
    FrmTaskProperties dialog(item, parent);
    Dialogs::ExecModal(dialog);
}

} // namespace scheduler
