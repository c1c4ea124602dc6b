/*
 * Drives the options dialog through its own widgets and checks what reaches the in-memory
 * settings, the ini file on disk, the main window, the shell and a local HTTPS server. A shared
 * fixture builds a temporary project folder, scoped settings, the status window and a shown main
 * window, and each test then opens the dialog over that window. Message boxes and shell launches
 * are recorded instead of shown, so answers have to be queued before the click that asks for them.
 * Checks made through a freshly opened ini file see only what was flushed, while those made
 * through the settings object also see unflushed values.
 */
#include "app/ui/folder_edit.h"
#include "app/ui/options_dlg.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/dn_file_edit.h"
#include "platform/dir_mon.h"
#include "platform/http_service.h"
#include "platform/shell_service.h"
#include "https_test_server.h"
#include "scoped_test_pages.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace wm {
namespace {

const QString kSys = QStringLiteral("SYS");

// A main window on a project folder and the options dialog over it.
class OptionsDialogTest : public ::testing::Test {
protected:
    // Order matters: the project folder, title and monitor switch are in the settings before the
    // main window is built, so it starts on this folder with monitoring off.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings->ProjectFolder = dir.path();
        // mkpath creates missing parents as well and succeeds if the folder already exists.
        QDir().mkpath(QFileInfo(settings->WrProjHistory->FileName()).absolutePath());
        settings->AppTitle = QStringLiteral("Welmora");
        settings->WrINI->WriteBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), false);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        pages = std::make_unique<test::ScopedTestPages<test::TQuietPage>>();
        window = std::make_unique<TWr8MainFrm>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Drops whatever start-up may have sent to the shell, so a test counts only its own
        // requests.
        ShellRecorder()->Requests.clear();
    }
    // Takes things down in reverse order of SetUp. The dialog was given the window as parent, so
    // it goes first: a Qt parent deletes its remaining children, and the unique_ptr would then
    // delete the dialog a second time. The start fault is cleared here because it is set through a
    // free function and would otherwise outlive the test.
    void TearDown() override
    {
        dialog.reset();
        SetDirMonStartFaultForTesting(0);
        window.reset();
        pages.reset();
        FreeStatusWindow();
    }
    // Replaces any earlier dialog, so a reference from a previous call dangles afterwards. The new
    // dialog is constructed before the old one is destroyed.
    TdlgOptions &Open()
    {
        dialog = std::make_unique<TdlgOptions>(window.get());
        return *dialog;
    }
    // The settings file as it is on disk now.
    TUSIniFile OnDisk() const { return TUSIniFile(settings->WrINI->FileName()); }
    // Targets come back in the order they were requested, so comparing whole lists also catches
    // extra or repeated launches.
    QStringList ShellTargets() const
    {
        QStringList targets;
        for (const TShellRequest &request : ShellRecorder()->Requests)
            targets << request.Target;
        return targets;
    }

    // Declared first and so destroyed last: the folder outlives the settings and windows that use
    // paths inside it.
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages scripted;
    std::unique_ptr<test::ScopedTestPages<test::TQuietPage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
    std::unique_ptr<TdlgOptions> dialog;
};

TEST_F(OptionsDialogTest, PagesCaptionAndEnablingRules)
{
    TdlgOptions &d = Open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Welmora Options"));
    ASSERT_EQ(d.pcOptions->count(), 4);
    EXPECT_EQ(d.pcOptions->tabText(0), QStringLiteral("System Files"));
    EXPECT_EQ(d.pcOptions->tabText(1), QStringLiteral("System Settings"));
    EXPECT_EQ(d.pcOptions->tabText(2), QStringLiteral("Check for Updates Settings"));
    EXPECT_EQ(d.pcOptions->tabText(3), QStringLiteral("Help System"));
    // Qt reads a single ampersand in button text as a shortcut marker, so the doubled one is what
    // displays as "&".
    EXPECT_EQ(d.Help_Download->text(), QStringLiteral("Download && Install Latest Version of Help Messages"));

    // Each switch enables only what it governs.
    d.CustomBackupRb->click();
    EXPECT_TRUE(d.CustomBackupEd->isEnabled());
    d.DontSaveRb->click();
    EXPECT_FALSE(d.CustomBackupEd->isEnabled());
    d.Use_Manual_Proxy->click();
    EXPECT_TRUE(d.ManualProxyPanel->isEnabled());
    d.Use_System_Proxy->click();
    EXPECT_FALSE(d.ManualProxyPanel->isEnabled());
    d.Help_From_Folder->click();
    // The casts give the braced list one element type; three different widget pointer types would
    // not deduce.
    for (QWidget *w : {static_cast<QWidget *>(d.Help_Folder), static_cast<QWidget *>(d.Help_Download),
                       static_cast<QWidget *>(d.Help_Test)})
        EXPECT_TRUE(w->isEnabled());
    d.Help_From_Internet->click();
    EXPECT_FALSE(d.Help_Test->isEnabled());

    // The four pages, for review.
    d.resize(760, 520);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The checks above ended on the internet choice, so this switches back to show the help page
    // with its folder controls enabled.
    d.Help_From_Folder->click();
    for (int page = 0; page < 4; ++page) {
        d.pcOptions->setCurrentIndex(page);
        EXPECT_FALSE(test::SaveScreenshot(&d, QStringLiteral("options-page-%1").arg(page)).isEmpty());
    }
}

