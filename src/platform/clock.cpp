/*
 * Supplies the time through one replaceable instance, falling back to the real clock.
 */
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace platform {

namespace {
Clock g_real;
Clock* g_current = nullptr;
} // namespace

uint32_t Clock::TickCount()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // Counts from the first call; the cast wraps to 0 after 2^32 milliseconds, about 49.7 days.
    return uint32_t(timer.elapsed());
}

void Clock::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

QDateTime Clock::Now() { return QDateTime::currentDateTime(); }

Clock& Clock::Instance() { return g_current ? *g_current : g_real; }
void Clock::SetInstance(Clock* clock) { g_current = clock; }

} // namespace platform
