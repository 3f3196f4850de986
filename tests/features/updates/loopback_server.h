#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace dv::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that answers
// each path with a prepared response and closes the connection.
class LoopbackServer final : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // beyond the status line
        bool sendLength = true;  // a content-length header; without it the close ends the body
        qsizetype stallAfter = -1;  // send this many body bytes, then nothing more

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
    };

    LoopbackServer();

    void serve(const QString& path, Response response) { routes_[path] = std::move(response); }
    QUrl url(const QString& path) const;
    // Request heads received so far, one entry per request.
    const QList<QByteArray>& requests() const { return requests_; }
    int hits(const QString& path) const;

private:
    void onConnection();

    QTcpServer server_;
    QHash<QString, Response> routes_;
    QList<QByteArray> requests_;
};

}  // namespace dv::test
