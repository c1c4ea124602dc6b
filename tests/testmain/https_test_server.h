#pragma once
// A small HTTPS server on 127.0.0.1 for the tests of everything that downloads:
// it answers GET requests from a table of routes with the test certificate
// under tests/fixtures/tls/, which it makes trusted by the HTTP service while
// it lives.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QSslServer;
class QSslSocket;

namespace wm::test {

struct THttpsRoute {
    int Status = 200;
    QByteArray Body;
    // A "Location" header (for redirects).
    QByteArray Location;
    // Sends the headers and this many bytes of the body, a few more a moment
    // later, then waits without ending: a transfer that only a cancel stops.
    qint64 StallAfter = -1;
};

struct THttpsSeen {
    QString Target; // path and query as requested
    QByteArray Agent;
    QByteArray Referer;
};

class TTestHttpsServer final : public QObject {
public:
    TTestHttpsServer();
    ~TTestHttpsServer() override;

    bool Listening() const;
    // "https://127.0.0.1:<port>"
    QString Base() const;
    // Answers requests for the path (query ignored).
    void Route(const QString &path, const THttpsRoute &route) { routes_[path] = route; }
    void Route(const QString &path, const QByteArray &body) { routes_[path] = THttpsRoute{200, body, {}, -1}; }
    // The body routed to path; empty when none is.
    QByteArray Body(const QString &path) const { return routes_.value(path).Body; }
    // Every request so far, in order.
    QList<THttpsSeen> Seen;

private:
    void serve(QSslSocket *socket);
    QSslServer *server_ = nullptr;
    QMap<QString, THttpsRoute> routes_;
};

} // namespace wm::test
