/*
 * Plays several starts of one program inside a single test process: one TInstanceGuard takes a
 * name and listens, and later guards or bare sockets with that name connect to it. What they send
 * reaches the first guard through the Qt event loop and comes out as its Requested signal, which a
 * QSignalSpy records. As both ends share one thread, a test has to let the loop run before it
 * looks at the spy. The first guard must have made its check before any other connects, or there
 * is nobody to answer.
 */
#include "platform/instance_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace wm {
namespace {

// Far beyond what a delivery on one machine takes; only a fault waits this long.
constexpr int kDeliveryMs = 5000;

// A name of this test alone, so test processes running side by side never meet.
QString TestInstanceName()
{
    // current_test_info() is null outside a running test, so call this from a test body only. The
    // process id keeps processes apart, the test name keeps the tests of one process apart.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("welmora-guard-%1-%2").arg(QCoreApplication::applicationPid()).arg(info->name());
}

bool WaitForRequests(QSignalSpy &spy, int count)
{
    // Returns as soon as count is reached, so true means "at least". Callers compare the recorded
    // list or the exact count afterwards to catch surplus requests. The wait also runs the event
    // loop the listening guard needs.
    return QTest::qWaitFor([&] { return spy.count() >= count; }, kDeliveryMs);
}

QStringList Paths(const QSignalSpy &spy)
{
    QStringList paths;
    for (const QList<QVariant> &arguments : spy)
        paths << arguments.at(0).toString();
    return paths;
}

// The socket file a name stands for, as the local server places it.
QString SocketPath(const QString &name)
{
    // Only a listening server knows its full path. The probe closes when it goes out of scope,
    // which removes its socket file again, so the caller gets a path that is free. An empty result
    // means the name could not be listened on.
    QLocalServer probe;
    if (!probe.listen(InstanceServerKey(name)))
        return QString();
    return probe.fullServerName();
}

// What a copy killed while listening leaves behind: a socket file nobody answers on.
bool LeaveDeadSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict limit keeps one byte for the terminating zero, which the zeroed address already
    // holds. On Linux sun_path has 108 bytes, so 107 encoded bytes fit and 108 are turned down.
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() creates the file and close() does not unlink it. That leaves the path in place while
    // connecting to it is refused, just as after a killed process.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                       ::listen(fd, 1) == 0;
    ::close(fd);
    return bound;
}

bool LeavePlainFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("left over") == 9;
}

TEST(InstanceGuard, LaterStartsHandTheirFirstArgumentToTheFirstOnce)
{
    const QString name = TestInstanceName();
    TInstanceGuard first(name);
    ASSERT_FALSE(first.CheckPreviousInstance({QStringLiteral("/ignored/by/the/first.dnl")}));
    ASSERT_TRUE(first.IsListening()) << first.Failure().toStdString();
    EXPECT_TRUE(first.Failure().isEmpty());
    // A spy records only what is emitted after it is made, so it has to stand before the first
    // later start.
    QSignalSpy spy(&first, &TInstanceGuard::Requested);

    const struct { QStringList arguments; QString expected; } starts[] = {
        // Blanks and letters beyond ASCII come through whole; only the first argument goes.
        {{QStringLiteral("/home/ann/Bohrungen Süd/Ölfeld 7 — ÆØÅ 井.dnl"), QStringLiteral("-other")},
         QStringLiteral("/home/ann/Bohrungen Süd/Ölfeld 7 — ÆØÅ 井.dnl")},
        // No argument: the request carries nothing, and the first still hears of it.
        {{}, QString()},
        {{QString()}, QString()},
        {{QStringLiteral(" ")}, QStringLiteral(" ")},
    };
    // Each later guard is gone at the end of its round, and the requests are counted only after
    // the loop, when no sender is left.
    for (const auto &start : starts) {
        TInstanceGuard second(name);
        EXPECT_TRUE(second.CheckPreviousInstance(start.arguments)) << start.expected.toStdString();
        EXPECT_FALSE(second.IsListening());
        EXPECT_TRUE(second.Failure().isEmpty()) << second.Failure().toStdString();
    }
    ASSERT_TRUE(WaitForRequests(spy, int(std::size(starts))));
    // The wait ends at the fourth request. One more run of the loop lets a repeated delivery
    // arrive, which would make the list below too long.
    QCoreApplication::processEvents();
    QStringList expected;
    for (const auto &start : starts)
        expected << start.expected;
    // QString treats null and empty as equal, so the expected list is the path, two empty texts
    // and a single blank. The blank must not be trimmed to empty.
    EXPECT_EQ(Paths(spy), expected);
    EXPECT_TRUE(first.IsListening());
}

