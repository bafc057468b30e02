/*
 * Keeps one shared list of guarded window pointers in order of registration, without owning the
 * windows. A destroyed window leaves a null entry, which is swept out at the next register,
 * unregister or listing.
 */
#include "platform/windows.h"

namespace platform {

namespace {
QList<QPointer<QWidget>>& Registry()
{
    static QList<QPointer<QWidget>> list;
    return list;
}
void Prune()
{
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }), r.end());
}
} // namespace

void RegisterWindow(QWidget* window)
{
    Prune();
    // Registering a window again keeps its first place in the list.
    for (const auto& p : Registry())
        if (p == window)
            return;
    Registry().append(QPointer<QWidget>(window));
}

void UnregisterWindow(QWidget* window)
{
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [window](const QPointer<QWidget>& p) { return p.isNull() || p == window; }), r.end());
}

QList<QWidget*> LoadedWindows()
{
    Prune();
    QList<QWidget*> out;
    for (const auto& p : Registry())
        out.append(p.data());
    return out;
}

} // namespace platform
