/*
 * Drives the HTTPS transfer service against a local test server and checks the helpers beside it:
 * SHA-256 digests, the parsing of checksum texts and the choice of a proxy. A transfer test
 * registers a route, builds a request through the fixture and passes it to Fetch, which turns the
 * service's signals into one returned result. The requests recorded in the server's Seen list then
 * show whether and in what form a request arrived. Downloads go to a temporary folder, where a
 * leftover file would show in the listing.
 */
#include "platform/http_service.h"

#include "https_test_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

namespace wm {
namespace {

constexpr int kTransferMs = 20000;

// Runs one transfer to its end; the test server answers meanwhile.
std::optional<THttpResult> Fetch(THttpService &service, const THttpRequest &request,
                                 const std::function<void(qint64)> &onProgress = {})
{
    // Empty means "not finished yet", which keeps a transfer that ended with an error distinct
    // from one that has not ended.
    std::optional<THttpResult> result;
    // Context object of both connections. The service outlives this call and is reused, so the
    // connections must go before the captured locals do; guard is declared after result and
    // therefore destroyed first.
    QObject guard;
    // Connected before Start, so that a Finished signal emitted during Start itself would not be
    // missed.
    QObject::connect(&service, &THttpService::Finished, &guard, [&](const THttpResult &r) { result = r; });
    if (onProgress)
        QObject::connect(&service, &THttpService::Progress, &guard, [&](qint64 got, qint64) { onProgress(got); });
    // A refused start returns an empty optional, which stops the calling test at its
    // ASSERT_TRUE(result).
    if (!service.Start(request))
        return std::nullopt;
    // qWaitFor keeps the event loop running while it polls, which the signals of the transfer
    // depend on. On a timeout the failure is recorded and the empty result still goes back to the
    // caller.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, kTransferMs))
        ADD_FAILURE() << "the transfer did not end";
    return result;
}

class HttpServiceTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
    // listening server and a usable folder.
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        ASSERT_TRUE(dir.isValid());
    }
    // Without a target the reply is expected in Data, with one it is expected in that file. The
    // proxy mode is set to None so that proxy settings of the machine do not come between the test
    // and the local server.
    THttpRequest Request(const QString &path, const QString &target = QString()) const
    {
        THttpRequest request;
        request.Url = server.Base() + path;
        request.Agent = QStringLiteral("welmora");
        request.Proxy.Mode = TProxyMode::None;
        request.TargetFile = target;
        return request;
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    QStringList FolderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are destroyed in reverse order, so the service goes away while the server still
    // exists.
    test::TTestHttpsServer server;
    THttpService service;
    QTemporaryDir dir;
};

TEST_F(HttpServiceTest, RepliesIntoMemoryCarryAgentAndReferer)
{
    server.Route(QStringLiteral("/q"), QByteArray("FileName: a.run<br>"));
    THttpRequest request = Request(QStringLiteral("/q?Welmora64&id=x"));
    request.Referer = QStringLiteral("https://example.org/");
    const auto result = Fetch(service, request);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Ok) << result->Error.toStdString();
    EXPECT_EQ(result->Data, QByteArray("FileName: a.run<br>"));
    // An assertion and not an expectation, because the next lines index the first element.
    ASSERT_EQ(server.Seen.size(), 1);
    // The route was registered without the query, while the recorded target must hold the query
    // unchanged.
    EXPECT_EQ(server.Seen[0].Target, QStringLiteral("/q?Welmora64&id=x"));
    EXPECT_EQ(server.Seen[0].Agent, QByteArray("welmora"));
    EXPECT_EQ(server.Seen[0].Referer, QByteArray("https://example.org/"));
    EXPECT_FALSE(service.Busy());
}

