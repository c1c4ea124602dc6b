#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace wm {

// The longest forwarded argument, in UTF-8 bytes: the most the kernel lets one
// command-line argument hold. A request claiming more is refused unread.
inline constexpr quint32 MaxInstanceRequestBytes = 128 * 1024;

// The name two starts of one executable by one user share: the canonical absolute path
// of the executable (the cleaned absolute path when it does not exist) with every "/"
// and blank removed, then "-" and the user id, so copies at other paths and other
// users' copies never meet.
QString InstanceNameForExecutable(const QString &executablePath, uint userId);
// The name in force for this process: WELMORA_INSTANCE_NAME when set, else the name
// of the running executable for the current user.
QString InstanceName();

// Where the local socket of a name lives, as QLocalServer takes it: the name
// itself (a file in the temporary folder) while that path fits the 107 bytes a
// socket address holds; else a short name made from a hash of it, in the
// temporary folder or, when even that is too long, in /tmp.
QString InstanceServerKey(const QString &name);

// Lets one interactive copy of the program run at a time. The first start listens on
// a local socket for as long as the guard lives; a later start hands its first
// argument to it and ends.
class TInstanceGuard final : public QObject {
    Q_OBJECT
public:
    // A guard on InstanceName().
    TInstanceGuard();
    // A guard on an explicit name (copies side by side in one test).
    explicit TInstanceGuard(QString name);
    ~TInstanceGuard() override;
    TInstanceGuard(const TInstanceGuard &) = delete;
    TInstanceGuard &operator=(const TInstanceGuard &) = delete;

    // arguments: the command line without the program's own path. True when another
    // copy is running: it was sent the first argument (nothing when there is none)
    // and this run must end. False when this run goes on: it now listens, or, when
    // listening failed, runs without the guard and Failure() says why.
    bool CheckPreviousInstance(const QStringList &arguments);

    const QString &Name() const { return name_; }
    bool IsListening() const;
    // Why the guard does not hold or the request was not sent, for the caller's run
    // log; empty when all went well.
    const QString &Failure() const { return failure_; }

signals:
    // Once per request of a later start, on the thread that owns the guard: the
    // argument it forwarded, empty when it had none.
    void Requested(const QString &path);

private:
    bool Listen();
    void TakeConnections();
    void ReadRequest(QLocalSocket *socket);

    QString name_;
    QString failure_;
    QLocalServer *server_ = nullptr;
};

// The bytes of one request: the UTF-8 length as 4 bytes, most significant first,
// then the UTF-8 text of the argument.
QByteArray InstanceRequestBytes(const QString &argument);

} // namespace wm
