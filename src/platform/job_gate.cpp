#include "platform/job_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <deque>
#include <memory>
#include <utility>

namespace wm {

namespace {

struct THeldRequest {
    QPointer<const QObject> Context;
    std::function<void()> Run;
    const void *Key = nullptr;
};

// Holds the timers of objects that are neither widgets nor windows while an
// event run of a job lasts. Widgets and windows keep theirs: they paint.
class TTimerHold final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Timer && !watched->isWidgetType() && !watched->isWindowType();
    }
};

struct TGate {
    int Jobs = 0;
    int EventRuns = 0;
    bool Draining = false;
    bool DrainPosted = false;
    std::deque<THeldRequest> Held;
    // The object the gate's own queued call (the drain) is delivered to.
    std::unique_ptr<QObject> Receiver;
    std::unique_ptr<TTimerHold> TimerHold;
};

TGate &gate()
{
    static TGate g;
    return g;
}

bool busy() { return gate().Jobs > 0 || gate().EventRuns > 0; }

void drain();

void postDrain()
{
    TGate &g = gate();
    if (g.DrainPosted || g.Held.empty() || !QCoreApplication::instance())
        return;
    if (!g.Receiver)
        g.Receiver = std::make_unique<QObject>();
    g.DrainPosted = true;
    QMetaObject::invokeMethod(g.Receiver.get(), drain, Qt::QueuedConnection);
}

// Runs the held requests, first come first, while no job runs. A request that
// opens a dialog runs the event loop from inside this one: a drain delivered
// there finds Draining set and leaves the rest to this loop.
void drain()
{
    TGate &g = gate();
    g.DrainPosted = false;
    if (g.Draining)
        return;
    // A job or its event run: the job's end posts the drain again.
    if (busy())
        return;
    g.Draining = true;
    struct TEnd {
        ~TEnd()
        {
            gate().Draining = false;
            // A request that raised leaves the rest for the next turn of the loop.
            if (!busy())
                postDrain();
        }
    } end;
    while (!g.Held.empty() && !busy()) {
        THeldRequest request = std::move(g.Held.front());
        g.Held.pop_front();
        if (request.Context.isNull() || !request.Run)
            continue;
        request.Run();
    }
}

bool onGuiThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

void hold(const QObject *context, std::function<void()> request, const void *key)
{
    // A thread hands its work over by a queued call first (TDirMon::PostBatch).
    Q_ASSERT(onGuiThread());
    TGate &g = gate();
    if (key) {
        for (THeldRequest &held : g.Held) {
            if (held.Key == key && held.Context == context) {
                held.Run = std::move(request);
                return;
            }
        }
    }
    g.Held.push_back(THeldRequest{context, std::move(request), key});
}

} // namespace

void BeginJob()
{
    Q_ASSERT(onGuiThread());
    ++gate().Jobs;
}

void EndJob()
{
    TGate &g = gate();
    if (g.Jobs > 0 && --g.Jobs == 0 && !busy())
        postDrain();
}

bool JobRunning() { return busy(); }

void RunWhenNoJob(const QObject *context, std::function<void()> request, const void *key)
{
    if (!context || !request)
        return;
    TGate &g = gate();
    if (!busy() && g.Held.empty() && !g.Draining) {
        request();
        return;
    }
    hold(context, std::move(request), key);
    if (!busy())
        postDrain();
}

void PostWhenNoJob(const QObject *context, std::function<void()> request, const void *key)
{
    if (!context || !request)
        return;
    hold(context, std::move(request), key);
    if (!busy())
        postDrain();
}

int HeldRequestCount() { return int(gate().Held.size()); }

TJobEventRun::TJobEventRun()
{
    TGate &g = gate();
    if (g.EventRuns++ == 0 && QCoreApplication::instance()) {
        if (!g.TimerHold)
            g.TimerHold = std::make_unique<TTimerHold>();
        QCoreApplication::instance()->installEventFilter(g.TimerHold.get());
    }
}

TJobEventRun::~TJobEventRun()
{
    TGate &g = gate();
    if (--g.EventRuns == 0) {
        if (g.TimerHold && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(g.TimerHold.get());
        if (!busy())
            postDrain();
    }
}

} // namespace wm