// The first three addresses must fail without a request reaching the server, the other three after
// exactly one. In each case Start still returns true and the error arrives through Finished,
// because Fetch must deliver a result.
TEST_F(HttpServiceTest, UnsafeOrFailedTransfersEndWithAnErrorAndNoData)
{
    server.Route(QStringLiteral("/to-http"), test::THttpsRoute{302, {}, "http://127.0.0.1:1/x", -1});
    // One byte over the limit is the smallest reply that has to be refused.
    server.Route(QStringLiteral("/big"), QByteArray(THttpService::MaxMemoryBytes + 1, 'x'));
    const struct {
        const char *name;
        QString url;
        int requests; // what reaches the server
        const char *errorPart;
    } cases[] = {
        {"plain http", QStringLiteral("http://127.0.0.1:%1/q").arg(QUrl(server.Base()).port()), 0, "https"},
        {"ftp", QStringLiteral("ftp://127.0.0.1/q"), 0, "https"},
        {"no host", QStringLiteral("https:///q"), 0, "https"},
        {"redirect to http", server.Base() + QStringLiteral("/to-http"), 1, "redirect"},
        {"missing page", server.Base() + QStringLiteral("/none"), 1, "Not Found"},
        {"reply too large", server.Base() + QStringLiteral("/big"), 1, "larger than"},
    };
    for (const auto &c : cases) {
        // Seen grows with each request, so it is emptied to make the count below belong to this
        // case alone.
        server.Seen.clear();
        THttpRequest request = Request(QString());
        request.Url = c.url;
        const auto result = Fetch(service, request);
        ASSERT_TRUE(result) << c.name;
        EXPECT_FALSE(result->Ok) << c.name;
        EXPECT_TRUE(result->Data.isEmpty()) << c.name;
        EXPECT_TRUE(result->Error.contains(QString::fromLatin1(c.errorPart))) << c.name << ": " << result->Error.toStdString();
        EXPECT_EQ(server.Seen.size(), c.requests) << c.name;
    }
}

TEST_F(HttpServiceTest, AFileTakesItsNameOnlyWhenItsChecksumMatches)
{
    const QByteArray bytes = QByteArray("installer stand-in ").repeated(5000);
    // The 19-byte text repeated 5000 times gives a body of 95,000 bytes, and this is the digest of
    // the whole body.
    const QString good = Sha256Hex(bytes);
    server.Route(QStringLiteral("/setup.run"), bytes);
    const QString target = dir.filePath(QStringLiteral("setup.run"));
    // An absent or a 63-digit checksum is expected to count as a mismatch, just like a wrong one,
    // so a download without a usable checksum never replaces the target.
    const struct {
        const char *name;
        QString expected;
        bool ok;
    } cases[] = {
        {"matching", good, true},
        {"matching in capitals with a file name after it", good.toUpper() + QStringLiteral("  setup.run"), true},
        {"another checksum", Sha256Hex("other"), false},
        {"no checksum", QString(), false},
        {"a cut checksum", good.left(63), false},
    };
    for (const auto &c : cases) {
        // An earlier file stays whole when the new one is refused.
        test::WriteBytes(target, "old");
        THttpRequest request = Request(QStringLiteral("/setup.run"), target);
        request.ExpectedSha256 = c.expected;
        qint64 lastProgress = 0;
        const auto result = Fetch(service, request, [&](qint64 got) { lastProgress = got; });
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->Ok, c.ok) << c.name << ": " << result->Error.toStdString();
        EXPECT_EQ(result->ChecksumMismatch, !c.ok) << c.name;
        EXPECT_EQ(test::ReadBytes(target), c.ok ? bytes : QByteArray("old")) << c.name;
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("setup.run")}) << c.name << ": no temporary file left";
        // The count must reach 95,000 for refused files as well: the verdict comes after the whole
        // body has been received.
        EXPECT_EQ(lastProgress, bytes.size()) << c.name;
        if (!c.ok) {
            // The message is built from the bare file name, not from the full path.
            EXPECT_EQ(result->Error, ChecksumMismatchText(QStringLiteral("setup.run")));
        }
    }
}

TEST_F(HttpServiceTest, CancelLeavesNoFile)
{
    const QByteArray bytes(200000, 'z');
    server.Route(QStringLiteral("/slow.run"), test::THttpsRoute{200, bytes, {}, 1000});
    const QString target = dir.filePath(QStringLiteral("slow.run"));
    THttpRequest request = Request(QStringLiteral("/slow.run"), target);
    // The checksum is the right one, so a mismatch cannot be the reason why the file is absent.
    request.ExpectedSha256 = Sha256Hex(bytes);
    // Cancel is called from within a Progress handler, while the service is still emitting, and
    // Finished must nevertheless arrive with Cancelled set.
    const auto result = Fetch(service, request, [&](qint64 got) {
        if (got > 0)
            service.Cancel();
    });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Ok);
    EXPECT_TRUE(result->Cancelled);
    EXPECT_TRUE(FolderEntries().isEmpty());
    EXPECT_FALSE(service.Busy());
}

TEST_F(HttpServiceTest, OneTransferAtATime)
{
    server.Route(QStringLiteral("/stall"), test::THttpsRoute{200, QByteArray(100, 'a'), {}, 10});
    // Start is called directly, without Fetch, so no event loop runs between these steps: Busy has
    // to change within Start and within Cancel themselves.
    ASSERT_TRUE(service.Start(Request(QStringLiteral("/stall"))));
    EXPECT_TRUE(service.Busy());
    EXPECT_FALSE(service.Start(Request(QStringLiteral("/stall"))));
    service.Cancel();
    EXPECT_FALSE(service.Busy());
}

