#pragma once
// What may run while a job the user waits for runs, decided in this one place.
//
// A job (a TStatusOperation, foundation/zaruro.h: an open, a save, an import, a
// compile, an export, a print, a batch) lets pending events run now and then, so
// that its status window repaints and hears Cancel. In those event runs only the
// user's work with the status window (its Cancel, moving it) and painting get
// in: the window is modal, so the user's input elsewhere is refused. Every other
// request that starts work comes through this gate: a file a later start hands
// over, a finished download, the project tree's refresh, the folder monitor,
// the update check, the file boxes' changes and the program's own queued calls
// and timers. When no job runs it runs at once; otherwise it waits and
// runs, in its order, once the last job has ended. A queued call cannot be held
// once Qt has posted it, so the hold belongs where the work is asked for: the
// sources call RunWhenNoJob or PostWhenNoJob instead of a queued connection,
// QMetaObject::invokeMethod or QTimer::singleShot (tools/check_job_gate.py keeps
// it so). Timers nobody routed are held too while an event run lasts.
//
// User-interface thread only.
#include <QObject>

#include <functional>

namespace wm {

// A job begins and ends; nested jobs count. The last end lets the held
// requests run from the event loop, in their order. A job is never begun by an
// event that a running job's event run let in (asserted): such work comes
// through RunWhenNoJob or PostWhenNoJob.
void BeginJob();
void EndJob();
// A job runs, or one of its event runs lasts.
bool JobRunning();
// One of a running job's event runs lasts: what an event asks for now would
// run in the middle of that job's step. A dialog the job's own code shows is
// not such a run; the user works in it as with no job.
bool JobEventRunning();

// Runs request at once when no job runs and no held request waits before it;
// otherwise holds it. A held request runs once the last job has ended, from the
// event loop, in the order the requests came; one whose context is gone by then
// is dropped, and one that starts a job holds the rest again until that job
// ends. A dialog a held request opens is a fresh loop: the requests behind it,
// and those asked for meanwhile, run there as they do with no job. With a key, a request already held for the same context and key takes
// the new work in its place instead of a second turn (a refresh asked again).
void RunWhenNoJob(const QObject *context, std::function<void()> request, const void *key = nullptr);
// As RunWhenNoJob, but never at once: from the event loop, as a queued call
// runs, and not before no job runs.
void PostWhenNoJob(const QObject *context, std::function<void()> request, const void *key = nullptr);
// The requests held now.
int HeldRequestCount();

// While it lives, requests are held as while a job runs, though none runs:
// for a box the user answers (every box and file dialog of the message
// service, the box that reports an exception), behind which nothing may run.
class THoldRequests {
public:
    THoldRequests();
    ~THoldRequests();
    THoldRequests(const THoldRequests &) = delete;
    THoldRequests &operator=(const THoldRequests &) = delete;
};

// A command the user gave (a menu item, a hot key, a click, a key, a window's
// close box) runs from its first step until it returns: requests are held as
// while a job runs, so that none runs inside the dialogs and boxes it opens,
// on the pages it works on; they run, in their order, once the last command
// has returned. What an open modal dialog asks for itself (a request whose
// context is the dialog or one of its children: the update notice's revision
// page, a dialog closing itself) still runs in it, as with no command.
class TCommandScope {
public:
    TCommandScope();
    ~TCommandScope();
    TCommandScope(const TCommandScope &) = delete;
    TCommandScope &operator=(const TCommandScope &) = delete;
};
// A command the user gave runs.
bool CommandRunning();

// One event run a job lets happen (while it pumps events for its window). As
// long as it lasts, requests are held as during a job, and so are the timer
// events of every object that is neither a widget nor a window (the QTimers
// and single-shot timers of the program, which would start work): a held
// timer fires again after its interval, once the run is over.
class TJobEventRun {
public:
    TJobEventRun();
    ~TJobEventRun();
    TJobEventRun(const TJobEventRun &) = delete;
    TJobEventRun &operator=(const TJobEventRun &) = delete;
};

} // namespace wm
