#include "platform/job_gate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace wm {
namespace {

// Lets the event loop run the gate's held requests.
void runHeld()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Requests asked for while jobs run, nested, while a context goes and while a
// request asked again by its key waits: none runs before the last job ends,
// then each once, in the order asked; the gone context's is dropped, the keyed
// one keeps its first place with its last work; a held request that starts a
// job holds those behind it, and what comes while that job runs waits too.
TEST(JobGate, HeldRequestsRunOnceInTheirOrderAfterTheLastJob)
{
    QObject context;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    const char refresh = 0;

    RunWhenNoJob(&context, [&] { ran << "at once"; });
    EXPECT_EQ(ran, QStringList{"at once"}) << "no job: at once";
    ran.clear();

    BeginJob();
    RunWhenNoJob(&context, [&] { ran << "a"; });
    RunWhenNoJob(&context, [&] { ran << "refresh 1"; }, &refresh);
    BeginJob();
    PostWhenNoJob(gone.get(), [&] { ran << "gone"; });
    RunWhenNoJob(&context, [&] {
        ran << "b starts a job";
        BeginJob();
        RunWhenNoJob(&context, [&] { ran << "d"; });
        runHeld();
        EndJob();
    });
    RunWhenNoJob(&context, [&] { ran << "refresh 2"; }, &refresh);
    EndJob();
    runHeld();
    EXPECT_TRUE(ran.isEmpty()) << "an outer job still runs";
    gone.reset();
    RunWhenNoJob(&context, [&] { ran << "c"; });
    EndJob();
    EXPECT_TRUE(ran.isEmpty()) << "from the event loop, not from the job's end";
    EXPECT_EQ(HeldRequestCount(), 5);
    runHeld();
    EXPECT_EQ(ran, (QStringList{"a", "refresh 2", "b starts a job", "c", "d"}));
    EXPECT_EQ(HeldRequestCount(), 0);

    ran.clear();
    PostWhenNoJob(&context, [&] { ran << "posted"; });
    EXPECT_TRUE(ran.isEmpty()) << "a post never runs at once";
    runHeld();
    EXPECT_EQ(ran, QStringList{"posted"});
}

// A timer that falls due in a job's event run waits for the run's end and then
// fires; a request asked for in the run waits for the job.
TEST(JobGate, AnEventRunHoldsTimersAndRequests)
{
    QObject context;
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    bool ran = false;

    BeginJob();
    timer.start();
    QTest::qSleep(20);
    {
        const TJobEventRun run;
        QCoreApplication::processEvents();
        RunWhenNoJob(&context, [&] { ran = true; });
    }
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive()) << "held, not dropped";
    EndJob();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1 && ran; }, 10000));
}

// A held request that opens a dialog (an event loop of its own, as the update
// notice does) is no job: the requests held behind it, one it asked for before
// the dialog showed, and one that comes while the dialog is open (the notice's
// revision page) run in the dialog's loop, in their order, and the dialog
// closes once its page has come.
TEST(JobGate, ADialogOfAHeldRequestRunsTheRequestsThatCome)
{
    QObject context;
    QStringList ran;
    BeginJob();
    RunWhenNoJob(&context, [&] {
        ran << "notice";
        RunWhenNoJob(&context, [&] { ran << "asked by the notice"; });
        QEventLoop dialog;
        QPointer<QEventLoop> open(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            RunWhenNoJob(&context, [&ran, open] {
                ran << "revision page";
                if (open)
                    open->quit();
            });
        });
        // A deadline, should the page never come.
        QTimer::singleShot(20000, &dialog, &QEventLoop::quit);
        dialog.exec();
        ran << "notice closed";
    });
    RunWhenNoJob(&context, [&] { ran << "behind the notice"; });
    EndJob();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.contains("notice closed"); }, 30000));
    EXPECT_EQ(ran, (QStringList{"notice", "behind the notice", "asked by the notice", "revision page", "notice closed"}));
    EXPECT_EQ(HeldRequestCount(), 0);
}

// While a hold lives (the box that reports an exception), requests wait as in a
// job; they run once it ends.
TEST(JobGate, AHoldKeepsTheRequestsBackUntilItEnds)
{
    QObject context;
    QStringList ran;
    {
        const THoldRequests hold;
        RunWhenNoJob(&context, [&] { ran << "a"; });
        PostWhenNoJob(&context, [&] { ran << "b"; });
        runHeld();
        EXPECT_TRUE(ran.isEmpty());
        EXPECT_FALSE(JobRunning()) << "no job runs";
    }
    runHeld();
    EXPECT_EQ(ran, (QStringList{"a", "b"}));
}

// A command the user gave holds the requests from outside while it runs, in
// the dialog it opens too, and they run after it in their order; what the open
// dialog asks for itself (its own page, its closing) still comes in it.
TEST(JobGate, ACommandHoldsRequestsButNotItsDialogsOwn)
{
    QObject context;
    QStringList ran;
    {
        const TCommandScope command;
        RunWhenNoJob(&context, [&] { ran << "later start"; });
        QDialog dialog;
        dialog.setModal(true);
        QObject ofDialog(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            PostWhenNoJob(&context, [&] { ran << "folder monitor"; });
            RunWhenNoJob(&ofDialog, [&] { ran << "dialog's page"; });
            PostWhenNoJob(&dialog, [&] {
                ran << "dialog closes";
                dialog.reject();
            });
        });
        // A deadline, should the dialog never close.
        QTimer::singleShot(20000, &dialog, &QDialog::reject);
        dialog.exec();
        runHeld();
        EXPECT_EQ(ran, (QStringList{"dialog's page", "dialog closes"}));
        EXPECT_TRUE(CommandRunning());
        EXPECT_FALSE(JobRunning()) << "no job runs";
    }
    runHeld();
    EXPECT_EQ(ran, (QStringList{"dialog's page", "dialog closes", "later start", "folder monitor"}));
    EXPECT_EQ(HeldRequestCount(), 0);
}

} // namespace
} // namespace wm
