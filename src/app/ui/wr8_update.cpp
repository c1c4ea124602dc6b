// The main window's side of the update check: the grabber it owns, the notice
// it shows, the help download and what happens to a finished download.
#include "app/ui/update_forms.h"
#include "app/ui/wr8_main_frm.h"
#include "app/url_grabber.h"

#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "platform/job_gate.h"

#include <QCheckBox>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace wm {

namespace {

const QString kSys = QStringLiteral("SYS");
// How often, 50 ms apart, the start-up check looks for its window on screen
// before it runs anyway.
constexpr int kExposeTries = 100;

// Runs run from the event loop once window is exposed (mapped by the window
// manager), or after the tries are spent.
// (The check's start waits for a job that runs by then.)
void runWhenExposed(QWidget *window, const std::function<void()> &run, int triesLeft)
{
    const auto look = [window, run, triesLeft] {
        const QWindow *handle = window->windowHandle();
        if ((handle && handle->isExposed()) || triesLeft <= 1)
            RunWhenNoJob(window, run);
        else
            runWhenExposed(window, run, triesLeft - 1);
    };
    if (triesLeft == kExposeTries)
        PostWhenNoJob(window, look);
    else
        QTimer::singleShot(50, window, look); // job gate: the look itself starts nothing
}

} // namespace

TUrlGrabber *TWr8MainFrm::Grabber()
{
    if (fGrabber)
        return fGrabber;
    fGrabber = new TUrlGrabber(this);
    fGrabber->OnFoundNewer = [this](TUrlGrabber &sender, bool &aContinue, const QString &downDir) {
        FoundNewerVersion(sender, aContinue, downDir);
    };
    fGrabber->UpdateFormFactory = [this] { return std::make_unique<TUpdateForm>(this); };
    fGrabber->ProgressFactory = [this](TUrlGrabber &grabber) {
        auto dialog = std::make_unique<TDownloadProgressDlg>(grabber, this);
        return std::unique_ptr<IDownloadProgress>(std::move(dialog));
    };
    // In place of a window message: a call from the event loop with the file's
    // path, which a job running waits for.
    fGrabber->OnHandOver = [this](const QString &path) { PostWhenNoJob(this, [this, path] { DownloadHandOver(path); }); };
    fGrabber->OnCloseRequest = [this] { PostWhenNoJob(this, [this] { close(); }); };
    if (DNA && DNA->WrINI) {
        const TUSIniFile &ini = *DNA->WrINI;
        const int mode = ini.ReadInteger(kSys, QStringLiteral("USE_PROXY"), 1);
        // Proxy changes made later take effect at the next start.
        if (mode != 1)
            fGrabber->SetProxy(mode == 0 ? TProxyMode::None : TProxyMode::Manual,
                               ini.ReadString(kSys, QStringLiteral("PROXY_ADDRESSES"), QString()),
                               ini.ReadString(kSys, QStringLiteral("PROXY_IGNORELIST"), QStringLiteral("<local>")),
                               ini.ReadString(kSys, QStringLiteral("PROXY_USERNAME"), QStringLiteral("UserName")),
                               ini.ReadString(kSys, QStringLiteral("PROXY_PASSWORD"), QStringLiteral("Kumquats")));
    }
    return fGrabber;
}

void TWr8MainFrm::StartUpdateCheck()
{
    // Test runs and CI reach no update host.
    if (qEnvironmentVariable("WELMORA_NO_UPDATE_CHECK") == QStringLiteral("1"))
        return;
    const bool check = DNA && DNA->WrINI ? DNA->WrINI->ReadBool(kSys, QStringLiteral("CHECK_VERSION"), true) : true;
    // A user who turned checking off is neither contacted (the query carries the
    // installation identifier) nor interrupted by a box about it.
    if (!check)
        return;
    // Once the window is on screen: a box of the check comes over the main
    // window and never holds back its showing.
    runWhenExposed(this, [this] { RunUpdateCheck(true, false); }, kExposeTries);
}

void TWr8MainFrm::RunUpdateCheck(bool aRunSilent, bool aSuppress)
{
    TUrlGrabber *grabber = Grabber();
    if (DNA && DNA->WrINI)
        grabber->ReadInstallInfo(*DNA->WrINI, QStringLiteral("GENERAL"));
    grabber->SuppressResults = aSuppress;
    grabber->CheckforUpdate(aRunSilent, QStringLiteral("Welmora64&id=") + InstallationId());
}

void TWr8MainFrm::FoundNewerVersion(TUrlGrabber &sender, bool &aContinue, const QString &downDir)
{
    TUpdateFormDN form(this);
    TUSIniFile *ini = DNA ? DNA->WrINI.get() : nullptr;
    form.chkCheckVersion->setChecked(ini ? ini->ReadBool(kSys, QStringLiteral("CHECK_VERSION"), true) : true);
    form.SetProgramTitle(DNA ? DNA->AppTitle : QStringLiteral("this program"));
    form.LoadRevisionPage(RevisionListUrl());
    sender.ShowUpdateForm(form, aContinue, downDir);
    if (ini)
        ini->WriteBool(kSys, QStringLiteral("CHECK_VERSION"), form.chkCheckVersion->isChecked());
}

void TWr8MainFrm::Download_Welmora_Help(const QString &helpFolder)
{
    Grabber()->DownloadAFile(QStringLiteral("WR8WebHelp.zip"), HelpArchiveUrl(), helpFolder);
}

void TWr8MainFrm::DownloadHandOver(const QString &path) { OpenDownloadedFile(fGrabber, path); }

} // namespace wm