TEST(InstanceGuard, NameFreedWhenTheFirstEnds)
{
    const QString name = TestInstanceName();
    {
        // The inner scope destroys the first guard. Its name has to be free at once, without the
        // event loop running in between.
        TInstanceGuard first(name);
        ASSERT_FALSE(first.CheckPreviousInstance({}));
        ASSERT_TRUE(first.IsListening());
    }
    TInstanceGuard next(name);
    EXPECT_FALSE(next.CheckPreviousInstance({}));
    EXPECT_TRUE(next.IsListening()) << next.Failure().toStdString();
}

TEST(InstanceGuard, WhatACrashedCopyLeftDoesNotStopTheNextFirstStart)
{
    const struct { const char *left; const char *suffix; bool (*leave)(const QString &); } cases[] = {
        {"dead socket", "-socket", LeaveDeadSocket},
        {"plain file", "-file", LeavePlainFile},
    };
    for (const auto &c : cases) {
        // The suffix gives each case a name and path of its own, so nothing from the dead socket
        // round can affect the plain file round.
        const QString name = TestInstanceName() + QLatin1String(c.suffix);
        const QString path = SocketPath(name);
        ASSERT_FALSE(path.isEmpty()) << c.left;
        // The path must be empty here: bind() fails on an existing file, and the guard should meet
        // only what c.leave puts there.
        ASSERT_FALSE(QFile::exists(path)) << c.left;
        ASSERT_TRUE(c.leave(path)) << c.left;
        ASSERT_TRUE(QFile::exists(path)) << c.left;

        TInstanceGuard first(name);
        EXPECT_FALSE(first.CheckPreviousInstance({})) << c.left;
        ASSERT_TRUE(first.IsListening()) << c.left << ": " << first.Failure().toStdString();
        EXPECT_TRUE(first.Failure().isEmpty()) << c.left;

        // The new first copy really serves the name.
        QSignalSpy spy(&first, &TInstanceGuard::Requested);
        TInstanceGuard second(name);
        EXPECT_TRUE(second.CheckPreviousInstance({QStringLiteral("after crash")})) << c.left;
        ASSERT_TRUE(WaitForRequests(spy, 1)) << c.left;
        EXPECT_EQ(Paths(spy), QStringList{QStringLiteral("after crash")}) << c.left;
    }
}

TEST(InstanceGuard, RunGoesOnWithoutTheGuardWhenTheNameCannotBeTaken)
{
    const QString name = TestInstanceName();
    const QString path = SocketPath(name);
    ASSERT_FALSE(path.isEmpty());
    // A folder with something in it survives the removal of a left-over socket.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));

    // The path is now a directory that is not empty, so neither unlink nor rmdir can clear it and
    // no socket can be bound there. The check still has to answer false, or the program would take
    // itself for a second copy and not start.
    TInstanceGuard first(name);
    EXPECT_FALSE(first.CheckPreviousInstance({QStringLiteral("a.dnl")}));
    EXPECT_FALSE(first.IsListening());
    EXPECT_TRUE(first.Failure().contains(name)) << first.Failure().toStdString();
    // Clearing left-overs must not go as far as deleting a folder tree, so the inner folder has to
    // be still there. The test removes it itself.
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QDir(path).removeRecursively();
}

