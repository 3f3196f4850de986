#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

namespace dv {

// One running Dalvor per user and data folder. The first start holds a lock
// file in the data folder for its whole run (taken before anything touches
// the database) and listens on a local socket; a later start hands its
// arguments over and ends. A lock left by a process that died is taken over.
// Only a peer of the same user is heard, on either side.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,       // this process holds the lock
        HandedOver,  // the running one has the arguments; end with status 0
        NoAnswer,    // the lock is held but nobody answers
        Failed,      // the lock could not be taken (no data folder, no rights)
    };

    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock or hands `arguments` to the holder, trying again for up to
    // `patienceMs` while the holder is starting or ending.
    Start start(const QStringList& arguments, int patienceMs = 10000);

    // Derived from the user and the data folder: another user or another data
    // folder is another instance.
    static QString serverName(const QString& dataFolder);

signals:
    // A later start asked to be shown; its arguments without the program.
    void activated(const QStringList& arguments);

private:
    bool listen();
    void serve(QLocalSocket* socket);
    bool handOver(const QStringList& arguments);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Shows a window that is hidden to the tray or minimised and brings it to the front.
void bringToFront(QWidget* window);

}  // namespace dv
