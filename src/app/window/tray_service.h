#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace dv {

class TrayHost;

// The tray for the run: the close-to-tray flag, the icon's host, and what its
// clicks do to the window. Closing hides to the tray only where a host with an
// icon exists; before init() the desktop's answer stands in.
class TrayService {
public:
    explicit TrayService(std::function<bool()> trayAvailable = {});
    ~TrayService();

    bool closeToTray() const { return closeToTray_; }
    void setCloseToTray(bool on) { closeToTray_ = on; }
    bool isAvailable() const;
    bool hidesOnClose() const { return closeToTray_ && !exiting_ && isAvailable(); }

    // Shows the host's icon and joins its clicks to `window`. `quit` ends the
    // application (QCoreApplication::quit when empty).
    void init(std::shared_ptr<TrayHost> host, QWidget* window, std::function<void()> quit = {});
    TrayHost* host() const { return host_.get(); }

    // Shows the window and gives it the focus.
    void showWindow();
    // Removes the icon, lets the window close for good and ends the application.
    void cleanExit();

private:
    std::function<bool()> available_;
    std::shared_ptr<TrayHost> host_;
    QPointer<QWidget> window_;
    std::function<void()> quit_;
    bool closeToTray_ = false;
    bool exiting_ = false;
};

// Joins the window's close button: hides the window to the tray when the tray
// service says so, else lets it close.
class TrayWindowListener {
public:
    explicit TrayWindowListener(TrayService& tray) : tray_(tray) {}
    // True when the close was turned into hiding the window.
    bool onWindowClose(QWidget& window) {
        if (!tray_.hidesOnClose()) return false;
        window.hide();
        return true;
    }

private:
    TrayService& tray_;
};

}  // namespace dv
