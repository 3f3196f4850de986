#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace dv::test {

// A tiny HTTP server on 127.0.0.1 that answers "/{z}/{x}/{y}.png" with generated
// PNG tiles (or with `status` when that is not 200) and records what it was asked.
class LoopbackTileServer : public QObject {
public:
    LoopbackTileServer();

    QString urlTemplate() const;
    void close() { server_.close(); }

    int status = 200;
    bool brokenImages = false;  // answer 200 with a body that is no image
    QList<QByteArray> paths;
    QList<QByteArray> userAgents;

    // A 256-pixel tile that shows its own address, in light map-like colours.
    static QByteArray tilePng(const QByteArray& path);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
};

}  // namespace dv::test
