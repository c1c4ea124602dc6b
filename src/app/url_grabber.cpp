/*
 * Asks the update host for the newest installer's name, date and checksum, compares the dates and,
 * if the user agrees, fetches and starts that installer; it also fetches single files on request.
 * Each transfer ends in finished, and State tells what the answer was for. A step never starts the
 * next transfer itself: it leaves an address in PendingUrl and a new State, and connectionClosed
 * starts it once the step has returned. ReadInstallInfo has to run before CheckforUpdate for an
 * installer downloaded earlier to count in the comparison. Finished files leave through OnHandOver
 * and come back through OpenDownloadedFile, which installs, unpacks or opens them.
 */
#include "app/url_grabber.h"

#include "foundation/dn_files_os.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"
#include "platform/job_gate.h"
#include "platform/known_folders.h"
#include "platform/net_reachability.h"
#include "platform/registry_store.h"
#include "platform/shell_service.h"
#include "platform/zip_extract.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace wm {

namespace {

constexpr char kUpdateBase[] = "https://update.welmora.org/";
constexpr char kRevisionList[] = "https://welmora.org/revisions.htm";

const QString kErrorDuringDownload = QStringLiteral("An error occured during the download:\r");
const QString kNoConnection =
    QStringLiteral("It appears that you do not have a connection to the Internet.  Online help messages will be unavailable.");
const QString kAlreadyRunning =
    QStringLiteral("There is already a download in process, please try again when this one completes.");

// Returns the button the user chose, so the code after a call runs only when the box has been
// answered.
int box(TMsgDlgType type, const QString &text, TMsgDlgButtons buttons = mbOK)
{
    return AskUser(type, QString(), text, buttons);
}

// The value after a marker, up to the next "<" or the end.
QString markerValue(const QString &text, const QString &marker, bool *found = nullptr)
{
    // The first occurrence counts and letter case matters. In "FileSize:1200<br>" the marker is at
    // 0, the value starts at 9 and the "<" is at 13, which gives "1200".
    const int at = text.indexOf(marker);
    if (found)
        *found = at >= 0;
    if (at < 0)
        return QString();
    const int start = at + marker.size();
    const int end = text.indexOf(QLatin1Char('<'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// A null date is written as "0", which readDate turns back into a null date because it does not
// fit the date format.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(USFormatSettings.ShortDateFormat) : QStringLiteral("0");
}

QDate readDate(const TUSIniFile &ini, const QString &section, const QString &key)
{
    return QDate::fromString(ini.ReadString(section, key, QStringLiteral("0")), USFormatSettings.ShortDateFormat);
}

// Strictly later: equal dates give false, so a version dated the same day as the running program
// is not offered.
bool after(const QDate &a, const QDate &b)
{
    // A missing date counts as the earliest.
    return a.isValid() && (!b.isValid() || a > b);
}

// Stops at one character so that the root folder "/" stays; "a//" becomes "a".
QString withoutTrailingDelimiter(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

QString UpdateBaseUrl()
{
    QString base = qEnvironmentVariable("WELMORA_UPDATE_BASE");
    if (base.isEmpty())
        base = QString::fromLatin1(kUpdateBase);
    // Callers append "downloads/..." directly, so the slash is added when a replaced base lacks
    // it.
    return base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
}

QString HelpHostUrl()
{
    QString host = qEnvironmentVariable("WELMORA_HELP_HOST");
    if (host.isEmpty()) {
        const QUrl web(QString::fromLatin1(WebHelpBase));
        // Drops path, query and fragment of the web help address, which leaves scheme and host.
        // The result carries no trailing slash because HelpArchiveUrl adds a path that begins with
        // one.
        host = web.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    }
    return withoutTrailingDelimiter(host);
}

QString HelpArchiveUrl() { return HelpHostUrl() + QStringLiteral("/welmora8/WebHelp/WR8WebHelp.zip"); }

QString RevisionListUrl()
{
    const QString url = qEnvironmentVariable("WELMORA_REVISION_LIST");
    return url.isEmpty() ? QString::fromLatin1(kRevisionList) : url;
}

QString InstallationId()
{
    TRegistryStore store(TRegScope::CurrentUser);
    store.Load();
    const QString key = QString::fromLatin1(RegistryKey);
    const QString name = QStringLiteral("INSTALLATION_ID");
    QString id = store.ReadString(key, name);
    if (id.isEmpty()) {
        // Reached only while the store holds no identifier. Without the Save below, the next run
        // would make another one and the installation would look new to the update host.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        store.WriteString(key, name, id);
        store.Save();
    }
    return id;
}

QDate ParseFileDate(const QString &value)
{
    if (value.size() < 13)
        return QDate();
    // A blank at the start counts as a separator and makes field 0 empty. " 10 20 30 15 3 2024"
    // has 15, 3 and 2024 as fields 4, 5 and 6, which gives 15 March 2024. Two blanks in a row
    // shift the fields in the same way.
    const QStringList fields = value.split(QLatin1Char(' '));
    const auto field = [&](int i) {
        bool ok = false;
        // A missing or non-numeric field becomes 0, and QDate turns a zero day or month into an
        // invalid date, so bad input needs no check of its own.
        const int n = fields.value(i).toInt(&ok);
        return ok ? n : 0;
    };
    return QDate(field(6), field(5), field(4));
}

TVersionReply ParseVersionReply(const QString &reply)
{
    TVersionReply result;
    QString name = markerValue(reply, QStringLiteral("FileName:"));
    // Keeps only what follows the last separator, since the name is later joined to
    // DownloadFolder. In "C:\out\setup.exe" the last one is at 6, which leaves "setup.exe"; with
    // none, cut is -1 and the whole name stays.
    const int cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                              name.lastIndexOf(QLatin1Char(':'))});
    result.FileName = name.mid(cut + 1).trimmed();
    bool ok = false;
    result.FileSize = markerValue(reply, QStringLiteral("FileSize:")).trimmed().toLongLong(&ok);
    if (!ok)
        result.FileSize = 0;
    result.FileDate = ParseFileDate(markerValue(reply, QStringLiteral("FileDate:")));
    result.Sha256 = ParseSha256(markerValue(reply, QStringLiteral("FileSHA256:")).trimmed());
    return result;
}

QString FindInstallerLink(const QString &page, const QString &fileName, const QString &base)
{
    if (fileName.isEmpty())
        return QString();
    const int at = page.indexOf(fileName, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // Either kind of quote may open the link, so the nearer one before the name is taken. If the
    // page has none, quote is -1 and the link begins at the start of the page.
    const int quote = std::max(page.lastIndexOf(QLatin1Char('"'), at), page.lastIndexOf(QLatin1Char('\''), at));
    // The link ends with the file name, so anything behind it is dropped. For
    // href="/dl/setup.exe?x=1" and the name "setup.exe" this yields "/dl/setup.exe", then
    // "dl/setup.exe", and finally base is put in front.
    QString link = page.mid(quote + 1, at + fileName.size() - quote - 1);
    if (link.startsWith(QLatin1Char('/')))
        link.remove(0, 1);
    if (!link.startsWith(QStringLiteral("http")))
        link.prepend(base);
    return link;
}

// ---- TUrlGrabber -------------------------------------------------------------------

TUrlGrabber::TUrlGrabber(QObject *parent) : QObject(parent), http_(new THttpService(this))
{
    ExecName = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString exe = QFileInfo(ExecName).fileName();
    // The agent name is the program's file name up to its first dot, or all of it when there is
    // none.
    fAgent = exe.left(exe.indexOf(QLatin1Char('.')) < 0 ? exe.size() : exe.indexOf(QLatin1Char('.')));
    // The modification date of the executable serves as the version of the running program; every
    // "is it newer" decision compares against it. If it cannot be read the date is null, and any
    // valid date on the web counts as newer.
    ExecDate = QFileInfo(ExecName).lastModified().date();
    // PersonalFolder keeps the place relative destinations start from, while DownloadFolder
    // changes with the user's choice in the update form.
    PersonalFolder = KnownFolderPath(TKnownFolder::Downloads);
    DownloadFolder = PersonalFolder;
    connect(http_, &THttpService::Finished, this, &TUrlGrabber::finished);
    connect(http_, &THttpService::Progress, this, &TUrlGrabber::progress);
}

TUrlGrabber::~TUrlGrabber() = default;

QString TUrlGrabber::InstallationFile() const { return IncludeTrailingPathDelimiter(DownloadFolder) + InstFilename; }

bool TUrlGrabber::Busy() const { return http_->Busy(); }

void TUrlGrabber::SetProxy(TProxyMode mode, const QString &addresses, const QString &ignoreList,
                           const QString &userName, const QString &password)
{
    // Each request copies these settings when it is started, so a change applies from the next
    // transfer on.
    Proxy = TProxySettings{mode, addresses, ignoreList, userName, password};
}

void TUrlGrabber::ReadInstallInfo(TUSIniFile &ini, const QString &section)
{
    stFilename = ini.ReadString(section, QStringLiteral("INSTALL_FILE"), QString());
    stFileDate = readDate(ini, section, QStringLiteral("INSTALL_FILEDATE"));
    stExecDate = readDate(ini, section, QStringLiteral("INSTALL_EXECDATE"));
    stSha256 = ParseSha256(ini.ReadString(section, QStringLiteral("INSTALL_SHA256"), QString()));
    // The record counts only while the installer is still there with the recorded date and is
    // newer than the running program. After a successful update the last test fails, because the
    // executable's own date has caught up.
    const QFileInfo file(stFilename);
    if (!stFilename.isEmpty() && file.isFile() && file.lastModified().date() == stFileDate &&
        after(stExecDate, ExecDate)) {
        // Name and folder are restored together, since InstallationFile joins them to find the
        // installer again.
        InstFilename = file.fileName();
        DownloadFolder = IncludeTrailingPathDelimiter(file.absolutePath());
        return;
    }
    // A record that no longer holds is cleared in memory and in the ini file, so that dateStep
    // does not offer an installer that is gone or already installed.
    stFilename.clear();
    stFileDate = QDate();
    stExecDate = QDate();
    stSha256.clear();
    InstFilename.clear();
    SaveInstallInfo(ini, section);
}

void TUrlGrabber::SaveInstallInfo(TUSIniFile &ini, const QString &section) const
{
    ini.WriteString(section, QStringLiteral("INSTALL_FILE"), stFilename);
    ini.WriteString(section, QStringLiteral("INSTALL_FILEDATE"), dateText(stFileDate));
    ini.WriteString(section, QStringLiteral("INSTALL_EXECDATE"), dateText(stExecDate));
    ini.WriteString(section, QStringLiteral("INSTALL_SHA256"), stSha256);
    ini.UpdateFile();
}

void TUrlGrabber::CheckforUpdate(bool aRunSilent, const QString &aWebLink, const QString &downDir)
{
    // Set before the connection test, so that the test concerns the host about to be asked.
    SetReachabilityHost(QUrl(UpdateBaseUrl()).host());
    if (!IsInternetConnected()) {
        State = gsDisconnected;
        if (!SuppressResults)
            box(TMsgDlgType::mtWarning, kNoConnection);
        return;
    }
    if (!downDir.isEmpty())
        DownloadFolder = IncludeTrailingPathDelimiter(downDir);
    WebLink = aWebLink;
    fRunSilent = aRunSilent;
    if (Busy()) {
        box(TMsgDlgType::mtWarning, kAlreadyRunning);
        return;
    }
    // Set before the transfer starts, because setState picks dateStep for the answer by this
    // value.
    State = gsGetDate;
    start(UpdateBaseUrl() + QStringLiteral("downloads/directtm.php?") + WebLink);
}

void TUrlGrabber::start(const QString &url)
{
    // No TargetFile is given, so the answer comes back in result.Data; finished tells text from
    // files by whether FilePath is empty.
    THttpRequest request;
    request.Url = url;
    request.Agent = fAgent;
    request.Referer = fReferer;
    request.Proxy = Proxy;
    http_->Start(request);
}

void TUrlGrabber::startFile(const QString &url, const QString &expectedSha256)
{
    THttpRequest request;
    request.Url = url;
    request.Agent = fAgent;
    request.Referer = fReferer;
    request.Proxy = Proxy;
    request.TargetFile = fileTarget(url);
    request.ExpectedSha256 = expectedSha256;
    // The chosen or configured folder may not exist yet, so it is created before the transfer
    // writes into it.
    QDir().mkpath(QFileInfo(request.TargetFile).absolutePath());
    http_->Start(request);
}

QString TUrlGrabber::fileTarget(const QString &url) const
{
    // The name is the last part of the address path, without the query. A DestList entry
    // "name=folder" applies only if its name matches this one exactly, letter case included;
    // otherwise the file goes to DownloadFolder.
    const QString name = QUrl(url).path().section(QLatin1Char('/'), -1);
    for (const QString &entry : DestList) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0 || entry.left(eq) != name)
            continue;
        const QString folder = withoutTrailingDelimiter(entry.mid(eq + 1));
        // A relative destination lies inside the user's download folder.
        if (QDir::isAbsolutePath(folder))
            return IncludeTrailingPathDelimiter(folder) + name;
        return IncludeTrailingPathDelimiter(PersonalFolder + folder) + name;
    }
    return IncludeTrailingPathDelimiter(DownloadFolder) + name.section(QLatin1Char('\\'), -1);
}

void TUrlGrabber::progress(qint64 received, qint64 total)
{
    // Only file transfers show progress; the date and location queries pass without a window.
    if (State != gsGetInstall && State != gsGetOther)
        return;
    // The small checksum transfer also runs under gsGetOther, and the window should appear only
    // for the file itself.
    if (!checksumFor_.isEmpty())
        return;
    if (!dlgDownLoadProgress && ProgressFactory)
        dlgDownLoadProgress = ProgressFactory(*this);
    ProgressText = QStringLiteral("Downloading file: ") + QFileInfo(currentFile_).fileName();
    // Multiplied before the division, in 64 bits: 5,000,000 of 20,000,000 bytes gives 25. With an
    // unknown total the position stays 0.
    ProgressPosition = total > 0 ? int(received * 100 / total) : 0;
    if (dlgDownLoadProgress)
        dlgDownLoadProgress->Update(ProgressText, ProgressPosition);
}

void TUrlGrabber::StopTransfers()
{
    // Cleared before Cancel, because the cancelled result reaches connectionClosed, which would
    // otherwise start the waiting address.
    PendingUrl.clear();
    http_->Cancel();
}

void TUrlGrabber::finished(const THttpResult &result)
{
    // State is set directly here. Going through setState with gsIdle would run dateStep or
    // locationStep as if an answer had arrived.
    if (result.Cancelled) {
        checksumFor_.clear();
        State = gsIdle;
    } else if (!result.Ok && result.HostNotFound && State == gsGetDate && fRunSilent) {
        // The start-up check of a machine that only looked connected: the user
        // hears that it is offline, as when the test had told so at once.
        State = gsDisconnected;
        if (!SuppressResults)
            box(TMsgDlgType::mtWarning, kNoConnection);
    } else if (!result.Ok) {
        checksumFor_.clear();
        box(TMsgDlgType::mtError, kErrorDuringDownload + result.Error);
        setState(gsError);
    } else if (!checksumFor_.isEmpty()) {
        // The companion checksum came first; now the file it describes.
        const QString url = checksumFor_;
        // Cleared before the file is requested, since a non-empty checksumFor_ would make finished
        // read the file's result as another checksum.
        checksumFor_.clear();
        const QString sha = ParseSha256(QString::fromLatin1(result.Data));
        if (sha.isEmpty()) {
            box(TMsgDlgType::mtError, kErrorDuringDownload + ChecksumMismatchText(QUrl(url).fileName()));
            setState(gsError);
        } else {
            currentFile_ = fileTarget(url);
            startFile(url, sha);
            // Skips connectionClosed, which has its turn when the file's own transfer ends.
            return;
        }
    } else if (!result.FilePath.isEmpty()) {
        doneIntoFile(result.FilePath);
    } else {
        tempString = QString::fromLatin1(result.Data);
        setState(gsIdle);
    }
    connectionClosed();
}

void TUrlGrabber::doneIntoFile(const QString &path)
{
    if (State == gsError)
        return;
    if (State == gsGetInstall) {
        // Records the installer for later: InstallNewVersion compares the file with stSha256, and
        // dateStep compares the web date with stFileDate.
        stFilename = path;
        stFileDate = QFileInfo(path).lastModified().date();
        stExecDate = WebDate;
        stSha256 = InstSha256;
    }
    const QString ext = QFileInfo(path).suffix();
    if (HasFileAssociation(ext.isEmpty() ? QString() : QStringLiteral(".") + ext)) {
        if (box(TMsgDlgType::mtWarning, QStringLiteral("Download is complete, do you wish to open it?\r") + path,
                mbYesNo) == mrYes)
            handOver(path);
    } else {
        box(TMsgDlgType::mtInformation, QStringLiteral("Download is complete.\r") + path);
    }
    setState(gsIdle);
}

void TUrlGrabber::handOver(const QString &path)
{
    // Posted rather than called, so that finished and the steps below it have returned and State
    // has settled before the file is opened or installed.
    PostWhenNoJob(this, [this, path] {
        if (OnHandOver)
            OnHandOver(path);
    });
}

void TUrlGrabber::connectionClosed()
{
    if (Busy())
        return;
    if (!PendingUrl.isEmpty()) {
        // Copied and cleared first, so the same address is not started again when this transfer
        // ends.
        const QString url = PendingUrl;
        PendingUrl.clear();
        // Only the installer is written to a file with its expected checksum; the location page is
        // read as text.
        if (State == gsGetInstall) {
            currentFile_ = fileTarget(url);
            startFile(url, InstSha256);
        } else {
            start(url);
        }
        return;
    }
    // The window may be the one whose Cancel ended the transfer: it goes once
    // its handler has returned.
    if (dlgDownLoadProgress) {
        // Moving the window out empties the member at once, so a following download gets a new
        // one. The posted callable does nothing itself; the window is destroyed when the last copy
        // of old goes.
        std::shared_ptr<IDownloadProgress> old(std::move(dlgDownLoadProgress));
        PostWhenNoJob(this, [old] {});
    }
}

void TUrlGrabber::setState(TUrlGrabberState done)
{
    if (State == gsGetDate) {
        // Reset before the step runs, because the step may set the next State. Done afterwards, it
        // would wipe out gsGetLocation or gsGetInstall. After an error the step is skipped and
        // State stays gsIdle.
        State = gsIdle;
        if (done == gsIdle)
            dateStep();
    } else if (State == gsGetLocation) {
        State = gsIdle;
        if (done == gsIdle)
            locationStep();
    } else {
        State = done;
    }
}

void TUrlGrabber::dateStep()
{
    if (SuppressResults && fRunSilent) {
        // The start-up check with its results switched off drops its answer.
        SuppressResults = false;
        return;
    }
    const TVersionReply reply = ParseVersionReply(tempString);
    WebDate = reply.FileDate;
    InstFileSize = reply.FileSize;
    InstSha256 = reply.Sha256;
    tempString.clear();
    if (WebDate.isValid() && !reply.FileName.isEmpty() && !reply.FileName.contains(QStringLiteral("unknown"))) {
        // The web version must be newer than both the running program and the installer already
        // downloaded. With the program from 1 March and an installer from 10 March, a web date of
        // 5 March leads to the offer to install the downloaded one, and 12 March to a new
        // download.
        if (after(WebDate, ExecDate) && after(WebDate, stFileDate)) {
            InstFilename = reply.FileName;
            foundNewerStep();
        } else if (after(stFileDate, ExecDate)) {
            if (box(TMsgDlgType::mtInformation,
                    QStringLiteral("A previously downloaded installation exists.\r\nClose and install the new version now?"),
                    mbYesNo) == mrYes)
                handOver(InstallationFile());
        } else if (!fRunSilent) {
            box(TMsgDlgType::mtInformation, QStringLiteral("You are currently using the most recent version."));
        }
        return;
    }
    if (SuppressResults)
        return;
    QString reason = QStringLiteral("Could not determine the date on the web.");
    if (reply.FileName.isEmpty())
        reason = QStringLiteral("Could not determine the filename on the web.");
    if (reply.FileName.contains(QStringLiteral("unknown")))
        reason = QStringLiteral("Unknown web URL.");
    box(TMsgDlgType::mtWarning,
        QStringLiteral("Unable to obtain details for a more recent version of the software on the Dunmarch web site. ") +
            reason);
}

void TUrlGrabber::foundNewerStep()
{
    bool aContinue = true;
    if (OnFoundNewer) {
        OnFoundNewer(*this, aContinue, DownloadFolder);
    } else if (UpdateFormFactory) {
        std::unique_ptr<IUpdateForm> form = UpdateFormFactory();
        ShowUpdateForm(*form, aContinue, DownloadFolder);
    } else {
        aContinue = false;
    }
    if (aContinue) {
        // Only noted here; connectionClosed starts it after this step has returned. The query
        // repeats WebLink from the check.
        PendingUrl = UpdateBaseUrl() + QStringLiteral("downloads/direct.php?") + WebLink;
        State = gsGetLocation;
    } else {
        // Without a name InstallNewVersion returns at once, so a declined version is not installed
        // later.
        InstFilename.clear();
    }
}

void TUrlGrabber::ShowUpdateForm(IUpdateForm &form, bool &aContinue, const QString &downDir)
{
    form.SetCurrentVersion(ExecDate);
    form.SetWebVersion(WebDate);
    form.SetDownloadFolder(downDir);
    aContinue = form.ShowModal();
    // Taken over whatever the answer was. The trailing delimiter is added because the form may
    // return the folder without one.
    DownloadFolder = IncludeTrailingPathDelimiter(form.GetDownloadFolder());
}

void TUrlGrabber::locationStep()
{
    const QString link = FindInstallerLink(tempString, InstFilename, UpdateBaseUrl());
    tempString.clear();
    if (link.isEmpty()) {
        if (!SuppressResults)
            box(TMsgDlgType::mtWarning,
                QStringLiteral("Unable to check for a more recent version of the software on the Dunmarch web site."));
        return;
    }
    // Also covers links completed with the update base, so a base replaced by a plain http address
    // is refused here.
    if (QUrl(link).scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0) {
        // An installer is only ever taken over a secure connection.
        box(TMsgDlgType::mtError,
            kErrorDuringDownload + QStringLiteral("Only secure (https) addresses are accepted: \"%1\"").arg(link));
        State = gsError;
        return;
    }
    // The transfer starts only after the box below is answered, when connectionClosed finds this
    // address.
    PendingUrl = link;
    State = gsGetInstall;
    box(TMsgDlgType::mtInformation, QStringLiteral("The download of the new Installation file will be done in the "
                                                   "background. You may continue using the current program."));
}

void TUrlGrabber::CloseQuery(bool &canClose)
{
    if (!Busy())
        return;
    if (box(TMsgDlgType::mtInformation, QStringLiteral("Download is still running\rDo you want to stop it?"),
            mbYesNo) == mrYes) {
        StopTransfers();
        InstFilename.clear();
    } else {
        // canClose is only ever set to false here, so the caller has to pass it in as true.
        canClose = false;
    }
}

void TUrlGrabber::InstallNewVersion(bool forceInstall)
{
    if (InstFilename.isEmpty())
        return;
    bool canClose = true;
    if (!forceInstall)
        CloseQuery(canClose);
    if (!canClose)
        return;
    StopTransfers();
    // The path is built before the name is cleared, since InstallationFile needs it. The cleared
    // name makes a second call return at the top.
    const QString file = InstallationFile();
    InstFilename.clear();
    // What is started must still be what was published.
    const QString sha = FileSha256Hex(file);
    // The file is hashed again from disk just before it is started. A missing recorded checksum
    // counts as a mismatch, so an installer without one is not run.
    if (stSha256.isEmpty() || sha != stSha256) {
        box(TMsgDlgType::mtError, kErrorDuringDownload + ChecksumMismatchText(QFileInfo(file).fileName()));
        return;
    }
    // Adds the owner's execute right to the existing ones, which a freshly written file normally
    // lacks on Unix-like systems.
    if (!QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner)) {
        box(TMsgDlgType::mtError, QStringLiteral("Could not close the application. You will need to close this "
                                                 "application and run the installation."));
        return;
    }
    const TShellResult started =
        Shell().StartElevated(file, {QStringLiteral("/SP-"), QStringLiteral("/silent"), QStringLiteral("/noicons")});
    PostWhenNoJob(this, [this] {
        if (OnCloseRequest)
            OnCloseRequest();
    });
    if (!started.Ok)
        box(TMsgDlgType::mtError, started.ErrorText);
}

