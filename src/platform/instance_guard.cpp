#include "platform/instance_guard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <unistd.h>

namespace wm {

namespace {

// Generous: the running copy's kernel takes the connection and the bytes even while
// its own event loop is busy, so these waits end at once unless something is wrong.
constexpr int kWaitMs = 3000;
constexpr qint64 kLengthBytes = 4;

} // namespace

QString InstanceNameForExecutable(const QString &executablePath, uint userId)
{
    const QFileInfo info(executablePath);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    path.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    return path + QLatin1Char('-') + QString::number(userId);
}

QString InstanceServerKey(const QString &name)
{
    // sun_path holds 108 bytes with the closing zero.
    constexpr qsizetype kMaxSocketPath = 107;
    const auto fits = [](const QString &folder, const QString &file) {
        return QFile::encodeName(folder + QLatin1Char('/') + file).size() <= kMaxSocketPath;
    };
    const QString temp = QDir::tempPath();
    if (fits(temp, name))
        return name;
    const QString hashed = QStringLiteral("welmora-")
                           + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1)
                                                     .toHex()
                                                     .left(24));
    if (fits(temp, hashed))
        return hashed;
    return QStringLiteral("/tmp/") + hashed;
}

QString InstanceName()
{
    if (!qEnvironmentVariableIsEmpty("WELMORA_INSTANCE_NAME"))
        return qEnvironmentVariable("WELMORA_INSTANCE_NAME");
    return InstanceNameForExecutable(QCoreApplication::applicationFilePath(), getuid());
}

QByteArray InstanceRequestBytes(const QString &argument)
{
    const QByteArray text = argument.toUtf8();
    QByteArray bytes(kLengthBytes, '\0');
    qToBigEndian(quint32(text.size()), bytes.data());
    return bytes + text;
}

TInstanceGuard::TInstanceGuard() : TInstanceGuard(InstanceName()) {}

TInstanceGuard::TInstanceGuard(QString name) : name_(std::move(name)) {}

// The server's destruction closes it and removes its socket file, which frees the
// name for the next first start.
TInstanceGuard::~TInstanceGuard() = default;

bool TInstanceGuard::IsListening() const { return server_ && server_->isListening(); }

bool TInstanceGuard::CheckPreviousInstance(const QStringList &arguments)
{
    if (IsListening())
        return false;
    failure_.clear();

    QLocalSocket socket;
    socket.connectToServer(InstanceServerKey(name_));
    if (!socket.waitForConnected(kWaitMs)) {
        Listen();
        return false;
    }
    // Another copy serves the user: it gets the request, and this run ends even when
    // sending fails, as the copy is there either way.
    const QByteArray request = InstanceRequestBytes(arguments.isEmpty() ? QString() : arguments.first());
    bool sent = socket.write(request) == request.size();
    while (sent && socket.bytesToWrite() > 0)
        sent = socket.waitForBytesWritten(kWaitMs);
    if (!sent)
        failure_ = QStringLiteral("The request to the running copy on \"%1\" was not sent: %2")
                       .arg(name_, socket.errorString());
    socket.disconnectFromServer();
    return true;
}

bool TInstanceGuard::Listen()
{
    auto server = std::make_unique<QLocalServer>(this);
    const QString key = InstanceServerKey(name_);
    bool listening = server->listen(key);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered on the name, so a copy that crashed left its socket file.
        QLocalServer::removeServer(key);
        listening = server->listen(key);
    }
    if (!listening) {
        failure_ = QStringLiteral("The single-instance guard cannot listen on \"%1\": %2")
                       .arg(name_, server->errorString());
        return false;
    }
    server_ = server.release();
    connect(server_, &QLocalServer::newConnection, this, &TInstanceGuard::TakeConnections);
    return true;
}

void TInstanceGuard::TakeConnections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        // Bytes that came with the hang-up are still read; a request cut short is dropped.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            ReadRequest(socket);
            socket->disconnect(this);
            socket->deleteLater();
        });
        ReadRequest(socket);
    }
}

void TInstanceGuard::ReadRequest(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kLengthBytes)
        return;
    char prefix[kLengthBytes];
    socket->peek(prefix, kLengthBytes);
    const quint32 length = qFromBigEndian<quint32>(prefix);
    // One request per connection; whatever follows it is not read.
    const auto finish = [this, socket] {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    };
    if (length > MaxInstanceRequestBytes) {
        finish();
        return;
    }
    if (socket->bytesAvailable() < kLengthBytes + length)
        return;
    socket->skip(kLengthBytes);
    const QString path = QString::fromUtf8(socket->read(length));
    finish();
    emit Requested(path);
}

} // namespace wm
