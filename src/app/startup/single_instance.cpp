#include "app/startup/single_instance.h"

#include "core/logging/app_logger.h"
#include "core/os/private_files.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace dv {
namespace {

const QByteArray kMagic = QByteArrayLiteral("dalvor-activate-1");
constexpr qint64 kMaxMessageBytes = 64 * 1024;

AppLogger logger() { return AppLogger::of(QStringLiteral("single-instance")); }

// The other end of the socket runs as this user. Elsewhere the socket's own
// access rights are the guard.
bool peerIsThisUser(const QLocalSocket& socket) {
#if defined(Q_OS_LINUX)
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

QString userName() {
#ifdef Q_OS_UNIX
    return QString::number(::geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

}  // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject* parent)
    : QObject(parent), folder_(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::serverName(const QString& dataFolder) {
    const QString folder = QFileInfo(dataFolder).absoluteFilePath();
    const QByteArray id = QCryptographicHash::hash((userName() + QLatin1Char('\n') + folder).toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(24);
    const QString name = QStringLiteral("dalvor-") + QString::fromLatin1(id);
    // The user's own runtime folder, when there is one, keeps the socket away from others.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
    return name;
}

SingleInstance::Start SingleInstance::start(const QStringList& arguments, int patienceMs) {
    if (!makePrivateFolder(folder_)) {
        logger().error(QStringLiteral("cannot create the data folder"), folder_);
        return Start::Failed;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(QStringLiteral("dalvor.lock")));
    lock_->setStaleLockTime(0);  // a held lock is taken over only when its process is gone
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            makeFilePrivate(lock_->fileName());
            if (!listen()) logger().warn(QStringLiteral("later starts cannot reach this one"), server_->errorString());
            return Start::First;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            logger().error(QStringLiteral("cannot take the instance lock"), lock_->fileName());
            return Start::Failed;
        }
        if (handOver(arguments)) return Start::HandedOver;
        if (deadline.hasExpired()) return Start::NoAnswer;
        QThread::msleep(100);  // the holder is starting (not listening yet) or ending
    }
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(folder_);
    QLocalServer::removeServer(name);  // left by a run that died; the lock says none is running
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
    return server_->listen(name);
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        logger().warn(QStringLiteral("refused a start from another user"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    const auto read = [this, socket] {
        if (socket->bytesAvailable() > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        QDataStream in(socket);
        in.startTransaction();
        QByteArray magic;
        QStringList arguments;
        in >> magic >> arguments;
        if (!in.commitTransaction()) return;  // more to come
        if (magic != kMagic) {
            socket->abort();
            return;
        }
        socket->write("ok");
        socket->flush();
        socket->disconnectFromServer();
        emit activated(arguments);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
}

bool SingleInstance::handOver(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(serverName(folder_));
    if (!socket.waitForConnected(1000)) return false;
    if (!peerIsThisUser(socket)) {
        logger().warn(QStringLiteral("the instance socket belongs to another user"));
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kMagic << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(2000)) return false;
    // Only the holder's answer says it will come to the front: a stopped or hung holder
    // still takes the bytes into its socket, and this start must then say so, not end
    // as if it had been shown.
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(2000)) answer += socket.readAll();
    socket.disconnectFromServer();
    return answer.startsWith("ok");
}

void bringToFront(QWidget* window) {
    if (!window) return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace dv
