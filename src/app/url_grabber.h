#pragma once
// The update check and the downloads it leads to: the version query, the
// installer's location page, the installer itself and the help archive, one
// transfer at a time over HTTPS, every file checked against its published
// SHA-256 before it is opened, started or unpacked.
#include "platform/http_service.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

class TUSIniFile;

enum TUrlGrabberState { gsIdle, gsDisconnected, gsError, gsGetDate, gsGetLocation, gsGetInstall, gsGetOther };

// Where the program asks: the update base (ends with "/"), the help host and the
// pages under them. WELMORA_UPDATE_BASE and WELMORA_HELP_HOST replace the hosts,
// WELMORA_REVISION_LIST the revision page.
QString UpdateBaseUrl();
QString HelpHostUrl();
QString HelpArchiveUrl();
QString RevisionListUrl();
// The installation's identifier, made on first use and kept in the user store.
QString InstallationId();

// What the version query answers.
struct TVersionReply {
    QString FileName;
    qint64 FileSize = 0;
    QDate FileDate; // null when none could be read
    QString Sha256; // lower-case digits, empty when missing
};
TVersionReply ParseVersionReply(const QString &reply);
// "FileDate:" values: fields split at single blanks from the first character,
// fields 4, 5 and 6 are day, month and year; null for short or bad values.
QDate ParseFileDate(const QString &value);
// The installer's link in the location page: from the quote before the first
// occurrence of the name (letter case ignored) to the end of the name, a leading
// "/" removed, a link without its own "http" put under base. Empty without one.
QString FindInstallerLink(const QString &page, const QString &fileName, const QString &base);

// The update notice as the grabber drives it.
class IUpdateForm {
public:
    virtual ~IUpdateForm() = default;
    virtual QString GetDownloadFolder() const = 0;
    virtual void SetDownloadFolder(const QString &folder) = 0;
    virtual void SetCurrentVersion(const QDate &date) = 0;
    virtual void SetWebVersion(const QDate &date) = 0;
    virtual void SetVersionDateFormat(const QString &format) = 0;
    // True when the user chose to download.
    virtual bool ShowModal() = 0;
};

// The progress window of a file transfer.
class IDownloadProgress {
public:
    virtual ~IDownloadProgress() = default;
    virtual void Update(const QString &text, int position) = 0;
};

class TUrlGrabber final : public QObject {
    Q_OBJECT
public:
    explicit TUrlGrabber(QObject *parent = nullptr);
    ~TUrlGrabber() override;

    // ---- Fields ------------------------------------------------------------
    QString fAgent;
    QString fReferer;
    QDate ExecDate; // the running version
    QDate WebDate;
    QString ExecName;
    bool fRunSilent = false;
    TUrlGrabberState State = gsIdle;
    QString stFilename;
    QDate stFileDate;
    QDate stExecDate;
    QString stSha256; // the installer's published checksum
    TProxySettings Proxy;
    int ProgressPosition = 0;
    QString ProgressText;
    QString PendingUrl;
    QString tempString;
    bool SuppressResults = false;
    QString WebLink;
    QString PersonalFolder;
    QString DownloadFolder;
    QString InstFilename;
    qint64 InstFileSize = 0;
    QString InstSha256; // of the installer the last query reported
    QStringList DestList;

    // ---- Hooks the window fills ------------------------------------------------
    using TFoundNewerEvent = std::function<void(TUrlGrabber &sender, bool &aContinue, const QString &downDir)>;
    TFoundNewerEvent OnFoundNewer;
    // The notice shown when OnFoundNewer is not set; without it nothing is downloaded.
    std::function<std::unique_ptr<IUpdateForm>()> UpdateFormFactory;
    std::function<std::unique_ptr<IDownloadProgress>(TUrlGrabber &)> ProgressFactory;
    // A finished download the user wants opened; called from the event loop.
    std::function<void(const QString &path)> OnHandOver;
    // Asks the main window to close; called from the event loop.
    std::function<void()> OnCloseRequest;

    // ---- Operations ------------------------------------------------------------
    QString InstallationFile() const;
    void CheckforUpdate(bool aRunSilent, const QString &aWebLink, const QString &downDir = QString());
    void ReadInstallInfo(TUSIniFile &ini, const QString &section);
    void SaveInstallInfo(TUSIniFile &ini, const QString &section) const;
    void ShowUpdateForm(IUpdateForm &form, bool &aContinue, const QString &downDir);
    void InstallNewVersion(bool forceInstall);
    void DownloadAFile(const QString &aFileName, const QString &aUrl, const QString &destination);
    void CloseQuery(bool &canClose);
    void SetProxy(TProxyMode mode, const QString &addresses, const QString &ignoreList, const QString &userName,
                  const QString &password);
    // A transfer runs or waits to start.
    bool Busy() const;
    // The progress window's Cancel: the transfer stops and nothing waits.
    void StopTransfers();

private:
    void start(const QString &url);
    void startFile(const QString &url, const QString &expectedSha256);
    void finished(const THttpResult &result);
    void progress(qint64 received, qint64 total);
    void doneIntoFile(const QString &path);
    void connectionClosed();
    void setState(TUrlGrabberState done);
    void dateStep();
    void foundNewerStep();
    void locationStep();
    void handOver(const QString &path);
    QString fileTarget(const QString &url) const;

    THttpService *http_ = nullptr;
    std::unique_ptr<IDownloadProgress> dlgDownLoadProgress;
    // The help archive's companion checksum is being fetched for this address.
    QString checksumFor_;
    // The file the running transfer writes.
    QString currentFile_;
};

// What the main window does with a finished download handed to it: the
// grabber's installer is installed, an archive unpacked (the help archive into
// the parent of its folder, others into the user data folder), anything else
// opened with its program.
void OpenDownloadedFile(TUrlGrabber *grabber, const QString &path);
// Unpacks an archive with the status window's lines, progress and Cancel; a
// refused or failed archive is reported in a warning.
void ExtractArchive(const QString &path, const QString &targetFolder);

} // namespace wm
