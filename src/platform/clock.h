#pragma once
// Time: a millisecond tick counter, sleeping and the local date and time.
// Tests install a fake clock that they move by hand.
#include <QDateTime>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping like a 32-bit counter.
    virtual uint32_t TickCount();
    virtual void Sleep(int ms);
    virtual QDateTime Now();

    static Clock& Instance();
    // Installs a clock (not owned); nullptr restores the real one.
    static void SetInstance(Clock* clock);
};

class FakeClock : public Clock {
public:
    uint32_t TickCount() override { return ticks; }
    void Sleep(int ms) override { ticks += uint32_t(ms); now = now.addMSecs(ms); }
    QDateTime Now() override { return now; }
    void Advance(int ms) { Sleep(ms); }

    uint32_t ticks = 1000;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
};

} // namespace platform