QByteArray LengthPrefix(quint32 length)
{
    // A request starts with its length in four bytes, highest first: 3 becomes 00 00 00 03, and
    // left(2) of that keeps just 00 00.
    QByteArray bytes(4, '\0');
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Connections that do not carry one whole request deliver nothing, take no memory
// for what they claim, and leave the guard serving.
TEST(InstanceGuard, BrokenRequestsDeliverNothing)
{
    const QString name = TestInstanceName();
    TInstanceGuard first(name);
    ASSERT_FALSE(first.CheckPreviousInstance({}));
    ASSERT_TRUE(first.IsListening());
    QSignalSpy spy(&first, &TInstanceGuard::Requested);

    // The cases send 0, 2, 7, 7 and 4 bytes. The third claims 10 bytes of text and brings 3. The
    // last claims 4294967295, which would turn into -1 in a signed 32-bit length.
    const struct { const char *what; QByteArray bytes; } cases[] = {
        {"nothing sent", QByteArray()},
        {"length cut short", LengthPrefix(3).left(2)},
        {"text cut short", LengthPrefix(10) + "abc"},
        {"length beyond the limit", LengthPrefix(MaxInstanceRequestBytes + 1) + "abc"},
        {"largest length", LengthPrefix(0xFFFFFFFFu)},
    };
    // The guard's ends of the connections are found as its child objects, so this count shows when
    // it has accepted a client and when it has let it go.
    const auto serverSockets = [&] { return first.findChildren<QLocalSocket *>(); };
    for (const auto &c : cases) {
        QLocalSocket client;
        // Connects by the plain name, which works because a name this short is its own server key.
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(kDeliveryMs)) << c.what;
        client.write(c.bytes);
        // The running copy took the connection and read what there is (or refused it).
        const bool read = QTest::qWaitFor([&] {
            // Passes if the guard hung up, or if its one socket holds every byte sent, still
            // unread. A guard that took the prefix out before the request was whole would leave
            // fewer bytes and let this time out.
            const auto sockets = serverSockets();
            return client.state() == QLocalSocket::UnconnectedState ||
                   (sockets.size() == 1 && client.bytesToWrite() == 0 &&
                    sockets.front()->bytesAvailable() == c.bytes.size());
        }, kDeliveryMs);
        ASSERT_TRUE(read) << c.what;
        client.disconnectFromServer();
        // Hanging up must release the guard's socket. The next round relies on it too, as it
        // expects exactly one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverSockets().isEmpty(); }, kDeliveryMs)) << c.what;
        EXPECT_EQ(spy.count(), 0) << c.what;
    }

    TInstanceGuard second(name);
    EXPECT_TRUE(second.CheckPreviousInstance({QStringLiteral("still served")}));
    ASSERT_TRUE(WaitForRequests(spy, 1));
    EXPECT_EQ(Paths(spy), QStringList{QStringLiteral("still served")});
}

TEST(InstanceGuard, LongestArgumentComesThroughWhole)
{
    const QString name = TestInstanceName();
    TInstanceGuard first(name);
    ASSERT_FALSE(first.CheckPreviousInstance({}));
    QSignalSpy spy(&first, &TInstanceGuard::Requested);

    // Written through the event loop: the running copy reads while it is sent.
    const QString longest(int(MaxInstanceRequestBytes), QLatin1Char('x'));
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(kDeliveryMs));
    // write() only queues the text. The wait below runs the loop that sends it and lets the guard
    // read, so the client has to live until then.
    client.write(InstanceRequestBytes(longest));
    ASSERT_TRUE(WaitForRequests(spy, 1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), longest);
}

