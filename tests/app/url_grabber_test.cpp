/*
 * Tests the update grabber without the main window: reading replies and links, the version query,
 * the installer download with its checksum, and unpacking the help archive. A local HTTPS server
 * plays the hosts, and the fixture supplies the grabber's callbacks, noting calls in counters and
 * lists. A newer version leads from CheckforUpdate through OnFoundNewer to the download, then to
 * OnHandOver, OpenDownloadedFile and OnCloseRequest. Tests set routes and answers first, start the
 * grabber, let Settle turn the event loop, and then compare message boxes, requests, shell starts,
 * stored settings and files.
 */
#include "app/url_grabber.h"

#include "foundation/dna.h"
#include "foundation/log_file.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/known_folders.h"
#include "platform/shell_service.h"
#include "https_test_server.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

constexpr int kRoadMs = 20000;

const QString kInstaller = QStringLiteral("Welmora_Setup.run");
// 26 bytes repeated 400 times, 10400 in all. VersionReply hashes them by default, so a server
// sending these bytes passes the checksum.
const QByteArray kInstallerBytes = QByteArray("#!/bin/sh\necho installing\n").repeated(400);
// Ends with a blank because the table of replies appends the particular reason.
const QString kUnable =
    QStringLiteral("Unable to obtain details for a more recent version of the software on the Dunmarch web site. ");
const QString kBackground = QStringLiteral(
    "The download of the new Installation file will be done in the background. You may continue using the current program.");

// The date is passed without a leading blank: the one after the FileDate marker becomes part of
// the value, and ParseFileDate needs it there. With a date alone, the reply describes
// kInstallerBytes under the name kInstaller.
QByteArray VersionReply(const QString &date, const QString &sha = Sha256Hex(kInstallerBytes),
                        const QString &name = kInstaller)
{
    return (QStringLiteral("<html>FileName: ") + name + QStringLiteral("<br>FileSize: 1234<br>FileDate: ") + date +
            QStringLiteral("<br>FileSHA256: ") + sha + QStringLiteral("<br></html>"))
        .toLatin1();
}

// A progress window that remembers what it showed and may cancel at once.
class FakeProgress final : public IDownloadProgress {
public:
    // Keeps references to the grabber and the text list, so both must outlive it. The cancel flag
    // is copied, so it has to be set before the progress window is made.
    FakeProgress(TUrlGrabber &grabber, bool cancel, QStringList &texts) : grabber_(grabber), cancel_(cancel), texts_(texts) {}
    // The stop comes from inside the grabber's own progress report, so the grabber has to bear
    // being stopped while that call is still running.
    void Update(const QString &text, int) override
    {
        texts_ << text;
        if (cancel_)
            grabber_.StopTransfers();
    }

private:
    TUrlGrabber &grabber_;
    bool cancel_;
    QStringList &texts_;
};

