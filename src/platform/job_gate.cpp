#include "platform/job_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QVariant>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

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
    int Holds = 0;
    int Commands = 0;
    bool DrainPosted = false;
    // The event loop levels the drains running now were delivered at,
    // innermost last. A held request that opens a dialog runs a loop one level
    // deeper, where requests run as with no job.
    std::vector<int> DrainLevels;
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

bool jobOrEventRun() { return gate().Jobs > 0 || gate().EventRuns > 0; }

// Held for every request: a job, its event run or a box.
bool holdingAll() { return jobOrEventRun() || gate().Holds > 0; }

bool busy() { return holdingAll() || gate().Commands > 0; }

// The context is an open modal dialog or lives in one (found by its
// properties: this layer knows no widgets).
bool ofOpenDialog(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent())
        if (o->isWidgetType() && o->property("modal").toBool() && o->property("visible").toBool())
            return true;
    return false;
}

// A command holds the requests, but not what its open dialog asks for itself.
bool mayRunInCommand(const QObject *context) { return !holdingAll() && ofOpenDialog(context); }

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// A held request runs in this very loop: what it asks for waits its turn
// behind the requests held before (in a dialog it opens, a deeper loop, not).
bool drainingHere()
{
    const TGate &g = gate();
    return !g.DrainLevels.empty() && g.DrainLevels.back() >= loopLevel();
}

void drain();
void postDrain();

// While a command runs: the first request of its open dialogs runs, the rest
// keep their places; the next turn of the loop looks for the next one.
void drainDialogsOwn()
{
    TGate &g = gate();
    for (auto it = g.Held.begin(); it != g.Held.end(); ++it) {
        if (it->Context.isNull() || !it->Run || !mayRunInCommand(it->Context.data()))
            continue;
        const std::function<void()> run = std::move(it->Run);
        g.Held.erase(it);
        postDrain();
        run();
        return;
    }
}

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
// opens a dialog (a box, a notice) runs the dialog's event loop from inside
// this one: the drain posted before it runs the requests behind it there, as
// they run with no job, and this loop goes on with what is left once it
// returns. A drain delivered in the loop of a request still running leaves the
// rest to that request's drain.
void drain()
{
    TGate &g = gate();
    g.DrainPosted = false;
    // A job or its event run: the job's end posts the drain again.
    if (holdingAll() || drainingHere())
        return;
    if (busy()) {
        drainDialogsOwn();
        return;
    }
    g.DrainLevels.push_back(loopLevel());
    struct TEnd {
        ~TEnd()
        {
            gate().DrainLevels.pop_back();
            // A request that raised leaves the rest for the next turn of the
            // loop; the crash box it shows holds them (THoldRequests).
            if (!busy())
                postDrain();
        }
    } end;
    while (!g.Held.empty() && !busy()) {
        THeldRequest request = std::move(g.Held.front());
        g.Held.pop_front();
        if (request.Context.isNull() || !request.Run)
            continue;
        postDrain();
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
    TGate &g = gate();
    // A job begun by an event that a running job's event run let in would run
    // in the middle of that job's step, on what the step holds: whatever asks
    // for such work hands it to RunWhenNoJob or PostWhenNoJob instead.
    Q_ASSERT_X(g.Jobs == 0 || g.EventRuns == 0, "BeginJob", "a job begun inside the event run of a running job");
    ++g.Jobs;
}

void EndJob()
{
    TGate &g = gate();
    if (g.Jobs > 0 && --g.Jobs == 0 && !busy())
        postDrain();
}

bool JobRunning() { return jobOrEventRun(); }

bool JobEventRunning() { return gate().EventRuns > 0; }

void RunWhenNoJob(const QObject *context, std::function<void()> request, const void *key)
{
    if (!context || !request)
        return;
    TGate &g = gate();
    if (!busy() && g.Held.empty() && !drainingHere()) {
        request();
        return;
    }
    if (!jobOrEventRun() && g.Holds == 0 && g.Commands > 0 && mayRunInCommand(context)) {
        request();
        return;
    }
    hold(context, std::move(request), key);
    if (!busy() || mayRunInCommand(context))
        postDrain();
}

void PostWhenNoJob(const QObject *context, std::function<void()> request, const void *key)
{
    if (!context || !request)
        return;
    const bool ownOfDialog = mayRunInCommand(context);
    hold(context, std::move(request), key);
    if (!busy() || ownOfDialog)
        postDrain();
}

int HeldRequestCount() { return int(gate().Held.size()); }

THoldRequests::THoldRequests() { ++gate().Holds; }

THoldRequests::~THoldRequests()
{
    TGate &g = gate();
    if (--g.Holds == 0 && !busy())
        postDrain();
}

TCommandScope::TCommandScope() { ++gate().Commands; }

TCommandScope::~TCommandScope()
{
    TGate &g = gate();
    if (--g.Commands == 0 && !busy())
        postDrain();
}

bool CommandRunning() { return gate().Commands > 0; }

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
