#pragma once

#include "core/domain/result.h"

#include <QFuture>
#include <QString>

namespace dv {

// Desktop notices: set up once at start-up, then one notice per call. Used
// by the reminder loop and by any screen that announces something finished.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Before the database is opened; a failure stops the start.
    virtual VoidResult init() = 0;
    // A new notice with this title and body; finishes when the desktop answered.
    virtual QFuture<VoidResult> show(const QString& title, const QString& body) = 0;
};

// The run's notifier as screens reach it: services.get<NotifierAccess>().notifier
// (the application scope provides it; a feature test provides a RecordingNotifier).
struct NotifierAccess {
    Notifier& notifier;
};

// The tray icon's balloon, where the desktop has no notice service.
class TrayMessenger {
public:
    virtual ~TrayMessenger() = default;
    virtual void showMessage(const QString& title, const QString& body) = 0;
};

// Until the tray icon is built: the message goes nowhere.
class NoTrayMessenger final : public TrayMessenger {
public:
    void showMessage(const QString&, const QString&) override {}
};

}  // namespace dv