// The update host and help host on a local HTTPS server, a grabber as the main
// window makes it, and the scripted message boxes.
class UrlGrabberTest : public ::testing::Test {
protected:
    // The environment and the status window come before the grabber, and the callbacks are set
    // before a test can start a transfer. The update base ends with a slash, the help host does
    // not.
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        qputenv("WELMORA_UPDATE_BASE", (server.Base() + QStringLiteral("/")).toLatin1());
        qputenv("WELMORA_HELP_HOST", server.Base().toLatin1());
        // The run's log starts here, so the status lines can be read back.
        TLogFile::ResetRunState();
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), logPath());
        ShellRecorder()->Requests.clear();
        ShellRecorder()->InternetConnected = true;
        downloads = KnownFolderPath(TKnownFolder::Downloads);
        // Emptied because tests count the files in it to show that no temporary file stays behind.
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        grabber = std::make_unique<TUrlGrabber>();
        // Replies are measured against 20 January 2031: 12 5 2031, which is 12 May, is newer; 12 1
        // 2031, which is 12 January, is not.
        grabber->ExecDate = QDate(2031, 1, 20);
        // Notes the path and then opens it, so a finished download goes on to the start of the
        // installer or to the unpacking. The grabber is looked up at the time of the call.
        grabber->OnHandOver = [this](const QString &path) {
            handedOver << path;
            OpenDownloadedFile(grabber.get(), path);
        };
        // Counts instead of closing, so a test can tell one request from two.
        grabber->OnCloseRequest = [this] { ++closeRequests; };
        // Reads cancelOnProgress for each new progress window, so a test can change it between two
        // downloads.
        grabber->ProgressFactory = [this](TUrlGrabber &g) {
            return std::make_unique<FakeProgress>(g, cancelOnProgress, progressTexts);
        };
        // Takes the place of the notice dialog: aContinue is the user's answer, and false ends the
        // check before the link page is asked for.
        grabber->OnFoundNewer = [this](TUrlGrabber &, bool &aContinue, const QString &) {
            ++noticesShown;
            aContinue = downloadOnNotice;
        };
    }
    void TearDown() override
    {
        // The grabber goes first, as its callbacks reach into the fixture and its work writes to
        // the log of the status window.
        grabber.reset();
        FreeStatusWindow();
        TLogFile::ResetRunState();
        qunsetenv("WELMORA_UPDATE_BASE");
        qunsetenv("WELMORA_HELP_HOST");
        // Some start-up rows switch the connection off. The recorder is not part of the fixture,
        // so the value would last into later tests.
        ShellRecorder()->InternetConnected = true;
    }
    QString logPath() const { return dir.filePath(QStringLiteral("run.log")); }
    // Runs the event loop until no transfer runs or waits and the hand-overs are done.
    void Settle()
    {
        // Between two transfers nothing runs although an address is still waiting, so Busy alone
        // could end the wait too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !grabber->Busy() && grabber->PendingUrl.isEmpty(); }, kRoadMs));
        // The hand-over and the close request each come one turn of the loop later.
        for (int turn = 0; turn < 3; ++turn) {
            // Posted events are delivered first, so that what they set off can be handled by
            // processEvents in the same turn.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    QStringList Texts()
    {
        QStringList texts;
        for (const TMessageRequest &request : scripted->Seen)
            texts << request.Text;
        return texts;
    }
    // Other kinds of shell request are left out, so an empty list means that no installer was
    // started.
    QList<TShellRequest> Starts() const
    {
        QList<TShellRequest> starts;
        for (const TShellRequest &request : ShellRecorder()->Requests)
            if (request.Kind == TShellRequestKind::StartElevated)
                starts << request;
        return starts;
    }
    // Answers are appended and used in the order in which the boxes appear. Unused ones stay for
    // later boxes, which is why tests with several rounds clear the queue before calling this.
    void Answer(std::initializer_list<int> results)
    {
        for (int r : results)
            scripted->Answers << TMessageAnswer{r, false, -1};
    }
    // Sets up the three requests of an installer download: version reply, page with the link,
    // file. The reply states the checksum of kInstallerBytes whatever is served, so passing other
    // bytes makes the check fail.
    void RouteInstallerRoad(const QByteArray &link, const QByteArray &served = kInstallerBytes)
    {
        server.Route(QStringLiteral("/downloads/directtm.php"), VersionReply(QStringLiteral("Welmora64 build of 12 5 2031")));
        server.Route(QStringLiteral("/downloads/direct.php"),
                     "<html><a href=\"" + link + "\">Download</a></html>");
        server.Route(QStringLiteral("/files/") + kInstaller, served);
    }

    QTemporaryDir dir;
    test::TTestHttpsServer server;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages scripted;
    std::unique_ptr<TUrlGrabber> grabber;
    QString downloads;
    QStringList handedOver;
    QStringList progressTexts;
    int closeRequests = 0;
    int noticesShown = 0;
    // A newer version is downloaded unless a test turns this off.
    bool downloadOnNotice = true;
    bool cancelOnProgress = false;
};

TEST(UpdateReplies, MarkersDatesAndLinks)
{
    // The name has to lose its path and the blanks around it, and the upper-case checksum has to
    // come back in the case that Sha256Hex writes.
    const TVersionReply reply = ParseVersionReply(QString::fromLatin1(
        VersionReply(QStringLiteral("Welmora64 build of 12 5 2031"), Sha256Hex("x").toUpper(),
                     QStringLiteral("https://x.org/dl/ Welmora_Setup.run "))));
    EXPECT_EQ(reply.FileName, kInstaller);
    EXPECT_EQ(reply.FileSize, 1234);
    EXPECT_EQ(reply.FileDate, QDate(2031, 5, 12));
    EXPECT_EQ(reply.Sha256, Sha256Hex("x"));

    // Split at single blanks, the leading blank makes field 0 empty and puts 12, 5 and 2031 in
    // fields 4, 5 and 6. 31 2 2031 consists of readable numbers but is no date, so it gives an
    // invalid QDate just like the unreadable rows.
    const struct {
        const char *value;
        QDate date;
    } dates[] = {
        {" Welmora64 build of 12 5 2031", QDate(2031, 5, 12)},
        {"Welmora64 build of 12 5 2031", QDate()}, // no leading blank: the fields move one on
        {" of 12 5 2031", QDate()},                // short of 13 characters
        {" Welmora64 build of 31 2 2031", QDate()},
        {" Welmora64 build of xx 5 2031", QDate()},
        {" Welmora64  build of 12 5 2031", QDate()}, // a double blank makes an empty field
    };
    for (const auto &c : dates)
        EXPECT_EQ(ParseFileDate(QString::fromLatin1(c.value)), c.date) << c.value;

    const QString base = QStringLiteral("https://update.example/");
    // The name is matched without regard to case, and the page's spelling is kept. A link without
    // a host is completed from the base; a full one stays as it is. Plain http is returned as
    // well: it is refused later, when the download is asked for.
    const struct {
        const char *page;
        const char *link;
    } links[] = {
        {"<a href=\"https://cdn.example/files/Welmora_Setup.run\">", "https://cdn.example/files/Welmora_Setup.run"},
        {"<a href='/files/welmora_setup.RUN'>", "https://update.example/files/welmora_setup.RUN"},
        {"<a href=\"http://cdn.example/Welmora_Setup.run\">", "http://cdn.example/Welmora_Setup.run"},
        {"Welmora_Setup.run", "https://update.example/Welmora_Setup.run"},
        {"<a href=\"other.run\">", ""},
    };
    for (const auto &c : links)
        EXPECT_EQ(FindInstallerLink(QString::fromLatin1(c.page), kInstaller, base), QString::fromLatin1(c.link)) << c.page;
}

TEST_F(UrlGrabberTest, RepliesAndStartUpRules)
{
    // An older date gives a box from the Help menu but nothing when silent. With suppress set, a
    // newer date still costs 1 request but brings no notice. Without a connection nothing is sent,
    // so those rows expect 0 requests.
    const struct {
        const char *name;
        QByteArray reply;
        bool silent;
        bool suppress;
        bool connected;
        QString message; // the one box expected, empty for none
        TUrlGrabberState state;
        int requests;
    } cases[] = {
        {"no FileDate", "FileName: Welmora_Setup.run<br>FileSize: 1<br>", false, false, true,
         kUnable + QStringLiteral("Could not determine the date on the web."), gsIdle, 1},
        {"short date", "FileName: Welmora_Setup.run<br>FileDate: 12 5 2031<br>", false, false, true,
         kUnable + QStringLiteral("Could not determine the date on the web."), gsIdle, 1},
        {"no name", "FileDate: Welmora64 build of 12 5 2031<br>", false, false, true,
         kUnable + QStringLiteral("Could not determine the filename on the web."), gsIdle, 1},
        {"unknown name", VersionReply(QStringLiteral("Welmora64 build of 12 5 2031"), QString(), QStringLiteral("unknown")),
         false, false, true, kUnable + QStringLiteral("Unknown web URL."), gsIdle, 1},
        {"up to date from the Help menu", VersionReply(QStringLiteral("Welmora64 build of 12 1 2031")), false, false, true,
         QStringLiteral("You are currently using the most recent version."), gsIdle, 1},
        {"up to date at start-up", VersionReply(QStringLiteral("Welmora64 build of 12 1 2031")), true, false, true,
         QString(), gsIdle, 1},
        {"start-up with the check off", VersionReply(QStringLiteral("Welmora64 build of 12 5 2031")), true, true, true,
         QString(), gsIdle, 1},
        {"no connection", {}, true, false, false,
         QStringLiteral("It appears that you do not have a connection to the Internet.  Online help messages will be "
                        "unavailable."),
         gsDisconnected, 0},
        {"no connection with the check off", {}, true, true, false, QString(), gsDisconnected, 0},
    };
    for (const auto &c : cases) {
        scripted->Seen.clear();
        server.Seen.clear();
        noticesShown = 0;
        server.Route(QStringLiteral("/downloads/directtm.php"), c.reply);
        ShellRecorder()->InternetConnected = c.connected;
        grabber->SuppressResults = c.suppress;
        grabber->CheckforUpdate(c.silent, QStringLiteral("Welmora64&id=abc"));
        Settle();
        EXPECT_EQ(Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(grabber->State, c.state) << c.name;
        EXPECT_EQ(server.Seen.size(), c.requests) << c.name;
        // The row with the check off gets 12 May, which is newer than the running version, so a
        // missed suppression would show here.
        EXPECT_EQ(noticesShown, 0) << c.name;
        // Offline no answer arrives that could use up the suppression, so those rows are left out
        // and the flag is cleared by hand below.
        if (c.connected) {
            EXPECT_FALSE(grabber->SuppressResults) << c.name << ": the suppression lasts one answer";
        }
        grabber->SuppressResults = false;
    }
}

// A host that cannot be found means offline for the start-up check; the check
// the user asked for from the Help menu shows the failure itself.
TEST_F(UrlGrabberTest, AnUnknownHostAtStartUpCountsAsNoConnection)
{
    const QString noConnection = QStringLiteral(
        "It appears that you do not have a connection to the Internet.  Online help messages will be unavailable.");
    // The rows share one grabber. The Help menu row starts from the gsDisconnected left by the row
    // before it, and must still send its query and end idle.
    const struct {
        const char *name;
        bool silent;
        bool suppress;
        QString message;
        TUrlGrabberState state;
    } cases[] = {
        {"start-up", true, false, noConnection, gsDisconnected},
        {"start-up with results suppressed", true, true, QString(), gsDisconnected},
        // A failed query leaves the grabber idle for the next one.
        {"Help menu", false, false, QStringLiteral("An error occured during the download:\rHost update.example not found"),
         gsIdle},
    };
    // The desktop still reports a connection, so HostNotFound alone has to lead to the offline
    // state.
    const THttpSeam saved = SetHttpSeam([](const THttpRequest &) {
        THttpResult result;
        result.HostNotFound = true;
        result.Error = QStringLiteral("Host update.example not found");
        return result;
    });
    for (const auto &c : cases) {
        scripted->Seen.clear();
        grabber->SuppressResults = c.suppress;
        grabber->CheckforUpdate(c.silent, QStringLiteral("Welmora64&id=abc"));
        Settle();
        EXPECT_EQ(Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(grabber->State, c.state) << c.name;
    }
    SetHttpSeam(saved);
}

TEST_F(UrlGrabberTest, TheQueryCarriesTheInstallationAndAgent)
{
    // 12 January lies before the running version's 20 January and the check is silent, so the
    // query is the one thing that happens.
    server.Route(QStringLiteral("/downloads/directtm.php"), VersionReply(QStringLiteral("Welmora64 build of 12 1 2031")));
    grabber->CheckforUpdate(true, QStringLiteral("Welmora64&id=") + InstallationId());
    Settle();
    ASSERT_EQ(server.Seen.size(), 1);
    // The text given to CheckforUpdate follows the question mark unchanged.
    EXPECT_EQ(server.Seen[0].Target, QStringLiteral("/downloads/directtm.php?Welmora64&id=") + InstallationId());
    EXPECT_EQ(server.Seen[0].Agent, grabber->fAgent.toLatin1());
    EXPECT_FALSE(grabber->fAgent.contains(QLatin1Char('.')));
    // One identifier for the installation, kept.
    EXPECT_EQ(InstallationId(), InstallationId());
    EXPECT_EQ(InstallationId().size(), 36);
}

TEST_F(UrlGrabberTest, AQueryWhileADownloadRunsIsTurnedAway)
{
    // The transfer has to be still running through the refused query and both close questions,
    // which follow without a wait.
    server.Route(QStringLiteral("/files/slow.bin"), test::THttpsRoute{200, QByteArray(100000, 's'), {}, 100});
    // The checksum is published beside the file, under the same address with .sha256 added.
    server.Route(QStringLiteral("/files/slow.bin.sha256"), Sha256Hex(QByteArray(100000, 's')).toLatin1());
    grabber->DownloadAFile(QStringLiteral("slow.bin"), server.Base() + QStringLiteral("/files/slow.bin"), QString());
    // Already true when DownloadAFile returns, so a second request is turned away from the first
    // moment on.
    ASSERT_TRUE(grabber->Busy());
    grabber->CheckforUpdate(false, QStringLiteral("Welmora64&id=abc"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                           "There is already a download in process, please try again when this one completes.")});
    // Starts as true, so a false can come from CloseQuery alone. The question is asked inside that
    // call, so its answer is queued beforehand.
    bool canClose = true;
    Answer({mrNo});
    grabber->CloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(scripted->Seen.last().Text, QStringLiteral("Download is still running\rDo you want to stop it?"));
    EXPECT_TRUE(grabber->Busy());
    canClose = true;
    Answer({mrYes});
    grabber->CloseQuery(canClose);
    EXPECT_TRUE(canClose);
    // Yes stops the transfer, but the grabber may need the event loop to become idle. Once it has,
    // no file may stand under the final name.
    Settle();
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("slow.bin")));
}

