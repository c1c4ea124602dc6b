#include "platform/net_reachability.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QNetworkInformation>
#include <QUrl>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace wm {

namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

QString &probeHost()
{
    static QString host;
    return host;
}

TReachability backendReachability()
{
    if (!QCoreApplication::instance() || !QNetworkInformation::loadDefaultBackend())
        return TReachability::Unknown;
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return TReachability::Unknown;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online: return TReachability::Online;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local: return TReachability::Offline;
    // A site network may or may not lead out: the other probes decide.
    default: return TReachability::Unknown;
    }
}

QByteArray readProcFile(const char *path)
{
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool systemDefaultRoute()
{
    const QByteArray v4 = readProcFile("/proc/net/route");
    const QByteArray v6 = readProcFile("/proc/net/ipv6_route");
    // Without the tables nothing can be told from them: the lookup decides.
    if (v4.isEmpty() && v6.isEmpty())
        return true;
    return HasDefaultRouteIn(v4, v6);
}

// The resolver has no timeout of its own that the caller controls; it runs on a
// thread of its own and is left to finish alone when it takes too long.
bool resolvesWithin(const QString &host, int timeoutMs)
{
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty())
        return false;
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = done->get_future();
    std::thread([name, done] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const int rc = getaddrinfo(name.constData(), "443", &hints, &found);
        if (found)
            freeaddrinfo(found);
        done->set_value(rc == 0);
    }).detach();
    if (answer.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return false;
    return answer.get();
}

} // namespace

bool InternetReachable(const QString &host, const TReachabilityProbes &probes)
{
    const TReachability word = probes.Backend ? probes.Backend() : TReachability::Unknown;
    if (word != TReachability::Unknown)
        return word == TReachability::Online;
    if (probes.DefaultRoute && !probes.DefaultRoute())
        return false;
    if (host.isEmpty() || !probes.Resolves)
        return true;
    return probes.Resolves(host);
}

TReachabilityProbes SystemReachabilityProbes(int timeoutMs)
{
    TReachabilityProbes probes;
    probes.Backend = backendReachability;
    probes.DefaultRoute = systemDefaultRoute;
    probes.Resolves = [timeoutMs](const QString &host) { return resolvesWithin(host, timeoutMs); };
    return probes;
}

bool HasDefaultRouteIn(const QByteArray &ipv4Table, const QByteArray &ipv6Table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line
    // names the columns.
    const QList<QByteArray> v4 = ipv4Table.split('\n');
    for (qsizetype i = 1; i < v4.size(); ++i) {
        const QList<QByteArray> f = v4.at(i).simplified().split(' ');
        if (f.size() < 8 || f.at(0) == "lo")
            continue;
        bool ok = false;
        const unsigned flags = f.at(3).toUInt(&ok, 16);
        if (ok && f.at(1) == "00000000" && f.at(7) == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject))
            return true;
    }
    // Destination, prefix length, source, its length, next hop, metric, use,
    // references, flags, interface; no header.
    for (const QByteArray &line : ipv6Table.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 10 || f.at(9) == "lo")
            continue;
        bool ok = false;
        const unsigned flags = f.at(8).toUInt(&ok, 16);
        if (ok && f.at(0) == QByteArray(32, '0') && f.at(1) == "00" && (flags & kRouteUp) && !(flags & kRouteReject))
            return true;
    }
    return false;
}

void SetReachabilityHost(const QString &host) { probeHost() = host; }

QString ReachabilityHost() { return probeHost(); }

} // namespace wm
