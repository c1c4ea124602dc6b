/*
 * Answers HTTPS requests on a local port from within the test's own event loop, which must run for
 * a reply to go out. The constructor installs the certificate, starts listening and has the HTTP
 * service trust that same certificate; the destructor passes an empty list. Each connection
 * collects its request in a buffer of its own, is noted in Seen and then answered from the routes,
 * so a route must be set before its request arrives.
 */
#include "https_test_server.h"

#include "platform/http_service.h"
#include "test_support.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace wm::test {

namespace {

// A file that cannot be opened gives a null certificate.
QSslCertificate testCertificate()
{
    QFile file(FixturePath(QStringLiteral("tls/server.crt")));
    return file.open(QIODevice::ReadOnly) ? QSslCertificate(file.readAll()) : QSslCertificate();
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

TTestHttpsServer::TTestHttpsServer() : server_(new QSslServer(this))
{
    QFile keyFile(FixturePath(QStringLiteral("tls/server.key")));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(testCertificate());
    if (keyFile.open(QIODevice::ReadOnly))
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // The server asks its clients for no certificate; how a client checks the server is not
    // affected.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_->setSslConfiguration(config);
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (server_->hasPendingConnections())
            if (auto *socket = qobject_cast<QSslSocket *>(server_->nextPendingConnection()))
                serve(socket);
    });
    // Port 0 lets the system pick a free port, which Base() reads back.
    server_->listen(QHostAddress::LocalHost, 0);
    THttpService::SetExtraTrustedCertificates({testCertificate()});
}

TTestHttpsServer::~TTestHttpsServer() { THttpService::SetExtraTrustedCertificates({}); }

bool TTestHttpsServer::Listening() const { return server_->isListening(); }

QString TTestHttpsServer::Base() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(server_->serverPort());
}

void TTestHttpsServer::serve(QSslSocket *socket)
{
    // Shared with the handler below, because a request may arrive over several readyRead signals.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->clear();
        // "GET /a?x=1 HTTP/1.1" gives "/a?x=1" as its second part; value() yields an empty one if
        // it is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        THttpsSeen seen;
        seen.Target = QString::fromLatin1(first.value(1));
        for (const QByteArray &line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "user-agent")
                seen.Agent = value;
            else if (name == "referer")
                seen.Referer = value;
        }
        Seen << seen;
        const QString path = QUrl(seen.Target).path();
        const THttpsRoute route = routes_.value(path, THttpsRoute{404, "not here", {}, -1});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + reasonOf(route.Status) + "\r\n";
        head += "Content-Type: application/octet-stream\r\n";
        // The length is that of the whole body even on a stalling route, so the client keeps
        // waiting for the rest.
        head += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\n";
        if (!route.Location.isEmpty())
            head += "Location: " + route.Location + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (route.StallAfter >= 0) {
            // With StallAfter 10, bytes 0 to 9 go out now and bytes 10 to 109 after 400 ms. The
            // socket is the timer's context, so nothing is sent once it is deleted.
            socket->write(route.Body.left(route.StallAfter));
            // A little more once the client's progress reports are no longer
            // held back, then nothing.
            const QByteArray more = route.Body.mid(route.StallAfter, 100);
            QTimer::singleShot(400, socket, [socket, more] { socket->write(more); });
            return;
        }
        socket->write(route.Body);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    });
}

} // namespace wm::test