// Runs the same edits twice, first with Cancel and then with OK. Cancel has to come first, because
// its checks rely on untouched settings and on keys still absent from the disk.
TEST_F(OptionsDialogTest, OkStoresEveryValueAndFlushesAtOnceCancelStoresNothing)
{
    TUSIniFile &ini = *settings->WrINI;
    // Written through the live ini object only. The Cancel pass still expects "unset" on disk for
    // this key, which shows that writes stay pending until something flushes them.
    ini.WriteInteger(kSys, QStringLiteral("USE_PROXY"), 5);
    for (const bool ok : {false, true}) {
        TdlgOptions &d = Open();
        // A stored proxy mode out of range selects none of the three.
        EXPECT_FALSE(d.Resolve_Proxy_Locally->isChecked() || d.Use_System_Proxy->isChecked() ||
                     d.Use_Manual_Proxy->isChecked());
        d.edtKeyword->SetFilename(dir.filePath(QStringLiteral("k.wrkey")));
        d.EmbedSysFilesCb->setChecked(false);
        d.ShowHintsCb->setChecked(false);
        d.LogViewOptionsCb->setChecked(false);
        d.CreateLogDesignPreviewsCb->setChecked(false);
        d.ShowLogDesignPreviewsCb->setChecked(false);
        d.edtFileBackupLimit->setValue(9);
        d.CustomBackupRb->click();
        d.CustomBackupEd->SetText(dir.filePath(QStringLiteral("backups")));
        d.AntialiasCmb->setCurrentIndex(2);
        d.ShowDnOptionsDlgCb->setChecked(false);
        d.ShowBackupFailureWarningsCb->setChecked(false);
        d.DataWarningCb->setChecked(false);
        d.NextLineCb->setChecked(true);
        d.HidePMCb->setChecked(true);
        d.Check_For_Newer_Version->setChecked(false);
        d.Proxy_Address->setText(QStringLiteral("https=proxy.local:3128"));
        d.Proxy_Ignore_List->setText(QStringLiteral("<local>;*.corp"));
        d.Proxy_User_Name->setText(QStringLiteral("ann"));
        d.Proxy_Password->setText(QStringLiteral("secret"));
        d.Help_From_Folder->click();
        d.Help_Folder->SetText(dir.filePath(QStringLiteral("help")));
        if (ok) {
            d.btnOK->click();
        } else {
            d.btnCancel->click();
        }
        EXPECT_EQ(d.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // Opened anew after the click, so it proves that OK flushed at once and did not leave the
        // values waiting in memory.
        const TUSIniFile disk = OnDisk();
        // Two expected values differ from what was entered: the folder typed as "help" is stored
        // as "help/", and the proxy mode goes from 5 to 2 without a proxy button being clicked.
        const struct {
            const char *key;
            QString stored;
        } keys[] = {
            {"USE_PROXY", QStringLiteral("2")},
            {"CHECK_VERSION", QStringLiteral("0")},
            {"PROXY_ADDRESSES", QStringLiteral("https=proxy.local:3128")},
            {"PROXY_IGNORELIST", QStringLiteral("<local>;*.corp")},
            {"PROXY_USERNAME", QStringLiteral("ann")},
            {"PROXY_PASSWORD", QStringLiteral("secret")},
            {"HELP_FOLDER", dir.filePath(QStringLiteral("help/"))},
            {"HELP_FROM_INTERNET", QStringLiteral("0")},
        };
        // The "unset" fallback tells a missing key apart from one stored as empty or 0.
        for (const auto &k : keys)
            EXPECT_EQ(disk.ReadString(kSys, QString::fromLatin1(k.key), QStringLiteral("unset")),
                      ok ? k.stored : QStringLiteral("unset"))
                << k.key << (ok ? " after OK" : " after Cancel");
        EXPECT_EQ(disk.ReadString(QStringLiteral("TERRAFOLD"), QStringLiteral("ShowDnOptionsDlg"), QStringLiteral("unset")),
                  ok ? QStringLiteral("0") : QStringLiteral("unset"));
        // Comparing a match with ok covers both passes: after OK the value must equal the entry,
        // after Cancel it must differ from it. The lines that expect !ok rely on those switches
        // starting out true.
        EXPECT_EQ(settings->StoredWrKeyWords() == dir.filePath(QStringLiteral("k.wrkey")), ok);
        EXPECT_EQ(settings->EmbedSysFiles, !ok);
        EXPECT_EQ(settings->ShowHints, !ok);
        EXPECT_EQ(settings->ShowViewOptions, !ok);
        EXPECT_EQ(settings->CreateLdfPreviews, !ok);
        EXPECT_EQ(settings->ShowLdfPreviews, !ok);
        EXPECT_EQ(settings->FileBackupLimit == 9, ok);
        EXPECT_EQ(settings->DesignBackupOps == 1, ok);
        EXPECT_EQ(settings->DesignBackupPath == dir.filePath(QStringLiteral("backups")), ok);
        EXPECT_EQ(settings->AntiAliasing == aaClearType, ok);
        EXPECT_EQ(settings->ShowBackupFailed, !ok);
        EXPECT_EQ(settings->ShowDataWarnings, !ok);
        EXPECT_EQ(settings->Next_Line, ok);
        // Asks the window itself, so OK must have applied the choice to the running main window as
        // well.
        EXPECT_EQ(window->HideProjectManager(), ok);
    }
}

TEST_F(OptionsDialogTest, ResetDefaultsActsAtOnceEvenWhenCancelled)
{
    settings->ShowHints = false;
    settings->WrINI->WriteBool(QStringLiteral("TERRAFOLD"), QStringLiteral("ShowDnOptionsDlg"), false);
    TdlgOptions &d = Open();
    EXPECT_FALSE(d.ShowHintsCb->isChecked());
    // Queued before the click, since the confirmation is answered while the click is still being
    // handled.
    scripted->Answers << TMessageAnswer{mrYes, false, -1};
    d.btnResetDefaults->click();
    EXPECT_EQ(scripted->Seen.last().Text, QStringLiteral("Are you sure you want to reset all your program settings?"));
    EXPECT_TRUE(d.ShowHintsCb->isChecked());
    EXPECT_TRUE(d.ShowDnOptionsDlgCb->isChecked());
    d.btnCancel->click();
    EXPECT_TRUE(settings->ShowHints);
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE(settings->WrINI->ReadBool(QStringLiteral("TERRAFOLD"), QStringLiteral("ShowDnOptionsDlg"), false));
}

TEST_F(OptionsDialogTest, HelpButtonsOpenTheirTopicsAndTheStoredFolder)
{
    HelpURL = QStringLiteral("https://help.example/");
    TdlgOptions &d = Open();
    // The null entry marks the fourth page, where the help button is expected to launch nothing.
    const char *topics[] = {"https://help.example/program_files_settings.htm", "https://help.example/system_settings.htm",
                            "https://help.example/updates_settings.htm", nullptr};
    for (int page = 0; page < 4; ++page) {
        ShellRecorder()->Requests.clear();
        d.pcOptions->setCurrentIndex(page);
        d.btnHelp->click();
        EXPECT_EQ(ShellTargets(), topics[page] ? QStringList{QString::fromLatin1(topics[page])} : QStringList()) << page;
    }

    // The test opens the stored folder's page, not the one typed since.
    const QString stored = dir.filePath(QStringLiteral("stored"));
    // Stored after the dialog was opened, so the button must read the setting when clicked and not
    // a copy taken at opening.
    settings->WrINI->WriteString(kSys, QStringLiteral("HELP_FOLDER"), stored);
    d.Help_From_Folder->click();
    d.Help_Folder->SetText(dir.filePath(QStringLiteral("typed")));
    ShellRecorder()->Requests.clear();
    d.Help_Test->click();
    EXPECT_EQ(ShellTargets(), QStringList{stored + QStringLiteral("/whnjs.htm")});
    // The click also redirects the global help address from the web address set above to the
    // stored folder, with a slash added.
    EXPECT_EQ(HelpURL, stored + QStringLiteral("/"));
}

TEST_F(OptionsDialogTest, AMonitorThatCannotStartIsReportedAndTheRestIsStillStored)
{
    ASSERT_FALSE(window->MonitorFolder());
    // Makes the next monitor start fail with ENOSPC. It has to be set before OK is clicked, as
    // that is when the ticked box takes effect.
    SetDirMonStartFaultForTesting(ENOSPC);
    TdlgOptions &d = Open();
    d.MonitorCb->setChecked(true);
    d.Help_From_Folder->click();
    // A recognisable value, looked up on disk later to show that storing went on despite the
    // monitor failure.
    d.Proxy_User_Name->setText(QStringLiteral("after-the-monitor"));
    d.btnOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows[0].Kind, TMsgDlgType::mtError);
    QString memo = scripted->Windows[0].MemoText;
    // Pairs are replaced before lone carriage returns; the other way round, "\r\n" would become
    // two newlines and the match below would fail.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("Cannot monitor the Project folder \"") + dir.path() +
                              QStringLiteral("\"\n")))
        << memo.toStdString();
    EXPECT_FALSE(window->MonitorFolder());
    EXPECT_EQ(window->DirMon, nullptr);
    const TUSIniFile disk = OnDisk();
    EXPECT_EQ(disk.ReadString(kSys, QStringLiteral("PROXY_USERNAME"), QString()), QStringLiteral("after-the-monitor"));
    EXPECT_EQ(disk.ReadString(kSys, QStringLiteral("HELP_FROM_INTERNET"), QString()), QStringLiteral("0"));
    dialog.reset();
    window->close();
    // With a fallback of true, false proves that closing the window left the switch stored as off,
    // so the failed attempt is not remembered as a wish to monitor.
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), true));
}

