#include "loopback_server.h"

#include <QSslServer>
#include <QTcpSocket>

namespace dv::test {

LoopbackServer::LoopbackServer() : server_(std::make_unique<QTcpServer>()) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::onConnection);
}

LoopbackServer::LoopbackServer(const QSslConfiguration& tls) : tls_(true) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    server_ = std::move(server);
    server_->listen(QHostAddress::LocalHost, 0);
    // A TLS connection is offered only once its handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::onConnection);
}

QUrl LoopbackServer::url(const QString& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort())
                    .arg(path));
}

int LoopbackServer::hits(const QString& path) const {
    // The space after the path ends the match, so a request for "/ab" does not count as a hit on
    // "/a".
    const QByteArray line = "GET " + path.toUtf8() + " ";
    int n = 0;
    for (const QByteArray& r : requests_) n += r.startsWith(line) ? 1 : 0;
    return n;
}

void LoopbackServer::onConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A head may arrive in pieces, so the bytes read so far wait in the socket's property.
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", head);
            if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
            socket->setProperty("answered", true);
            requests_.append(head);
            // "GET /a HTTP/1.1" splits into three parts and gives "/a"; with no second part the
            // path is empty.
            const QString path = QString::fromUtf8(head.split(' ').value(1));
            const Response r = routes_.value(path, Response::withStatus(404, "not found"));
            if (r.silent) return;

            QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nConnection: close\r\n";
            for (const auto& [name, value] : r.headers) out += name + ": " + value + "\r\n";
            // The length names the whole body even when stallAfter cuts it short, so the client
            // goes on waiting for the rest.
            if (r.sendLength) out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
            out += "\r\n";
            if (r.stallAfter >= 0) {
                socket->write(out + r.body.left(r.stallAfter));  // and keep the connection open
                return;
            }
            socket->write(out + r.body);
            socket->disconnectFromHost();
        });
    }
}

}  // namespace dv::test