TEST_F(UrlGrabberTest, TheInstallerRoadChecksWhatArrivesBeforeStartingIt)
{
    const QString installer = downloads + kInstaller;
    // 3 requests are the version query, the link page and the file. The plain http link is refused
    // before it is fetched, which leaves 2. FULL is replaced in the loop by a link with the
    // server's own address.
    const struct {
        const char *name;
        QByteArray link;
        QByteArray served;
        bool installed;
        QString error; // the error box, empty when none
        int requests;
    } cases[] = {
        {"secure link", "FULL", kInstallerBytes, true, QString(), 3},
        {"relative link", "/files/Welmora_Setup.run", kInstallerBytes, true, QString(), 3},
        {"other bytes", "FULL", QByteArray("tampered"), false,
         QStringLiteral("An error occured during the download:\r") + ChecksumMismatchText(kInstaller), 3},
        {"plain http link", "http://127.0.0.1:1/files/Welmora_Setup.run", kInstallerBytes, false,
         QStringLiteral("An error occured during the download:\rOnly secure (https) addresses are accepted: "
                        "\"http://127.0.0.1:1/files/Welmora_Setup.run\""),
         2},
    };
    for (const auto &c : cases) {
        // The rows with a secure link leave the installer behind, and it would make a later
        // refused row look installed.
        QFile::remove(installer);
        scripted->Seen.clear();
        server.Seen.clear();
        ShellRecorder()->Requests.clear();
        handedOver.clear();
        progressTexts.clear();
        closeRequests = 0;
        // A row that ends in an error may leave answers unused, and the next row would take them
        // for its own boxes.
        scripted->Answers.clear();
        Answer({mrOk, mrYes}); // the note that the download runs in the background, then "open it?"
        const QByteArray link = c.link == "FULL" ? (server.Base() + QStringLiteral("/files/") + kInstaller).toLatin1() : c.link;
        RouteInstallerRoad(link, c.served);
        grabber->CheckforUpdate(false, QStringLiteral("Welmora64&id=abc"));
        Settle();
        EXPECT_EQ(server.Seen.size(), c.requests) << c.name;
        EXPECT_EQ(QFileInfo::exists(installer), c.installed) << c.name;
        const QStringList texts = Texts();
        if (c.error.isEmpty()) {
            // The close request follows the hand-over, so it gets a wait of its own in case
            // Settle's turns are not enough.
            ASSERT_TRUE(QTest::qWaitFor([&] { return closeRequests > 0; }, kRoadMs)) << c.name;
            // An ASSERT, because the lines below index the list.
            ASSERT_EQ(texts.size(), 2) << c.name << ": " << texts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(texts[0], kBackground);
            EXPECT_EQ(texts[1], QStringLiteral("Download is complete, do you wish to open it?\r") + installer);
            EXPECT_EQ(progressTexts.value(0), QStringLiteral("Downloading file: ") + kInstaller);
            EXPECT_EQ(handedOver, QStringList{installer});
            const QList<TShellRequest> starts = Starts();
            ASSERT_EQ(starts.size(), 1) << c.name;
            EXPECT_EQ(starts[0].Target, installer);
            EXPECT_EQ(starts[0].Arguments,
                      (QStringList{QStringLiteral("/SP-"), QStringLiteral("/silent"), QStringLiteral("/noicons")}));
            // A newly written file has no execute right, so it must have been added between the
            // download and the start.
            EXPECT_TRUE(QFileInfo(installer).permissions() & QFile::ExeOwner);
            EXPECT_EQ(closeRequests, 1);
            // A second reader sees what is on disk, where the next run of the program has to find
            // it.
            TUSIniFile onDisk(settings->WrINI->FileName());
            EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILE"), QString()), installer);
            EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_SHA256"), QString()),
                      Sha256Hex(kInstallerBytes));
            // Stored with the month first: 12 5 2031 from the reply becomes 5/12/2031.
            EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_EXECDATE"), QString()),
                      QStringLiteral("5/12/2031"));
        } else {
            // The last box is compared, not a fixed position, since the note about the background
            // download may come before the error.
            EXPECT_EQ(texts.last(), c.error) << c.name;
            // The row with other bytes leaves this state to the next row, whose check must start
            // from it all the same.
            EXPECT_EQ(grabber->State, gsError) << c.name;
            EXPECT_TRUE(Starts().isEmpty()) << c.name;
            EXPECT_TRUE(handedOver.isEmpty()) << c.name;
            EXPECT_EQ(closeRequests, 0);
        }
        // Hidden files count as well: an accepted download leaves the installer and nothing else,
        // a refused one leaves the folder empty.
        EXPECT_EQ(QDir(downloads).entryList(QDir::Files | QDir::Hidden).size(), c.installed ? 1 : 0)
            << c.name << ": no temporary file left";
    }
}

