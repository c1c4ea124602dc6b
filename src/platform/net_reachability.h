#pragma once
// Whether the internet can be reached from here, asked before a request is sent
// so that an offline machine gets told it is offline rather than shown the
// failed request.
#include <QByteArray>
#include <QString>

#include <functional>

namespace wm {

// What Qt's reachability backend says; Unknown also where there is none.
enum class TReachability { Unknown, Offline, Online };

// The facts the answer is made of, each replaceable so tests reach no network.
struct TReachabilityProbes {
    std::function<TReachability()> Backend;
    // The kernel routes somewhere beyond the local networks.
    std::function<bool()> DefaultRoute;
    // The host's name resolves to an address.
    std::function<bool(const QString &host)> Resolves;
};

// The backend's word where it has one; otherwise offline without a default
// route, else as the host's name resolves (an empty host: online).
bool InternetReachable(const QString &host, const TReachabilityProbes &probes);

// The system's probes: Qt's default backend, the kernel's routing tables and a
// name lookup that gives up (counting as unresolved) after timeoutMs.
TReachabilityProbes SystemReachabilityProbes(int timeoutMs = 3000);

// True when a routing table in the form of /proc/net/route or
// /proc/net/ipv6_route holds a usable default route (up, not a reject route,
// not on the loopback interface).
bool HasDefaultRouteIn(const QByteArray &ipv4Table, const QByteArray &ipv6Table);

// The host whose name the connection test looks up: the one the program is
// about to ask. Empty: none is looked up.
void SetReachabilityHost(const QString &host);
QString ReachabilityHost();

} // namespace wm
