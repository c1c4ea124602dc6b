#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

class QCryptographicHash;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace wm {

class TFileSaver;

// SHA-256 of bytes, and of a file read in pieces, as 64 small hexadecimal
// digits; a file that cannot be read gives an empty text.
QString Sha256Hex(const QByteArray &bytes);
QString FileSha256Hex(const QString &path);
// The first 64 hexadecimal digits of a checksum text ("<digits>  name"), in
// small letters; empty when the text does not start with them (blanks before
// them are allowed).
QString ParseSha256(const QString &text);

// How transfers reach the internet: straight, through the desktop's proxy
// configuration, or through the proxies the user typed in.
enum class TProxyMode { None = 0, System = 1, Manual = 2 };

struct TProxySettings {
    TProxyMode Mode = TProxyMode::System;
    // "host:port", or a list of "scheme=host:port" entries separated by ";" or blanks.
    QString Addresses;
    // Hosts reached straight, separated by ";", "," or blanks; "*" matches any
    // run of characters; "<local>" stands for hosts without a dot and loopback.
    QString IgnoreList;
    QString UserName;
    QString Password;
};

// The proxy a manual configuration gives for an https address: none when the
// host is in the ignore list or no address applies.
QNetworkProxy ManualProxyFor(const TProxySettings &settings, const QUrl &url);
bool HostBypassesProxy(const QString &ignoreList, const QString &host);

// One transfer to make. Only https addresses are fetched; a redirect may lead
// only to another https address.
struct THttpRequest {
    QString Url;
    QString Agent;
    QString Referer;
    TProxySettings Proxy;
    // Empty: the reply is kept in memory (at most MaxMemoryBytes). Otherwise the
    // bytes go to a temporary file beside it, which takes this name only when
    // their SHA-256 equals ExpectedSha256; anything else leaves no file.
    QString TargetFile;
    QString ExpectedSha256;
};

struct THttpResult {
    bool Ok = false;
    bool Cancelled = false;
    // Why it failed, for the user.
    QString Error;
    // The checksum was missing or did not match (Error says so).
    bool ChecksumMismatch = false;
    // The host's name could not be resolved.
    bool HostNotFound = false;
    QByteArray Data;  // a transfer into memory
    QString FilePath; // a transfer into a file
};

// The text a file gets when it does not match its published checksum.
QString ChecksumMismatchText(const QString &fileName);

// Tests stand a fake in for the network: while set, every Start hands its
// request to it, nothing goes out, and the transfer ends with the fake's result
// from the event loop. Returns the seam it replaces.
using THttpSeam = std::function<THttpResult(const THttpRequest &)>;
THttpSeam SetHttpSeam(THttpSeam seam);

// One transfer at a time over QNetworkAccessManager, on the calling thread's
// event loop. Started, it reports Progress and ends with one Finished.
class THttpService final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MaxMemoryBytes = 4 * 1024 * 1024;

    explicit THttpService(QObject *parent = nullptr);
    ~THttpService() override;

    bool Busy() const { return !reply_.isNull(); }
    // False (and nothing started) while another transfer runs. A request that
    // is refused before anything goes out (no https address) still ends with
    // Finished, from the event loop.
    bool Start(const THttpRequest &request);
    // Stops the running transfer; Finished reports it cancelled.
    void Cancel();

    // Certificates trusted besides the system's, for the local test server.
    static void SetExtraTrustedCertificates(const QList<QSslCertificate> &certificates);

signals:
    // Both are held while a job the user waits for runs (platform/job_gate.h):
    // what a transfer's end starts (a box, the next transfer, a hand-over) waits
    // for the job's end; of the progress held, the last counts.
    void Progress(qint64 received, qint64 total);
    void Finished(const wm::THttpResult &result);

private:
    void readAvailable();
    void finish();
    void fail(const QString &error);

    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    THttpRequest request_;
    std::unique_ptr<TFileSaver> saver_;
    std::unique_ptr<QCryptographicHash> hash_;
    QByteArray memory_;
    QString failure_;
    bool cancelled_ = false;
    // Names the progress report held while a job runs, so only the last waits.
    const char progressKey_ = 0;
};

} // namespace wm
