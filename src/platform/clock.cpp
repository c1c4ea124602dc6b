/*
 * Answers time requests from the clock last given to SetClock or, without one, from a system clock
 * whose tick counts from the first call of Clock(); an installed clock is only borrowed.
 */
#include "platform/clock.h"

#include <QElapsedTimer>

namespace wm {

namespace {

class SystemClock final : public IClock {
public:
    SystemClock() { timer_.start(); }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    qint64 TickMs() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

const IClock *g_clock = nullptr;

} // namespace

const IClock &Clock()
{
    static const SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

void SetClock(const IClock *clock) { g_clock = clock; }

} // namespace wm
