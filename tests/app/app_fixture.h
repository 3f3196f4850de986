#pragma once

#include "app/root/root_view.h"
#include "app/scope/app_scope.h"
#include "core/os/system_opener.h"

#include "support/test_env.h"

#include <QSettings>

#include <memory>

namespace dv::test {

// An application scope on fixtures: private preferences, in-memory secure
// store, an organisation source the test drives, no tray.
struct AppFixture {
    // `ownFolders`: a data and documents tree of its own instead of the process's.
    explicit AppFixture(ShellHooks hooks = {}, bool trayAvailable = false, bool ownFolders = false);

    QSettings prefsStore;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<StaticOrganizationSource> org = std::make_shared<StaticOrganizationSource>();
    // Files the run would hand to the system's programs (printed documents).
    std::shared_ptr<RecordingSystemOpener> opener = std::make_shared<RecordingSystemOpener>();
    // The run's clock: 14 December 2026, 10:00 local time, until moveClockTo.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    std::unique_ptr<AppScope> scope;

    // Moves the clock and tells the run the date, as midnight or a wake from
    // sleep would (test::moveClockTo over the scope's date source).
    void moveClockTo(const QDateTime& at);

    void presentOrganization() {
        org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
    }
};

// Overrides for a run over its own folder `root`: in-memory secure store, no
// tray, the Al Rayyan office present, no update banner, and the draft and
// backup loops quiet (the caller adds its clock and whatever else it needs).
AppScope::Overrides quietRunOverrides(const QString& root);

// The window as the run shows it: the root view over `scope`, 1280 × 800,
// snack bars attached, shown, with its shell up.
std::unique_ptr<RootView> showRootView(AppScope& scope);

}  // namespace dv::test
