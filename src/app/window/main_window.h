#pragma once

#include "app/window/tray_service.h"

#include <QMainWindow>

namespace dv {

// The one window: 1280 x 800 centred on the screen under the pointer, never
// smaller than 1100 x 700. Closing hides it to the tray when the close-to-tray
// setting is on and the desktop has a tray; otherwise it closes.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(TrayService& tray, QWidget* parent = nullptr);

    // Restores, sizes and centres the window, then shows and focuses it.
    void showCentred();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TrayWindowListener closeListener_;
};

}  // namespace dv
