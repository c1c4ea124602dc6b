// The main window's hot keys right after a job's progress window has gone, in a
// real X session with a window manager (tests/app/hot_keys_x11.sh starts one and
// runs these tests in it; elsewhere they are skipped): the keys are typed with
// xdotool, so they come as the X server's own key events to whichever window
// the window system has focused, and Qt's shortcut map decides as it does for a
// user.
#include "app/ui/wr8_main_frm.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/zaruro_frm.h"
#include "platform/shell_service.h"
#include "scoped_test_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <signal.h>

namespace wm {
namespace {

constexpr int kDeadlineMs = 30000;

// The X events Qt's event loop hands on, seen before Qt's platform acts on
// them: the windows given a focus-in (not one that only follows the pointer)
// and those whose activation was asked for (_NET_ACTIVE_WINDOW; Qt's X11
// platform gets its own requests back and takes them as activations).
class TWindowSystemEvents final : public QAbstractNativeEventFilter {
public:
    TWindowSystemEvents()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (reply)
            fActiveWindow = reply->atom;
        std::free(reply);
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            const auto *in = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (in->detail != XCB_NOTIFY_DETAIL_POINTER)
                FocusIns << in->event;
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto *request = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (request->type == fActiveWindow)
                Activations << request->window;
            break;
        }
        default:
            break;
        }
        return false;
    }
    QList<quint32> FocusIns;
    QList<quint32> Activations;

private:
    xcb_atom_t fActiveWindow = XCB_ATOM_NONE;
};

QString xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kDeadlineMs))
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The window manager stopped while it lives: it reads nothing of what the
// program asks of it until it goes on, as a busy window manager does.
class TStoppedWindowManager {
public:
    explicit TStoppedWindowManager(qint64 pid) : fPid(pid) { ::kill(pid_t(fPid), SIGSTOP); }
    ~TStoppedWindowManager() { ::kill(pid_t(fPid), SIGCONT); }
    TStoppedWindowManager(const TStoppedWindowManager &) = delete;
    TStoppedWindowManager &operator=(const TStoppedWindowManager &) = delete;

private:
    qint64 fPid;
};

class HotKeysX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        wmPid = qEnvironmentVariable("WELMORA_X11_WM_PID").toLongLong();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || wmPid <= 0)
            GTEST_SKIP() << "needs an X session with a window manager (tests/app/hot_keys_x11.sh)";
        ASSERT_TRUE(dir.isValid());
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrProjHistory->FileName()).absolutePath());
        settings->WrINI->WriteBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), false);
        savedFactory = SetZaruroViewFactory(StatusWindowViewFactory());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        pages = std::make_unique<test::ScopedTestPages<test::TQuietPage>>();
        window = std::make_unique<TWr8MainFrm>();
        window->CreatePage(TPage::pVertDesigner, false);
        window->CreatePage(TPage::pViewer, false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        seen = std::make_unique<TWindowSystemEvents>();
        QCoreApplication::instance()->installNativeEventFilter(seen.get());
        mainId = quint32(window->winId());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(mainId)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); },
                                    kDeadlineMs));
        ShellRecorder()->Requests.clear();
    }
    void TearDown() override
    {
        if (seen)
            QCoreApplication::instance()->removeNativeEventFilter(seen.get());
        window.reset();
        pages.reset();
        FreeStatusWindow();
        SetZaruroViewFactory(savedFactory);
    }

    // Asks the window system until the condition holds, by the clock, without
    // letting the program handle any event meanwhile.
    template <class Condition>
    static bool untilTrue(Condition condition)
    {
        QDeadlineTimer deadline(kDeadlineMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    // The window system's focus as xdotool reads it.
    quint32 systemFocus() const { return xdotool({QStringLiteral("getwindowfocus")}).toUInt(); }
    bool helpShown() const
    {
        for (const TShellRequest &request : ShellRecorder()->Requests)
            if (request.Target.endsWith(QStringLiteral("index.htm")))
                return true;
        return false;
    }
    // Ctrl+1 brings the first tab to the front and F1 opens the help index, typed
    // to the window the window system has focused.
    void expectHotKeysWork()
    {
        ASSERT_EQ(systemFocus(), mainId) << "the window system no longer focuses the main window";
        window->MainPc->setCurrentIndex(1);
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+1")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->MainPc->currentIndex() == 0; }, 10000))
            << "Ctrl+1 did not bring the first page to the front";
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("F1")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return helpShown(); }, 10000)) << "F1 opened no help";
    }

    QTemporaryDir dir;
    test::ScopedSettings settings;
    TZaruroViewFactory savedFactory;
    std::unique_ptr<test::ScopedTestPages<test::TQuietPage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
    std::unique_ptr<TWindowSystemEvents> seen;
    qint64 wmPid = 0;
    quint32 mainId = 0;
};