TEST(InstanceGuard, NameJoinsTheCanonicalPathWithoutSlashesOrBlanksAndTheUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Welmora 8 Pro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/wel mora");
    // The file must exist before its name is asked for, as canonicalFilePath() gives an empty
    // string for a missing one.
    ASSERT_TRUE(LeavePlainFile(program));
    const QString link = dir.path() + QStringLiteral("/link to program");
    ASSERT_TRUE(QFile::link(program, link));

    const QString canonical = QFileInfo(program).canonicalFilePath();
    QString joined = canonical;
    // For example, /tmp/a/Welmora 8 Pro/wel mora becomes tmpaWelmora8Prowelmora, and user 1234
    // adds -1234.
    joined.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    const QString name = InstanceNameForExecutable(program, 1234);
    EXPECT_EQ(name, joined + QStringLiteral("-1234"));
    EXPECT_TRUE(name.contains(QStringLiteral("Welmora8Prowelmora-1234")));
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_FALSE(name.contains(QLatin1Char(' ')));

    // One executable reached by a link or a roundabout path is one name.
    EXPECT_EQ(InstanceNameForExecutable(link, 1234), name);
    EXPECT_EQ(InstanceNameForExecutable(folder + QStringLiteral("/../Welmora 8 Pro/wel mora"), 1234), name);
    // Other users never meet, even where path and user id could run together.
    EXPECT_NE(InstanceNameForExecutable(program, 0), name);
    // Without the hyphen both would end in welmora1234. With it they end in welmora1-234 and
    // welmora-1234.
    EXPECT_NE(InstanceNameForExecutable(folder + QStringLiteral("/wel mora1"), 234), name);
    // A path that does not exist still gives a name.
    EXPECT_EQ(InstanceNameForExecutable(QStringLiteral("/no such/dir/../prog"), 7), QStringLiteral("nosuchprog-7"));
}

TEST(InstanceGuard, ANameTooLongForASocketAddressStillGuards)
{
    // An executable deep in a build tree gives a name longer than a socket
    // address holds; two starts must still meet.
    const QString name = TestInstanceName() + QString(150, QLatin1Char('x'));
    const QString key = InstanceServerKey(name);
    EXPECT_NE(key, name);
    EXPECT_EQ(InstanceServerKey(name), key) << "the same name always gives the same key";
    // The two names differ only in their last letter, so a key made by cutting the name short
    // would fail here.
    EXPECT_NE(InstanceServerKey(name + QLatin1Char('y')), key);
    EXPECT_EQ(InstanceServerKey(QStringLiteral("short")), QStringLiteral("short"));

    TInstanceGuard first(name);
    ASSERT_FALSE(first.CheckPreviousInstance({}));
    ASSERT_TRUE(first.IsListening()) << first.Failure().toStdString();
    QSignalSpy spy(&first, &TInstanceGuard::Requested);
    TInstanceGuard second(name);
    EXPECT_TRUE(second.CheckPreviousInstance({QStringLiteral("/data/long.ldat8")}));
    ASSERT_TRUE(WaitForRequests(spy, 1));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/long.ldat8"));
}

TEST(InstanceGuard, EnvironmentOverridesTheComputedName)
{
    const QByteArray saved = qgetenv("WELMORA_INSTANCE_NAME");
    const bool wasSet = qEnvironmentVariableIsSet("WELMORA_INSTANCE_NAME");

    // Cleared first, so that a value set for the whole test run cannot hide the computed name.
    qunsetenv("WELMORA_INSTANCE_NAME");
    const QString computed =
        InstanceNameForExecutable(QCoreApplication::applicationFilePath(), uint(getuid()));
    EXPECT_EQ(InstanceName(), computed);
    EXPECT_TRUE(computed.endsWith(QLatin1Char('-') + QString::number(getuid())));
    EXPECT_EQ(TInstanceGuard().Name(), computed);

    // The override is taken as it stands: its blanks stay, while the computed name loses them.
    qputenv("WELMORA_INSTANCE_NAME", "welmora side by side");
    EXPECT_EQ(InstanceName(), QStringLiteral("welmora side by side"));
    EXPECT_EQ(TInstanceGuard().Name(), QStringLiteral("welmora side by side"));

    // The environment belongs to the whole process, so later tests would see the override. The
    // checks above are EXPECT, not ASSERT, so a failed one still gets here.
    if (wasSet)
        qputenv("WELMORA_INSTANCE_NAME", saved);
    else
        qunsetenv("WELMORA_INSTANCE_NAME");
}

} // namespace
} // namespace wm