TEST_F(UrlGrabberTest, DeclinedNoticeOrCancelledDownloadLeaveNothing)
{
    RouteInstallerRoad((server.Base() + QStringLiteral("/files/") + kInstaller).toLatin1());
    downloadOnNotice = false;
    grabber->CheckforUpdate(false, QStringLiteral("Welmora64&id=abc"));
    Settle();
    EXPECT_EQ(noticesShown, 1);
    // Declining stops right after the version query, so the link page is not asked for.
    EXPECT_EQ(server.Seen.size(), 1);
    EXPECT_TRUE(grabber->InstFilename.isEmpty());

    server.Route(QStringLiteral("/files/") + kInstaller, test::THttpsRoute{200, kInstallerBytes, {}, 500});
    downloadOnNotice = true;
    // Set before the check, because FakeProgress copies the flag when it is made.
    cancelOnProgress = true;
    scripted->Seen.clear();
    grabber->CheckforUpdate(false, QStringLiteral("Welmora64&id=abc"));
    Settle();
    EXPECT_EQ(progressTexts.value(0), QStringLiteral("Downloading file: ") + kInstaller);
    // A cancel by the user is no failure: neither an error box nor the question about opening the
    // file follows the note.
    EXPECT_EQ(Texts(), QStringList{kBackground});
    EXPECT_TRUE(QDir(downloads).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(Starts().isEmpty());
}

TEST_F(UrlGrabberTest, APreviouslyDownloadedInstallerIsOfferedAndCheckedAgain)
{
    const QString installer = downloads + kInstaller;
    // The unchanged file comes first and is started. The changed one has the same stored entries
    // and must be refused.
    for (const bool changed : {false, true}) {
        test::WriteBytes(installer, kInstallerBytes);
        TUSIniFile &ini = *settings->WrINI;
        // The four entries stand for an earlier finished download. INSTALL_FILEDATE is taken from
        // the file just written, so that the entry agrees with what is on disk.
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILE"), installer);
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILEDATE"),
                        QFileInfo(installer).lastModified().date().toString(QStringLiteral("M/d/yyyy")));
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_EXECDATE"), QStringLiteral("5/12/2031"));
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_SHA256"), Sha256Hex(kInstallerBytes));
        if (changed) {
            // Same day, other bytes: only the checksum tells.
            QFile file(installer);
            // ReadWrite keeps the content, so the X replaces the first byte and the length stays
            // 10400. The file is closed at the end of this block, before the grabber reads it.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write("X");
        }
        // The running version is older than the stored installer, and the host
        // offers nothing newer than the stored file.
        grabber = std::make_unique<TUrlGrabber>();
        // For a file of 30 June this gives 31 May, and the reply below offers 10 June: newer than
        // the running version but older than the stored file, so the stored installer is the one
        // to propose.
        grabber->ExecDate = QFileInfo(installer).lastModified().date().addDays(-30);
        // The new grabber has none of the callbacks set in SetUp, so the two that a start needs
        // are set again.
        grabber->OnHandOver = [this](const QString &path) { OpenDownloadedFile(grabber.get(), path); };
        grabber->OnCloseRequest = [this] { ++closeRequests; };
        grabber->ReadInstallInfo(ini, QStringLiteral("GENERAL"));
        EXPECT_EQ(grabber->InstFilename, kInstaller);
        // The quoted part of the format is copied as it stands, and d and M add no leading zeros,
        // which gives the same form as the fixed replies.
        server.Route(QStringLiteral("/downloads/directtm.php"),
                     VersionReply(grabber->ExecDate.addDays(10).toString(QStringLiteral("'Welmora64 build of' d M yyyy"))));
        scripted->Seen.clear();
        scripted->Answers.clear();
        Answer({mrYes}); // "Close and install the new version now?"
        ShellRecorder()->Requests.clear();
        grabber->CheckforUpdate(false, QStringLiteral("Welmora64&id=abc"));
        Settle();
        const QStringList texts = Texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts[0], QStringLiteral("A previously downloaded installation exists.\r\nClose and install the new version now?"));
        // The user agrees in both rounds, so the difference comes from the checksum, which is
        // taken again before the start.
        EXPECT_EQ(Starts().size(), changed ? 0 : 1) << changed;
        if (changed) {
            EXPECT_EQ(texts.value(1),
                      QStringLiteral("An error occured during the download:\r") + ChecksumMismatchText(kInstaller));
        }
    }
}

