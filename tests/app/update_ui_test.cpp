/*
 * Runs the main window's update check from end to end: the query, the notice, the download, the
 * start of the installer and the check made at start-up. The fixture points the update addresses
 * at a local HTTPS server, routes its replies and then builds the window; two tests answer
 * requests in process through the HTTP seam instead. A test sets up its modal driver or message
 * answers, triggers the check and turns the event loop until the expected state is reached.
 * Results are read from the server's request list, the message boxes, the shell recorder, the ini
 * file and the download folder.
 */
#include "app/ui/folder_edit.h"
#include "app/ui/update_forms.h"
#include "app/ui/wr8_main_frm.h"
#include "app/url_grabber.h"
#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/http_service.h"
#include "platform/job_gate.h"
#include "platform/known_folders.h"
#include "platform/shell_service.h"
#include "https_test_server.h"
#include "scoped_test_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace wm {
namespace {

// An upper limit, not a delay: the waits return as soon as their condition holds, so the full time
// is spent just when a test fails.
constexpr int kRoadMs = 20000;
const QString kInstaller = QStringLiteral("Welmora_Setup.run");
// 26 bytes repeated 2000 times make 52000 bytes. The version reply carries the checksum of exactly
// these bytes.
const QByteArray kInstallerBytes = QByteArray("#!/bin/sh\necho installing\n").repeated(2000);

// Compares the whole text and looks at the menu's own actions, not inside submenus; the result is
// null when none matches.
QAction *MenuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The main window with the update host on a local HTTPS server.
class UpdateWindowTest : public ::testing::Test {
protected:
    // The order counts: addresses, settings and routes are in place before the window exists, and
    // the page factories are registered before the window can ask for a page. A failed ASSERT here
    // skips the test body but not TearDown, which therefore has to cope with a window and pages
    // that were not made.
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        qputenv("WELMORA_UPDATE_BASE", (server.Base() + QStringLiteral("/")).toLatin1());
        qputenv("WELMORA_REVISION_LIST", (server.Base() + QStringLiteral("/revisions.htm")).toLatin1());
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrProjHistory->FileName()).absolutePath());
        settings->WrINI->WriteBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), false);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        downloads = KnownFolderPath(TKnownFolder::Downloads);
        // Tests list this folder, so nothing may be left in it from an earlier one. The path ends
        // with a separator: file names are appended to it directly.
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        // FileDate gives day, month, year, so 12 5 2031 is 12 May 2031 and the notice shows
        // 2031.5.12. The stated size of 1234 is not the 52000 bytes of the installer, yet it is
        // started, its checksum being right.
        server.Route(QStringLiteral("/downloads/directtm.php"),
                     (QStringLiteral("FileName: ") + kInstaller +
                      QStringLiteral("<br>FileSize: 1234<br>FileDate: Welmora64 build of 12 5 2031<br>FileSHA256: ") +
                      Sha256Hex(kInstallerBytes) + QStringLiteral("<br>"))
                         .toLatin1());
        // The link names no host, so it is completed from the update base; its path has to match
        // the route a test sets for the installer.
        server.Route(QStringLiteral("/downloads/direct.php"),
                     "<a href=\"/files/" + kInstaller.toLatin1() + "\">Download</a>");
        server.Route(QStringLiteral("/revisions.htm"),
                     "<html><body><h3>Welmora revisions</h3><ul><li>2031.5.12: faster compiles of long logs</li>"
                     "<li>2031.3.2: <a href=\"https://welmora.org/r2\">PDF export fixes</a></li></ul></body></html>");
        pages = std::make_unique<test::ScopedTestPages<test::TQuietPage>>();
        window = std::make_unique<TWr8MainFrm>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Fixes the running version at 20 January 2031, whatever the real build date, so the offer
        // of 12 May counts as newer.
        window->Grabber()->ExecDate = QDate(2031, 1, 20);
        ShellRecorder()->Requests.clear();
    }
    // The window goes before the pages object, whose destructor flushes deferred deletes and frees
    // the icon module the tabs use. The addresses are removed last, so that later tests do not
    // inherit this server.
    void TearDown() override
    {
        window.reset();
        pages.reset();
        FreeStatusWindow();
        qunsetenv("WELMORA_UPDATE_BASE");
        qunsetenv("WELMORA_REVISION_LIST");
    }
    // Starts the query; the answer comes through the event loop. A modal driver must be set up
    // before the wait that lets the notice open.
    void CheckForUpdates() { MenuAction(window->HelpPopupMenu, QStringLiteral("Check For Updates"))->trigger(); }

    QTemporaryDir dir;
    test::TTestHttpsServer server;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages scripted;
    // Declared before the window, so that plain member destruction would also remove the window
    // first.
    std::unique_ptr<test::ScopedTestPages<test::TQuietPage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
    QString downloads;
};

