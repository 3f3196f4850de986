#pragma once

#include "features/notifications/application/notifier.h"

#include <QObject>

#include <memory>

namespace dv {

// The desktop's notice service: on Linux org.freedesktop.Notifications on the
// session bus, falling back to the tray's message when no service answers;
// elsewhere the tray's message.
class DesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(std::shared_ptr<TrayMessenger> tray = std::make_shared<NoTrayMessenger>(),
                             QObject* parent = nullptr);

    // Nothing to set up on Linux: the service is asked at each notice.
    VoidResult init() override { return okVoid(); }
    QFuture<VoidResult> show(const QString& title, const QString& body) override;

    void setTray(std::shared_ptr<TrayMessenger> tray) { tray_ = std::move(tray); }

private:
    std::shared_ptr<TrayMessenger> tray_;
};

}  // namespace dv