TEST_F(UrlGrabberTest, AStoredInstallerThatIsNoLongerValidIsForgotten)
{
    TUSIniFile &ini = *settings->WrINI;
    // The entries look complete, but no such file was written to the download folder, which SetUp
    // has emptied.
    ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILE"), downloads + QStringLiteral("gone.run"));
    ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILEDATE"), QStringLiteral("1/2/2031"));
    ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_EXECDATE"), QStringLiteral("5/12/2031"));
    grabber->ReadInstallInfo(ini, QStringLiteral("GENERAL"));
    EXPECT_TRUE(grabber->InstFilename.isEmpty());
    // The entries must be forgotten on disk too. The name becomes an empty text, which the default
    // x tells from a missing entry, and the date becomes 0.
    TUSIniFile onDisk(ini.FileName());
    EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILE"), QStringLiteral("x")), QString());
    EXPECT_EQ(onDisk.ReadString(QStringLiteral("GENERAL"), QStringLiteral("INSTALL_FILEDATE"), QString()), QStringLiteral("0"));
}

// ---- Help archive ------------------------------------------------------------------

class HelpArchiveTest : public UrlGrabberTest {
protected:
    // The base SetUp comes first, as it makes the server and the grabber. The archive's entries
    // begin with WebHelp/, so root is the folder to unpack into, while the archive itself is saved
    // one level down in helpFolder. That path ends with a slash because names are appended to it
    // directly.
    void SetUp() override
    {
        UrlGrabberTest::SetUp();
        root = dir.filePath(QStringLiteral("help"));
        helpFolder = root + QStringLiteral("/WebHelp/");
        QDir().mkpath(helpFolder);
    }
    // Routes the archive and, beside it, a checksum line of hash, two blanks, file name and line
    // end, so the grabber has to take the hash out of the line. The hash is made from the bytes
    // read back, so it fits whatever the entries are.
    void Publish(const QList<test::TZipFixtureEntry> &entries)
    {
        const QString made = dir.filePath(QStringLiteral("made.zip"));
        ASSERT_TRUE(test::MakeZip(made, entries));
        const QByteArray bytes = test::ReadBytes(made);
        server.Route(QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip"), bytes);
        server.Route(QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip.sha256"),
                     (Sha256Hex(bytes) + QStringLiteral("  WR8WebHelp.zip\n")).toLatin1());
    }
    // Returns after Settle, so a queued Yes has already led to the unpacking when the test goes
    // on.
    void Download()
    {
        grabber->DownloadAFile(QStringLiteral("WR8WebHelp.zip"), HelpArchiveUrl(), helpFolder);
        Settle();
    }
    QString Log() const { return QString::fromUtf8(test::ReadBytes(logPath())); }
    QString root;
    QString helpFolder;
};

TEST_F(HelpArchiveTest, ArchiveAndChecksumAreFetchedAndUnpackedIntoTheParent)
{
    // The first entry is expected at helpFolder plus whnjs.htm. Unpacking into helpFolder itself
    // would put it under a second WebHelp.
    Publish({{QStringLiteral("WebHelp/whnjs.htm"), "<html>help</html>"},
             {QStringLiteral("WebHelp/topics/system_settings.htm"), "<html>settings</html>"}});
    Answer({mrYes}); // "Download is complete, do you wish to open it?"
    Download();
    ASSERT_EQ(server.Seen.size(), 2);
    // The checksum is fetched first, so the expected hash is known before the archive arrives.
    EXPECT_EQ(server.Seen[0].Target, QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip.sha256"));
    EXPECT_EQ(server.Seen[1].Target, QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip"));
    // The note about a background download, shown for an installer, does not appear here, so the
    // one queued answer goes to this question.
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Download is complete, do you wish to open it?\r") + helpFolder +
                                   QStringLiteral("WR8WebHelp.zip")});
    EXPECT_EQ(test::ReadBytes(helpFolder + QStringLiteral("whnjs.htm")), QByteArray("<html>help</html>"));
    EXPECT_TRUE(QFileInfo::exists(helpFolder + QStringLiteral("topics/system_settings.htm")));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Extracting zip files from:"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  WR8WebHelp.zip")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unzipping 2 files")));

