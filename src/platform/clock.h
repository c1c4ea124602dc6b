#pragma once
#include <QDateTime>
#include <QtGlobal>

namespace wm {

// The wall clock and the monotonic tick. Everything that stamps or measures time
// asks this service, so tests can put a fake clock in its place.
class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time, to the millisecond.
    virtual QDateTime Now() const = 0;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual qint64 TickMs() const = 0;
};

// The clock in force (the system clock unless a test installed another).
const IClock &Clock();
// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void SetClock(const IClock *clock);

inline QDateTime NowLocal() { return Clock().Now(); }
inline qint64 TickCount64() { return Clock().TickMs(); }

} // namespace wm
