#pragma once
// The program's loaded windows, in the order they were loaded. Windows add
// themselves when created; shut-down closes them from the last to the first.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

void RegisterWindow(QWidget* window);
void UnregisterWindow(QWidget* window);
// Loaded windows, oldest first (destroyed ones are dropped).
QList<QWidget*> LoadedWindows();

} // namespace platform