TEST_F(UpdateWindowTest, TheNoticeShowsBothVersionsTheRevisionsAndKeepsTheStartUpSwitch)
{
    settings->AppTitle = QStringLiteral("Welmora 8");
    // An ASSERT inside the callback leaves the callback, not the test. This flag is set after the
    // type check, so the wait below passes only if the right dialog came.
    bool seen = false;
    test::DriveNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TUpdateFormDN *>(dialog);
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Update Notice"));
        EXPECT_EQ(form->lblNotice->text(),
                  QStringLiteral("A more recent version of Welmora 8 is currently available (Y.M.D)."));
        // Month and day carry no leading zero: 20 January 2031 reads 2031.1.20.
        EXPECT_EQ(form->lblCurrent->text(), QStringLiteral("2031.1.20"));
        EXPECT_EQ(form->lblWeb->text(), QStringLiteral("2031.5.12"));
        EXPECT_EQ(form->chkCheckVersion->text(),
                  QStringLiteral("Check for Newer Version on Startup (Turn this back on in Tools|General Preferences)"));
        EXPECT_TRUE(form->chkCheckVersion->isChecked());
        EXPECT_EQ(form->edtFolder->Text(), downloads);
        // The revision page arrives after the notice has opened, so its text needs a wait inside
        // the callback.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Browser->toPlainText().contains("faster compiles"); }, kRoadMs));
        // Unchecked here and then left through Cancel: the switch has to be stored although the
        // dialog is not accepted.
        form->chkCheckVersion->setChecked(false);
        test::SaveScreenshot(form, QStringLiteral("update-notice"));
        // A link of the revision page opens in the desktop's browser.
        emit form->Browser->anchorClicked(QUrl(QStringLiteral("https://welmora.org/r2")));
        form->btnCancel->click();
    });
    CheckForUpdates();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen && !window->Grabber()->Busy(); }, kRoadMs));
    // The default is true, so a missing entry fails the test just as an unchanged one does.
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("SYS"), QStringLiteral("CHECK_VERSION"), true));
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, QStringLiteral("https://welmora.org/r2"));
    // Cancel downloads nothing.
    EXPECT_TRUE(window->Grabber()->InstFilename.isEmpty());
    EXPECT_EQ(server.Seen.size(), 2); // the query and the revision page
}

// "Check For Updates" answered while a job runs: the answer waits for the
// job's end, then shows the notice. The notice is no job: the revision page it
// asks for arrives while it is open, through the same gate.
TEST_F(UpdateWindowTest, TheNoticeOfAnAnswerHeldForAJobGetsItsRevisionPage)
{
    // Requests are answered in process from the server's routes. Taking just the path drops the
    // query string, so directtm.php with its parameters still finds its route; a path with an
    // empty body counts as a failed request.
    const THttpSeam saved = SetHttpSeam([this](const THttpRequest &request) {
        THttpResult result;
        const QString path = QUrl(request.Url).path();
        result.Data = server.Body(path);
        result.Ok = !result.Data.isEmpty();
        return result;
    });
    bool shown = false;
    bool page = false;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            shown = true;
            auto *form = qobject_cast<TUpdateFormDN *>(dialog);
            ASSERT_NE(form, nullptr);
            // Waits while the notice is open: the revision page has to pass the gate now, not
            // after the dialog closes.
            page = QTest::qWaitFor([&] { return form->Browser->toPlainText().contains("faster compiles"); }, kRoadMs);
            form->btnCancel->click();
        },
        QString(), kRoadMs);
    // The job begins before the check, so the answer finds the gate shut and is held until EndJob.
    BeginJob();
    CheckForUpdates();
    EXPECT_GT(HeldRequestCount(), 0) << "the answer waits for the job";
    EndJob();
    // Twice the limit, because the callback may itself spend up to kRoadMs waiting for the page.
    // Once shown is read as true here, the callback has returned and page holds its final value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 2 * kRoadMs)) << "the notice";
    EXPECT_TRUE(page) << "the revision page did not come while the notice was open";
    // The replaced seam captures the fixture, so it must be gone before the fixture is. The checks
    // above are EXPECTs, so a failure still reaches this line.
    SetHttpSeam(saved);
}