// The window manager focuses the main window while the progress window is up
// and does not get round to the progress window again before the job ends: the
// hot keys work once it has gone, with no click.
TEST_F(HotKeysX11, WorkAfterAProgressWindowTheWindowManagerLeftBehind)
{
    TZaruroForm *progress = StatusWindowForm();
    ASSERT_NE(progress, nullptr);
    {
        // Declared first, so the job's end comes before the window manager goes on.
        std::optional<TStoppedWindowManager> busy;
        const TStatusOperation job;
        StatusWindowFeedback().Progress(1, 10);
        ASSERT_TRUE(progress->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == progress->windowHandle(); },
                                    kDeadlineMs))
            << "the window manager did not focus the progress window";
        busy.emplace(wmPid);
        seen->FocusIns.clear();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(mainId)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen->FocusIns.contains(mainId); }, kDeadlineMs));
        // Qt handed the main window's focus-in on to the progress window.
        ASSERT_NE(QGuiApplication::focusWindow(), window->windowHandle());
        StatusWindowFeedback().Progress(10, 10);
    }
    EXPECT_FALSE(progress->isVisible());
    // The window manager has dealt with everything asked of it once the progress
    // window is off its list of clients.
    const QRegularExpression progressId(QStringLiteral("\\b0x%1\\b").arg(progress->winId(), 0, 16));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
            xprop.waitForFinished(kDeadlineMs);
            return !QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(progressId);
        },
        kDeadlineMs));
    expectHotKeysWork();
}

// The window manager maps and focuses the progress window while the program is
// busy, and the job ends before the program has heard of it: the window manager
// gives the focus back to the main window, and Qt's own request to activate the
// progress window, sent once it hears that the window was mapped, comes back
// after that.
TEST_F(HotKeysX11, WorkAfterAProgressWindowMappedWhileTheProgramWasBusy)
{
    TZaruroForm *progress = StatusWindowForm();
    ASSERT_NE(progress, nullptr);
    const quint32 progressId = quint32(progress->winId());
    {
        const TStatusOperation job;
        // The model's own calls: the feedback would let events in.
        StatusWindow()->Percent(1, 10);
        ASSERT_TRUE(progress->isVisible());
        ASSERT_TRUE(untilTrue([&] { return systemFocus() == progressId; }))
            << "the window manager did not focus the progress window";
        StatusWindow()->Percent(10, 10);
    }
    EXPECT_FALSE(progress->isVisible());
    ASSERT_TRUE(untilTrue([&] { return systemFocus() == mainId; }))
        << "the window manager did not focus the main window again";
    // Qt asks for the window's activation once it hears of the mapping; the
    // request comes back after the window manager's last focus-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->Activations.contains(progressId); }, kDeadlineMs));
    expectHotKeysWork();
}

// The usual road: the window manager focuses the progress window and, when it
// goes, the main window again.
TEST_F(HotKeysX11, WorkAfterAProgressWindowTheWindowManagerFocused)
{
    TZaruroForm *progress = StatusWindowForm();
    {
        const TStatusOperation job;
        StatusWindowFeedback().Progress(1, 10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == progress->windowHandle(); },
                                    kDeadlineMs));
        StatusWindowFeedback().Progress(10, 10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return systemFocus() == mainId; }, kDeadlineMs));
    expectHotKeysWork();
}

} // namespace
} // namespace wm
