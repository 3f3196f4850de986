/*
 * Answers local HTTP requests with PNG tiles drawn on the spot. A connection's bytes are gathered
 * until the header block is complete, then the request is recorded and answered and the socket
 * closed. The public settings are read at answer time, so a test can change them between requests;
 * the event loop must run for replies to go out.
 */
#include "loopback_tile_server.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

namespace dv::test {

LoopbackTileServer::LoopbackTileServer() {
    // Port 0 lets the system choose a free port, which urlTemplate() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackTileServer::urlTemplate() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
}

QByteArray LoopbackTileServer::tilePng(const QByteArray& path) {
    // "/12/3/4.png" splits into 12, 3 and 4; 3 + 4 is odd, so it takes the first colour and its
    // edge neighbours the second.
    const QList<QByteArray> parts = path.mid(1).chopped(4).split('/');
    const int x = parts.value(1).toInt(), y = parts.value(2).toInt();
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill((x + y) % 2 ? QColor(0xF2, 0xEF, 0xE6) : QColor(0xE4, 0xEE, 0xDD));
    QPainter p(&image);
    p.setPen(QPen(QColor(0xC9, 0xC4, 0xB8), 2));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 6));
    p.drawLine(0, 200, 256, 120);  // a "road"
    p.setPen(QColor(0x8A, 0x84, 0x78));
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(path));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void LoopbackTileServer::serve(QTcpSocket* socket) {
    // A request may arrive in pieces, so the part read so far stays with its socket.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) return;

    const QList<QByteArray> lines = request.left(end).split('\n');
    const QByteArray path = lines.value(0).split(' ').value(1);
    paths.append(path);
    for (const QByteArray& line : lines) {
        // Header names ignore case; the prefix is 11 characters, and trimmed() also drops the
        // carriage return left by the split.
        if (line.toLower().startsWith("user-agent:")) userAgents.append(line.mid(11).trimmed());
    }
    const QByteArray body = status == 200 && !brokenImages ? tilePng(path) : QByteArray("no tile");
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    head += status == 200 ? "Content-Type: image/png\r\n" : "Content-Type: text/plain\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

}  // namespace dv::test