TEST_F(UpdateWindowTest, DownloadProgressCancelsAndClosingAsksWhileADownloadRuns)
{
    // The steps below need the transfer still running while they look at the progress window and
    // try to close the main window.
    server.Route(QStringLiteral("/files/") + kInstaller, test::THttpsRoute{200, kInstallerBytes, {}, 2000});
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(qobject_cast<TUpdateFormDN *>(dialog), nullptr);
        qobject_cast<TUpdateFormDN *>(dialog)->btnDownload->click();
    });
    CheckForUpdates();
    TDownloadProgressDlg *progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up afresh on each turn, because the progress window is a child of the main
            // window that does not exist until the download begins.
            progress = window->findChild<TDownloadProgressDlg *>();
            return progress && progress->isVisible();
        },
        kRoadMs));
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Download Progress"));
    EXPECT_EQ(progress->lblText->text(), QStringLiteral("Downloading file: ") + kInstaller);
    // No answer was queued for this note, and the download goes on all the same.
    EXPECT_EQ(scripted->Seen.last().Text,
              QStringLiteral("The download of the new Installation file will be done in the background. You may "
                             "continue using the current program."));
    test::SaveScreenshot(progress, QStringLiteral("download-progress"));

    // Closing the window asks first; No keeps it and the download.
    scripted->Answers << TMessageAnswer{mrNo, false, -1};
    // The question is asked before close() returns, so the refusal can be checked without turning
    // the event loop.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(scripted->Seen.last().Text, QStringLiteral("Download is still running\rDo you want to stop it?"));
    EXPECT_TRUE(window->Grabber()->Busy());

    progress->btnCancel->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Grabber()->Busy(); }, kRoadMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<TDownloadProgressDlg *>(); }, kRoadMs));
    // Hidden files are listed too, so a partly written file under a dot name would be found.
    EXPECT_TRUE(QDir(downloads).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
}

TEST_F(UpdateWindowTest, AFinishedInstallerIsStartedAndTheWindowCloses)
{
    server.Route(QStringLiteral("/files/") + kInstaller, kInstallerBytes);
    // The note that the download runs in the background, then "open it?" answered Yes.
    scripted->Answers << TMessageAnswer{mrOk, false, -1} << TMessageAnswer{mrYes, false, -1};
    test::DriveNextModal([](QWidget *dialog) { qobject_cast<TUpdateFormDN *>(dialog)->btnDownload->click(); });
    CheckForUpdates();
    // Waits for the window to hide, not for an idle grabber: the close follows the start of the
    // installer, so the shell request is already recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kRoadMs));
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Kind, TShellRequestKind::StartElevated);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, downloads + kInstaller);
    // A second reader of the same file shows that the checksum was written to disk, not just kept
    // in memory.
    TUSIniFile onDisk(settings->WrINI->FileName());
    EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_SHA256"), QString()),
              Sha256Hex(kInstallerBytes));
}