void TUrlGrabber::DownloadAFile(const QString &aFileName, const QString &aUrl, const QString &destination)
{
    SetReachabilityHost(QUrl(aUrl).host());
    if (!IsInternetConnected()) {
        box(TMsgDlgType::mtWarning, kNoConnection);
        return;
    }
    if (aUrl.isEmpty()) {
        box(TMsgDlgType::mtWarning, QStringLiteral("No URL was specified."));
        return;
    }
    if (Busy()) {
        box(TMsgDlgType::mtWarning, kAlreadyRunning);
        return;
    }
    QString dest = destination;
    if (!dest.isEmpty()) {
        // The destination may include the file name, and the folder is what precedes it:
        // "/data/WR8WebHelp.zip" becomes "/data/" and then "/data". The search starts at 1, so a
        // destination that begins with the name is left whole.
        const int at = dest.indexOf(aFileName, 1);
        if (at > 0)
            dest = dest.left(at);
        dest = withoutTrailingDelimiter(dest);
        // fileTarget uses the first matching entry, so an older one for the same name has to go.
        // This also comes before the overwrite question, which asks fileTarget for the final path.
        DestList.removeIf([&](const QString &e) { return e.startsWith(aFileName + QLatin1Char('=')); });
        DestList << aFileName + QLatin1Char('=') + dest;
    }
    // The file this download would replace.
    if (QFileInfo::exists(fileTarget(aUrl)) &&
        box(TMsgDlgType::mtInformation, QStringLiteral("The file already exists, do you wish to overwrite it?"),
            mbYesNo) != mrYes)
        return;
    State = gsGetOther;
    // The published checksum comes first, from the file's address + ".sha256".
    checksumFor_ = aUrl;
    start(aUrl + QStringLiteral(".sha256"));
}