TEST_F(OptionsDialogTest, HelpDownloadFetchesAndUnpacksTheArchiveBesideTheHelpFolder)
{
    test::TTestHttpsServer server;
    ASSERT_TRUE(server.Listening());
    // Points the download at the local server, so it must be set before the button is clicked.
    qputenv("WELMORA_HELP_HOST", server.Base().toLatin1());
    const QString archive = dir.filePath(QStringLiteral("made.zip"));
    // The entry carries its own WebHelp folder. Unpacked into "local", the parent of the help
    // folder, it lands at local/WebHelp/whnjs.htm; unpacked into the help folder itself it would
    // end up one level too deep.
    ASSERT_TRUE(test::MakeZip(archive, {{QStringLiteral("WebHelp/whnjs.htm"), "<html>start page</html>"}}));
    const QByteArray bytes = test::ReadBytes(archive);
    server.Route(QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip"), bytes);
    // The digest is computed from the very bytes being served, so the archive and its checksum
    // agree.
    server.Route(QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip.sha256"), Sha256Hex(bytes).toLatin1());

    TdlgOptions &d = Open();
    d.Help_From_Folder->click();
    const QString help = dir.filePath(QStringLiteral("local/WebHelp"));
    d.Help_Folder->SetText(help);
    scripted->Answers << TMessageAnswer{mrYes, false, -1}; // "Download is complete, do you wish to open it?"
    d.Help_Download->click();
    EXPECT_EQ(d.Help_Folder->Text(), help + QStringLiteral("/"));
    // Keeps the event loop running for up to 20 seconds, as unpacking may finish after the click
    // has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(help + QStringLiteral("/whnjs.htm")); }, 20000));
    EXPECT_EQ(test::ReadBytes(help + QStringLiteral("/whnjs.htm")), QByteArray("<html>start page</html>"));
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, QStringLiteral("Download is complete, do you wish to open it?\r") + help +
                                          QStringLiteral("/WR8WebHelp.zip"));
    qunsetenv("WELMORA_HELP_HOST");
}

TEST_F(OptionsDialogTest, TheOptionsMenuOpensTheDialogOnItsPage)
{
    for (const int page : {0, 1}) {
        // Stays -1 if no dialog appears or the modal is of another type, so the comparison fails
        // in both cases.
        int shown = -1;
        // Installed before the trigger, because a modal dialog would hold up the call until it is
        // closed.
        test::DriveNextModal([&](QWidget *modal) {
            if (auto *d = qobject_cast<TdlgOptions *>(modal))
                shown = d->pcOptions->currentIndex();
        });
        const QList<QAction *> actions = window->OptionsPopupMenu->actions();
        // The two entries are the last in the menu: with 10 actions, page 0 is index 8 and page 1
        // is index 9.
        actions[actions.size() - 2 + page]->trigger();
        EXPECT_EQ(shown, page);
    }
}

} // namespace
} // namespace wm