TEST_F(UpdateWindowTest, TheStartUpCheckRunsFromTheShowHandlerByTheSetting)
{
    // A window shown with the check switched on for this test: the query goes
    // out and an up-to-date answer stays silent.
    window.reset();
    // ExecDate is not set for the new window; 1 January 2001 is old enough for the answer to mean
    // up to date.
    server.Route(QStringLiteral("/downloads/directtm.php"), QByteArray("FileName: x.run<br>FileDate: Welmora64 build of 1 1 2001<br>"));
    qunsetenv("WELMORA_NO_UPDATE_CHECK");
    window = std::make_unique<TWr8MainFrm>();
    window->show();
    // Put back before the wait, so the variable must have been read by the time show() returns.
    qputenv("WELMORA_NO_UPDATE_CHECK", "1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Seen.size() == 1; }, kRoadMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Grabber()->Busy(); }, kRoadMs));
    EXPECT_TRUE(server.Seen[0].Target.startsWith(QStringLiteral("/downloads/directtm.php?Welmora64&id=")));
    EXPECT_TRUE(scripted->Seen.isEmpty()) << scripted->Seen.value(0).Text.toStdString();
}

TEST_F(UpdateWindowTest, TheStartUpCheckWaitsForTheWindowAndTurnedOffNeverReachesTheNetwork)
{
    enum TFailure { kAnswers, kNoHost, kRefused };
    // A row gives the setting, the connection state and the way a request ends, then what is
    // expected. With the check on, a desktop known to be offline gives the box after 0 requests,
    // and a failed lookup gives the same box after 1.
    struct Case {
        const char *what;
        bool check;
        bool online;        // the desktop reports a connection
        TFailure failure;   // how the request ends
        int requests;
        QString message;    // the start of the one box shown; empty for none
    } cases[] = {
        {"off, the host not found", false, true, kNoHost, 0, QString()},
        {"off, the network answering", false, true, kAnswers, 0, QString()},
        {"off and offline", false, false, kNoHost, 0, QString()},
        // The desktop could not tell it was offline: the failed lookup tells.
        {"on, the host not found", true, true, kNoHost, 1, QStringLiteral("It appears that you do not have a connection")},
        {"on, the server refusing", true, true, kRefused, 1, QStringLiteral("An error occured during the download:")},
        {"on and up to date", true, true, kAnswers, 1, QString()},
        {"on and offline", true, false, kNoHost, 0, QStringLiteral("It appears that you do not have a connection")},
    };
    qunsetenv("WELMORA_NO_UPDATE_CHECK");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The old window goes before the seam is replaced, so it cannot add to this row's count.
        window.reset();
        scripted->Seen.clear();
        settings->WrINI->WriteBool(QStringLiteral("SYS"), QStringLiteral("CHECK_VERSION"), k.check);
        ShellRecorder()->InternetConnected = k.online;
        int requests = 0;
        // A request can turn this false but not back to true. While the constructor runs, window
        // is still null, so a request made from there fails it too.
        bool shownFirst = true;
        const THttpSeam saved = SetHttpSeam([&](const THttpRequest &) {
            ++requests;
            // The check starts only once the main window is on screen.
            shownFirst = shownFirst && window && window->isVisible();
            THttpResult result;
            result.Ok = k.failure == kAnswers;
            result.HostNotFound = k.failure == kNoHost;
            if (k.failure == kNoHost)
                result.Error = QStringLiteral("Host update.example not found");
            else if (k.failure == kRefused)
                result.Error = QStringLiteral("Connection refused");
            // Filled in for failed requests as well: a body that could be parsed must not hide the
            // failure.
            result.Data = "FileName: x.run<br>FileDate: Welmora64 build of 1 1 2001<br>";
            return result;
        });
        window = std::make_unique<TWr8MainFrm>();
        window->Grabber()->ExecDate = QDate(2031, 1, 20);
        window->show();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(scripted->Seen.isEmpty()) << "nothing of the check before the window shows";
        const int boxes = k.message.isEmpty() ? 0 : 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return requests == k.requests && scripted->Seen.size() == boxes && !window->Grabber()->Busy(); }, 3000));
        // Rows that expect no request and no box pass the wait above at once; this pause gives an
        // unwanted request time to turn up.
        QTest::qWait(100);
        // The lambda refers to locals of this row, and the ASSERT below may leave the test, so the
        // saved seam goes back first.
        SetHttpSeam(saved);
        EXPECT_EQ(requests, k.requests);
        EXPECT_TRUE(shownFirst);
        if (k.message.isEmpty()) {
            EXPECT_TRUE(scripted->Seen.isEmpty()) << scripted->Seen.value(0).Text.toStdString();
        } else {
            ASSERT_EQ(scripted->Seen.size(), 1);
            EXPECT_TRUE(scripted->Seen[0].Text.startsWith(k.message)) << scripted->Seen[0].Text.toStdString();
        }
    }
    ShellRecorder()->InternetConnected = true;
    qputenv("WELMORA_NO_UPDATE_CHECK", "1");
}

} // namespace
} // namespace wm