    // Unpacked again, a page edited since is kept.
    test::WriteBytes(helpFolder + QStringLiteral("whnjs.htm"), "edited");
    // Called directly on the archive that stayed in helpFolder, so no download or question is
    // involved.
    OpenDownloadedFile(grabber.get(), helpFolder + QStringLiteral("WR8WebHelp.zip"));
    EXPECT_EQ(test::ReadBytes(helpFolder + QStringLiteral("whnjs.htm")), QByteArray("edited"));
}

TEST_F(HelpArchiveTest, ABadArchiveOrChecksumWritesNothing)
{
    // In the first two rows a good entry precedes the bad one and must not reach the disk either,
    // so the names have to be judged before anything is written. The other two rows have a
    // well-formed archive, but the published text is the hash of other bytes or no hash at all.
    const struct {
        const char *name;
        QList<test::TZipFixtureEntry> entries;
        QString published; // empty: the real checksum
        QString message;
    } cases[] = {
        {"entry leaving the folder", {{QStringLiteral("WebHelp/whnjs.htm"), "ok"}, {QStringLiteral("../evil.txt"), "x"}},
         QString(), QStringLiteral("Error Extracting files.\r\nThe archive entry \"../evil.txt\"")},
        {"absolute entry", {{QStringLiteral("WebHelp/whnjs.htm"), "ok"}, {QStringLiteral("/tmp/welmora-evil.txt"), "x"}},
         QString(), QStringLiteral("Error Extracting files.\r\nThe archive entry \"/tmp/welmora-evil.txt\"")},
        {"other checksum", {{QStringLiteral("WebHelp/whnjs.htm"), "ok"}}, Sha256Hex("other"),
         QStringLiteral("An error occured during the download:\r") + ChecksumMismatchText(QStringLiteral("WR8WebHelp.zip"))},
        {"no checksum", {{QStringLiteral("WebHelp/whnjs.htm"), "ok"}}, QStringLiteral("not published"),
         QStringLiteral("An error occured during the download:\r") + ChecksumMismatchText(QStringLiteral("WR8WebHelp.zip"))},
    };
    for (const auto &c : cases) {
        QDir(root).removeRecursively();
        QDir().mkpath(helpFolder);
        scripted->Seen.clear();
        // The checksum rows fail before the question about opening, so their Yes may still be
        // queued.
        scripted->Answers.clear();
        Answer({mrYes}); // opening the download is what unpacks it
        Publish(c.entries);
        // Has to come after Publish, which has just routed the real checksum under the same path.
        if (!c.published.isEmpty())
            server.Route(QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip.sha256"), c.published.toLatin1());
        Download();
        const QStringList texts = Texts();
        ASSERT_FALSE(texts.isEmpty()) << c.name;
        // The text may go on with more detail, so the start alone is compared.
        EXPECT_TRUE(texts.last().startsWith(c.message)) << c.name << ": " << texts.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(helpFolder + QStringLiteral("whnjs.htm"))) << c.name;
        // The entry ../evil.txt would land here if taken from helpFolder, and in dir if taken from
        // root, so both places are checked.
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/evil.txt"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt")))) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/welmora-evil.txt")));
}

