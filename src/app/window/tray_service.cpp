#include "app/window/tray_service.h"

#include <QSystemTrayIcon>

namespace dv {

TrayService::TrayService(std::function<bool()> trayAvailable)
    : available_(trayAvailable ? std::move(trayAvailable) : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {}

}  // namespace dv
