#pragma once

#include "features/notifications/application/notifier.h"

#include <QObject>

namespace dv {

// The desktop's tray icon as the tray service drives it: the real icon where
// the desktop has a tray, a null host elsewhere, a fake in tests. It also
// carries the notices' fallback balloon.
class TrayHost : public QObject, public TrayMessenger {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether an icon is there to bring the window back from.
    virtual bool exists() const = 0;
    // Shows the icon with its tooltip and its menu ("show", "exit").
    virtual void install() = 0;
    virtual void remove() = 0;

signals:
    void leftClicked();
    void showChosen();
    void exitChosen();
};

// Where the desktop has no tray: nothing to show, nothing to come back from.
class NullTrayHost final : public TrayHost {
    Q_OBJECT
public:
    using TrayHost::TrayHost;
    bool exists() const override { return false; }
    void install() override {}
    void remove() override {}
    void showMessage(const QString&, const QString&) override {}
};

}  // namespace dv
