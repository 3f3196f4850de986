/*
 * Sends a notice over the session bus on Linux and through the tray messenger otherwise. With a
 * bus, the future finishes when the reply arrives, and an error reply sends the notice to the
 * tray; without one, the tray gets it at once.
 */
#include "features/notifications/data/desktop_notifier.h"

#include "core/logging/app_logger.h"

#include <QPromise>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#endif

namespace dv {

DesktopNotifier::DesktopNotifier(std::shared_ptr<TrayMessenger> tray, QObject* parent)
    : QObject(parent), tray_(std::move(tray)) {}

QFuture<VoidResult> DesktopNotifier::show(const QString& title, const QString& body) {
#ifdef Q_OS_LINUX
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Notify matches its arguments by order and type, so the empty values and the uint and int
        // casts below must stay.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // No id to replace: a new notice each time; no actions, the server's timeout.
        call << QStringLiteral("Dalvor") << uint(0) << QString() << title << body << QStringList() << QVariantMap()
             << int(-1);
        auto promise = std::make_shared<QPromise<VoidResult>>();
        promise->start();
        // The call doesn't block; the watcher reports the reply later through the event loop.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, promise, title, body](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (w->isError()) {
                AppLogger::of(QStringLiteral("notifications")).warn(QStringLiteral("desktop notice service did not answer"),
                                                                    w->error().name());
                // tray_ is read when the reply arrives, so a messenger set meanwhile is the one
                // used.
                tray_->showMessage(title, body);
            }
            // The result is a success after the fallback too, so callers can't tell which way the
            // notice went.
            promise->addResult(okVoid());
            promise->finish();
        });
        return promise->future();
    }
#endif
    tray_->showMessage(title, body);
    return QtFuture::makeReadyFuture(okVoid());
}

}  // namespace dv
