/*
 * Checks how an answer about internet access is put together from three injected probes, and how
 * default routes are recognised in the text of the kernel's IPv4 and IPv6 routing tables. Both
 * tests run through named cases held in memory, so the result does not depend on the machine's own
 * network. The first test also records which hosts are looked up, because skipping a needless
 * lookup is part of the behaviour it pins down.
 */
#include "platform/net_reachability.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace wm {
namespace {

TEST(NetReachability, TheBackendsWordComesFirstThenTheRouteThenTheLookup)
{
    using R = TReachability;
    // In the first two rows route and resolves contradict the backend on purpose, so an answer
    // taken from the wrong probe shows up. Where looksUp is false, the answer has to be settled
    // before any lookup.
    const struct {
        const char *name;
        R backend;
        bool route;
        bool resolves;
        QString host;
        bool reachable;
        bool looksUp;
    } cases[] = {
        {"backend online", R::Online, false, false, QStringLiteral("update.example"), true, false},
        {"backend offline", R::Offline, true, true, QStringLiteral("update.example"), false, false},
        {"no backend, no default route", R::Unknown, false, true, QStringLiteral("update.example"), false, false},
        {"no backend, the host resolves", R::Unknown, true, true, QStringLiteral("update.example"), true, true},
        {"no backend, the host does not resolve", R::Unknown, true, false, QStringLiteral("update.example"), false, true},
        {"no backend and no host to ask", R::Unknown, true, false, QString(), true, false},
    };
    for (const auto &c : cases) {
        QStringList asked;
        TReachabilityProbes probes;
        probes.Backend = [&] { return c.backend; };
        probes.DefaultRoute = [&] { return c.route; };
        probes.Resolves = [&](const QString &host) {
            asked << host;
            return c.resolves;
        };
        EXPECT_EQ(InternetReachable(c.host, probes), c.reachable) << c.name;
        // Comparing the whole list also catches a second lookup or a lookup of another name, not
        // just a missing one.
        EXPECT_EQ(asked, c.looksUp ? QStringList{c.host} : QStringList()) << c.name;
    }
    // Probes left out count as unknown.
    EXPECT_TRUE(InternetReachable(QStringLiteral("update.example"), TReachabilityProbes{}));
}

TEST(NetReachability, DefaultRoutesAreReadFromTheKernelTables)
{
    const QByteArray v4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QByteArray v4Default = v4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                            "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray v4LocalOnly = v4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // The default row of v4Default with flags 0002 in place of 0003: the gateway bit stays but the
    // up bit is clear, so it must not count.
    const QByteArray v4Down = v4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    // Thirty-two hex digits make one IPv6 address. With prefix length 00 this destination matches
    // every address, which is what makes a row a default route.
    const QByteArray zeros(32, '0');
    // The loopback's reject route every kernel lists, and a real one.
    const QByteArray v6Reject = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";
    const QByteArray v6Default =
        zeros + " 00 " + zeros + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n";
    const struct {
        const char *name;
        QByteArray v4, v6;
        bool route;
    } cases[] = {
        {"IPv4 default", v4Default, v6Reject, true},
        {"local network only", v4LocalOnly, v6Reject, false},
        {"default route down", v4Down, QByteArray(), false},
        {"IPv6 default only", v4LocalOnly, v6Reject + v6Default, true},
        {"nothing", QByteArray(), QByteArray(), false},
        {"the header only", v4Header, QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HasDefaultRouteIn(c.v4, c.v6), c.route) << c.name;
}

} // namespace
} // namespace wm