TEST(Sha256, DigestsAndPublishedChecksumTexts)
{
    // The well-known test vector for "abc" ties the helper to the standard; the later checks
    // compare helpers with one another.
    EXPECT_EQ(Sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    test::WriteBytes(path, "abc");
    EXPECT_EQ(FileSha256Hex(path), Sha256Hex("abc"));
    // An unreadable path gives an empty string, which cannot be confused with the digest of an
    // empty file.
    EXPECT_EQ(FileSha256Hex(dir.filePath(QStringLiteral("missing"))), QString());

    const QString digest = Sha256Hex("abc");
    // The digest must come first, apart from leading blanks, and comes back in lower case. A
    // longer run of digits is refused, not cut to 64, and so is a page that merely contains a
    // digest.
    const struct {
        QString text;
        QString parsed;
    } cases[] = {
        {digest, digest},
        {digest.toUpper() + QStringLiteral("  WR8WebHelp.zip\n"), digest},
        {QStringLiteral("  ") + digest, digest},
        {digest + QStringLiteral("0"), QString()}, // 65 digits: not a SHA-256
        {digest.left(63) + QStringLiteral("g"), QString()},
        {QStringLiteral("<html>") + digest, QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseSha256(c.text), c.parsed) << c.text.toStdString();
}

TEST(ProxyChoice, IgnoreListAndManualAddresses)
{
    // "<local>" covers names without a dot and the loopback address, although that has dots.
    // "*.example.org" covers hosts below the domain but not example.org itself, and letter case
    // does not matter.
    const struct {
        const char *ignore;
        const char *host;
        bool bypass;
    } ignoreCases[] = {
        {"<local>", "intranet", true},
        {"<local>", "127.0.0.1", true},
        {"<local>", "localhost", true},
        {"<local>", "updates.example.org", false},
        {"*.example.org;other.net", "updates.example.org", true},
        {"*.example.org;other.net", "OTHER.net", true},
        {"*.example.org, other.net", "example.org", false},
        {"", "intranet", false},
    };
    for (const auto &c : ignoreCases)
        EXPECT_EQ(HostBypassesProxy(QString::fromLatin1(c.ignore), QString::fromLatin1(c.host)), c.bypass)
            << c.ignore << " / " << c.host;

    TProxySettings settings;
    settings.Mode = TProxyMode::Manual;
    settings.IgnoreList = QStringLiteral("<local>");
    settings.UserName = QStringLiteral("UserName");
    settings.Password = QStringLiteral("Kumquats");
    // An entry for the scheme of the address is taken, and a bare entry serves https too.
    // "https=secure.local" names no port and gets 8080. A list with just an http entry leaves
    // https direct, and "intranet" is direct because of the ignore list.
    const struct {
        const char *addresses;
        const char *url;
        QNetworkProxy::ProxyType type;
        const char *host;
        int port;
    } cases[] = {
        {"http=proxy.local:3128;https=secure.local:8443", "https://updates.example.org/x", QNetworkProxy::HttpProxy,
         "secure.local", 8443},
        {"proxy.local:3128", "https://updates.example.org/x", QNetworkProxy::HttpProxy, "proxy.local", 3128},
        {"socks=sock.local:1081 https=secure.local", "https://updates.example.org/x", QNetworkProxy::HttpProxy,
         "secure.local", 8080},
        {"http=proxy.local:3128", "https://updates.example.org/x", QNetworkProxy::NoProxy, "", 0},
        {"proxy.local:3128", "https://intranet/x", QNetworkProxy::NoProxy, "", 0},
        {"", "https://updates.example.org/x", QNetworkProxy::NoProxy, "", 0},
    };
    for (const auto &c : cases) {
        settings.Addresses = QString::fromLatin1(c.addresses);
        const QNetworkProxy proxy = ManualProxyFor(settings, QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(proxy.type(), c.type) << c.addresses << " " << c.url;
        // A direct connection has no host, port or login to compare.
        if (c.type == QNetworkProxy::NoProxy)
            continue;
        EXPECT_EQ(proxy.hostName(), QString::fromLatin1(c.host)) << c.addresses;
        EXPECT_EQ(proxy.port(), c.port) << c.addresses;
        EXPECT_EQ(proxy.user(), QStringLiteral("UserName"));
        EXPECT_EQ(proxy.password(), QStringLiteral("Kumquats"));
    }
}

} // namespace
} // namespace wm
