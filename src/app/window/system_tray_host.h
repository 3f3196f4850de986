#pragma once

#include "app/window/tray_host.h"

class QMenu;
class QSystemTrayIcon;

namespace dv {

// The tray icon of the desktop (the brand mark as PNG), tooltip "Dalvor" and
// its two-item menu, which keeps both languages whatever the interface shows.
class SystemTrayHost final : public TrayHost {
    Q_OBJECT
public:
    explicit SystemTrayHost(QObject* parent = nullptr);
    ~SystemTrayHost() override;

    bool exists() const override;
    void install() override;
    void remove() override;
    void showMessage(const QString& title, const QString& body) override;

    // The real icon where the desktop has a tray, else the null host.
    static std::shared_ptr<TrayHost> forDesktop();

private:
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace dv
