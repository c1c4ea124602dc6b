/*
 * Fetches one https address at a time, into memory or through a TFileSaver into a file that is
 * committed only when its SHA-256 matches. Start resets the state, prepares the request and
 * connects the reply; readAvailable then moves the bytes, while fail and Cancel note a reason and
 * abort. Every started transfer that reaches its end goes through finish, which turns the noted
 * state into one THttpResult. An installed seam answers in place of the network.
 */
#include "platform/http_service.h"

#include "platform/file_saver.h"
#include "platform/hook_slot.h"
#include "platform/job_gate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUrl>

namespace wm {

namespace {

// Guards the list below, which is shared by all services; hold it for reading as well as writing.
QMutex trustMutex;
QList<QSslCertificate> &extraTrusted()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "*.example.com" style patterns, letter case ignored.
bool hostMatches(const QString &pattern, const QString &host)
{
    // Anchored so that the pattern must cover the whole host: "*.lan" matches "nas.lan" but
    // neither "lan" nor "nas.lan.org".
    const QRegularExpression re(QRegularExpression::anchoredPattern(
                                    QRegularExpression::wildcardToRegularExpression(
                                        pattern, QRegularExpression::UnanchoredWildcardConversion)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(host).hasMatch();
}

QNetworkProxy proxyFromAddress(QString address, const TProxySettings &settings)
{
    address = address.trimmed();
    if (address.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // Without a scheme, "proxy:3128" would be parsed with "proxy" as the scheme and no host.
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    // An address without a usable host means a direct connection, just as an empty one does.
    if (!url.isValid() || url.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const bool socks = url.scheme().startsWith(QStringLiteral("socks"), Qt::CaseInsensitive);
    QNetworkProxy proxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
                        quint16(url.port(socks ? 1080 : 8080)));
    if (!settings.UserName.isEmpty()) {
        proxy.setUser(settings.UserName);
        proxy.setPassword(settings.Password);
    }
    return proxy;
}

// Chooses the proxy of every connection the manager opens, redirects included.
class TProxyFactory final : public QNetworkProxyFactory {
public:
    explicit TProxyFactory(TProxySettings settings) : settings_(std::move(settings)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QUrl url = query.url();
        // The machine itself is never reached through a proxy.
        if (settings_.Mode == TProxyMode::None || isLoopbackHost(url.host()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        if (settings_.Mode == TProxyMode::Manual)
            return {ManualProxyFor(settings_, url)};
        return systemProxyForQuery(query);
    }

private:
    TProxySettings settings_;
};

} // namespace

QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString FileSha256Hex(const QString &path)
{
    // An empty result means the file could not be opened or read; an empty file still has a proper
    // 64-digit hash.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString ParseSha256(const QString &text)
{
    // Accepts a line of a checksum listing, where the file name follows the digest. The lookahead
    // refuses a longer hex string instead of taking its first 64 digits. Lower case matches what
    // toHex produces.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9A-Fa-f]{64})(?![0-9A-Fa-f])"));
    const QRegularExpressionMatch match = re.match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool HostBypassesProxy(const QString &ignoreList, const QString &host)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString &entry : ignoreList.split(separators, Qt::SkipEmptyParts)) {
        if (entry.compare(QStringLiteral("<local>"), Qt::CaseInsensitive) == 0) {
            if (!host.contains(QLatin1Char('.')) || isLoopbackHost(host))
                return true;
        } else if (hostMatches(entry, host)) {
            return true;
        }
    }
    return false;
}

// The ignore list is checked first. Then an entry for the URL's scheme beats a plain one wherever
// it stands: with "a:80;https=b:81" an https address uses b:81 and other schemes use a:80. The
// first plain entry is the fallback, and with none the connection is direct.
QNetworkProxy ManualProxyFor(const TProxySettings &settings, const QUrl &url)
{
    if (HostBypassesProxy(settings.IgnoreList, url.host()))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QString plain;
    for (const QString &entry : settings.Addresses.split(separators, Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (plain.isEmpty())
                plain = entry;
        } else if (entry.left(eq).compare(url.scheme(), Qt::CaseInsensitive) == 0) {
            return proxyFromAddress(entry.mid(eq + 1), settings);
        }
    }
    return proxyFromAddress(plain, settings);
}

QString ChecksumMismatchText(const QString &fileName)
{
    return QStringLiteral("The file \"%1\" does not match its published checksum and was deleted.").arg(fileName);
}

THttpService::THttpService(QObject *parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

THttpService::~THttpService()
{
    if (reply_) {
        // abort emits finished at once, so the reply is disconnected first; otherwise finish would
        // run on an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        delete reply_.data();
    }
}

void THttpService::SetExtraTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    QMutexLocker lock(&trustMutex);
    extraTrusted() = certificates;
}

namespace {

using THttpSeamSlot = THookSlot<THttpSeam, struct THttpSeamTag>;

} // namespace

THttpSeam SetHttpSeam(THttpSeam seam) { return THttpSeamSlot::Set(std::move(seam)); }

// Returns false only when a transfer is already under way. Every other outcome, refusals included,
// returns true and is reported through Finished, so callers must not take true as success.
bool THttpService::Start(const THttpRequest &request)
{
    if (Busy())
        return false;
    request_ = request;
    memory_.clear();
    failure_.clear();
    cancelled_ = false;
    saver_.reset();
    hash_.reset();

    // Asked before the address check, so a seam also receives addresses that would be refused
    // below.
    if (const THttpSeam &seam = THttpSeamSlot::Get()) {
        const THttpResult result = seam(request);
        PostWhenNoJob(this, [this, result] { emit Finished(result); });
        return true;
    }

    const QUrl url(request.Url);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        // Refused before any request is made; reported from the event loop like
        // any other end, so callers see one road.
        THttpResult result;
        result.Error = QStringLiteral("Only secure (https) addresses are accepted: \"%1\"").arg(request.Url);
        PostWhenNoJob(this, [this, result] { emit Finished(result); });
        return true;
    }
    if (!request.TargetFile.isEmpty()) {
        // Opened before the request, so a target that cannot be written costs no transfer.
        saver_ = std::make_unique<TFileSaver>(request.TargetFile);
        if (!saver_->Open()) {
            THttpResult result;
            result.Error = saver_->Result().Error;
            saver_.reset();
            PostWhenNoJob(this, [this, result] { emit Finished(result); });
            return true;
        }
        hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    }

    // The manager takes ownership of the factory and deletes the one from the previous transfer.
    manager_->setProxyFactory(new TProxyFactory(request.Proxy));
    QNetworkRequest netRequest(url);
    // Under this policy a redirect waits until redirectAllowed is emitted, which the handler below
    // does only for https targets; any other target fails the transfer.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    netRequest.setMaximumRedirectsAllowed(5);
    if (!request.Agent.isEmpty())
        netRequest.setHeader(QNetworkRequest::UserAgentHeader, request.Agent);
    if (!request.Referer.isEmpty())
        netRequest.setRawHeader("Referer", request.Referer.toUtf8());
    {
        QMutexLocker lock(&trustMutex);
        if (!extraTrusted().isEmpty()) {
            // Starts from the default configuration, so the extra certificates add to the usual
            // authorities instead of replacing them.
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(extraTrusted());
            netRequest.setSslConfiguration(ssl);
        }
    }
    QNetworkReply *reply = manager_->get(netRequest);
    reply_ = reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (target.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
            emit reply->redirectAllowed();
        else
            fail(QStringLiteral("A redirect to an address that is not secure (https) was refused: \"%1\"")
                     .arg(target.toString()));
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (failure_.isEmpty() && !cancelled_)
            RunWhenNoJob(this, [this, received, total] { emit Progress(received, total); }, &progressKey_);
    });
    connect(reply, &QNetworkReply::readyRead, this, &THttpService::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &THttpService::finish);
    return true;
}

void THttpService::Cancel()
{
    if (!reply_ || cancelled_)
        return;
    // Set before abort, because abort emits finished and finish must already see the flag.
    cancelled_ = true;
    reply_->abort();
}

void THttpService::fail(const QString &error)
{
    // The first reason is kept, since later errors tend to follow from it. It must be stored
    // before the abort, which runs finish.
    if (failure_.isEmpty())
        failure_ = error;
    if (reply_)
        reply_->abort();
}

void THttpService::readAvailable()
{
    if (!reply_ || !failure_.isEmpty() || cancelled_)
        return;
    // A redirect's body is not the answer.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return;
    const QByteArray chunk = reply_->readAll();
    if (!saver_) {
        // Checked before appending, so memory_ never grows past the limit; a reply of exactly
        // MaxMemoryBytes is still accepted.
        if (memory_.size() + chunk.size() > MaxMemoryBytes) {
            fail(QStringLiteral("The reply from \"%1\" is larger than %2 bytes.").arg(request_.Url).arg(MaxMemoryBytes));
            return;
        }
        memory_ += chunk;
        return;
    }
    // Hashed in the order written, so the digest is ready at the end without reading the file
    // back.
    hash_->addData(chunk);
    if (!saver_->Write(chunk))
        fail(saver_->Result().Error);
}

void THttpService::finish()
{
    // reply_ is cleared further down, so a second call does nothing and Finished is not sent twice
    // for a transfer.
    if (!reply_)
        return;
    // Takes what arrived after the last readyRead. This can itself set failure_, so the outcome is
    // judged only afterwards.
    readAvailable();
    QNetworkReply *reply = reply_.data();
    THttpResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Cancelling and fail both abort the reply, which then carries an error of its own; they are
    // tested first so that the real cause is reported.
    if (cancelled_) {
        result.Cancelled = true;
        result.Error = QStringLiteral("The transfer was cancelled.");
    } else if (!failure_.isEmpty()) {
        result.Error = failure_;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.Error = reply->errorString();
        result.HostNotFound = reply->error() == QNetworkReply::HostNotFoundError;
    } else if (status != 0 && (status < 200 || status >= 300)) {
        result.Error = QStringLiteral("The server answered %1 for \"%2\".").arg(status).arg(request_.Url);
    } else if (saver_) {
        const QString got = QString::fromLatin1(hash_->result().toHex());
        const QString expected = ParseSha256(request_.ExpectedSha256);
        // A missing or malformed expected checksum counts as a mismatch, so no file takes its
        // target's name without a matching digest.
        if (expected.isEmpty() || got != expected) {
            result.ChecksumMismatch = true;
            result.Error = ChecksumMismatchText(QFileInfo(request_.TargetFile).fileName());
        } else if (!saver_->Commit()) {
            result.Error = saver_->Result().Error;
        } else {
            result.Ok = true;
            result.FilePath = request_.TargetFile;
        }
    } else {
        result.Ok = true;
        result.Data = memory_;
    }
    // A file not committed above is dropped with its temporary file.
    saver_.reset();
    // Cleared before Finished is announced, so a handler that starts the next transfer does not
    // have its state wiped here.
    hash_.reset();
    memory_.clear();
    reply_ = nullptr;
    // Deleted later because this code runs inside the reply's own finished signal.
    reply->deleteLater();
    RunWhenNoJob(this, [this, result] { emit Finished(result); });
}

} // namespace wm
