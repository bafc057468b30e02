/*
 * Turns a caught exception into one log line, and passes on the unexpected ones to a hook.
 * ReportSwallowed works out the text and calls DebugLog, which also feeds the observer. The
 * observer and the hook are plain globals without a lock, and an empty one is skipped.
 */
#include "platform/guard.h"

#include "platform/error.h"

#include <QLoggingCategory>
#include <new>

Q_LOGGING_CATEGORY(lcQuorvane, "quorvane")

namespace platform {

namespace {
std::function<void(const QString&)> g_observer;
std::function<void(const QString&, const QString&)> g_unexpected;
} // namespace

void DebugLog(const QString& text)
{
    qCDebug(lcQuorvane).noquote() << text;
    if (g_observer)
        g_observer(text);
}

void SetDebugLogObserver(std::function<void(const QString&)> observer) { g_observer = std::move(observer); }

void SetUnexpectedErrorHook(std::function<void(const QString&, const QString&)> hook)
{
    g_unexpected = std::move(hook);
}

void ReportSwallowed(const char* where) noexcept
{
    try {
        const QString place = QString::fromUtf8(where);
        QString what;
        bool expected = false;
        try {
            // Throws the exception in flight again so that the handlers below can sort it by type.
            // With none in flight this would end the program.
            throw;
        } catch (const Error& e) {
            expected = true;
            what = QStringLiteral("error %1: %2").arg(e.number).arg(e.description);
        } catch (const std::bad_alloc&) {
            what = QStringLiteral("out of memory");
        } catch (const std::exception& e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
            what = QStringLiteral("unknown exception");
        }
        // One arg() call fills all three places, so a "%1" inside the error text stays as it is.
        DebugLog(QStringLiteral("%1: %2 %3").arg(place, expected ? QStringLiteral("abandoned after") : QStringLiteral("unexpected"), what));
        if (!expected && g_unexpected)
            g_unexpected(place, what);
    } catch (...) {
        // Reporting itself failed (out of memory): nothing more can be done
        // here without throwing into the event loop.
        return;
    }
}

} // namespace platform
