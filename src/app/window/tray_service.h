#pragma once

#include <functional>

namespace dv {

// The tray as the window's close button sees it. The icon and its menu are
// set up elsewhere; here lives the close-to-tray flag, which only counts where
// the desktop has a tray to come back from.
class TrayService {
public:
    explicit TrayService(std::function<bool()> trayAvailable = {});

    bool closeToTray() const { return closeToTray_; }
    void setCloseToTray(bool on) { closeToTray_ = on; }
    bool isAvailable() const { return available_(); }
    bool hidesOnClose() const { return closeToTray_ && available_(); }

private:
    std::function<bool()> available_;
    bool closeToTray_ = false;
};

}  // namespace dv