TEST_F(HelpArchiveTest, CancelInTheStatusWindowStopsAfterTheCurrentEntry)
{
    // Each page holds 40000 bytes of its own letter, a to d, so a page cut short or mixed up would
    // show in its content.
    QList<test::TZipFixtureEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries << test::TZipFixtureEntry{QStringLiteral("WebHelp/p%1.htm").arg(i), QByteArray(40000, char('a' + i))};
    const QString archive = helpFolder + QStringLiteral("WR8WebHelp.zip");
    ASSERT_TRUE(test::MakeZip(archive, entries));
    // Set before the unpacking begins. The request takes effect after an entry, not before it, so
    // p0.htm is still written in full while p1.htm to p3.htm are not.
    StatusWindow()->SetAborted(true);
    OpenDownloadedFile(grabber.get(), archive);
    EXPECT_EQ(QDir(helpFolder).entryList({QStringLiteral("*.htm")}, QDir::Files), QStringList{QStringLiteral("p0.htm")});
    EXPECT_EQ(test::ReadBytes(helpFolder + QStringLiteral("p0.htm")), entries[0].Bytes);
    // The request is used up by the run it stopped, so a later run does not begin cancelled.
    EXPECT_FALSE(StatusWindow()->GetAborted());
}

} // namespace
} // namespace wm
