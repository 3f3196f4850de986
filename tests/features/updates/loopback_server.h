#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <memory>

namespace dv::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that answers
// each path with a prepared response and closes the connection; over TLS when
// given a server configuration (certificate and key).
class LoopbackServer final : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // beyond the status line
        bool sendLength = true;  // a content-length header; without it the close ends the body
        qsizetype stallAfter = -1;  // send this many body bytes, then nothing more
        bool silent = false;        // read the request and never answer

        static Response withStatus(int status, QByteArray body = {}) {
            Response r;
            r.status = status;
            r.body = std::move(body);
            return r;
        }
        static Response stallingAfter(qsizetype bytes, QByteArray body = {}) {
            Response r;
            r.stallAfter = bytes;
            r.body = std::move(body);
            return r;
        }
        static Response silence() {
            Response r;
            r.silent = true;
            return r;
        }
    };

    LoopbackServer();
    explicit LoopbackServer(const QSslConfiguration& tls);

    void serve(const QString& path, Response response) { routes_[path] = std::move(response); }
    QUrl url(const QString& path) const;
    // Request heads received so far, one entry per request.
    const QList<QByteArray>& requests() const { return requests_; }
    int hits(const QString& path) const;

private:
    void onConnection();

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QHash<QString, Response> routes_;
    QList<QByteArray> requests_;
};

}  // namespace dv::test