// ---- The main window's hand-over ------------------------------------------------------

void ExtractArchive(const QString &path, const QString &targetFolder)
{
    StatusMessage(QStringLiteral("Extracting zip files from:"));
    StatusMessage(QStringLiteral("  ") + QFileInfo(path).fileName());
    TZipProgress progress;
    progress.TotalFiles = [](int files) { LogMessageFmt(QStringLiteral("Unzipping %d files"), files); };
    progress.Step = [](qint64 done, qint64 total) {
        StatusPercent(double(done), double(total));
        TZaruro *status = StatusWindow();
        // Without a status window there is nothing to cancel, and the extraction goes on.
        return !(status && status->GetAborted());
    };
    const TZipResult result = ExtractZip(path, targetFolder, progress);
    if (result.Code != 0)
        box(TMsgDlgType::mtWarning, QStringLiteral("Error Extracting files.\r\n") + result.Error);
    HideStatusWindow();
}

void OpenDownloadedFile(TUrlGrabber *grabber, const QString &path)
{
    const QFileInfo file(path);
    // The call arrives some time after the download ended, and the file may be gone by then.
    if (!file.isFile())
        return;
    if (grabber && file.fileName().compare(grabber->InstFilename, Qt::CaseInsensitive) == 0) {
        grabber->InstallNewVersion(true);
        if (DNA && DNA->WrINI)
            grabber->SaveInstallInfo(*DNA->WrINI, QStringLiteral("General"));
        return;
    }
    if (file.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) != 0) {
        ShellOpen(path);
        return;
    }
    QString target;
    // Looks at the whole path, letter case included. For "/data/WebHelp/WR8WebHelp.zip" the folder
    // is "/data/WebHelp" and the archive is unpacked into "/data".
    if (path.contains(QStringLiteral("WR8WebHelp"))) {
        QDir parent = file.absoluteDir();
        parent.cdUp();
        target = parent.absolutePath();
    } else {
        target = DNA ? DNA->UsrData : QString();
    }
    ExtractArchive(path, target);
}

} // namespace wm
