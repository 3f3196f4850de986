#include "app/scope/app_scope.h"

#include "app/router/app_router.h"
#include "app/router/section_pages.h"
#include "app/window/tray_service.h"
#include "features/settings_branding/application/app_lock_state.h"
#include "features/settings_branding/application/app_prefs.h"

namespace dv {

AppScope::AppScope(QString dbKey, QSettings& prefsStore, Overrides overrides, QObject* parent)
    : QObject(parent), dbKey_(std::move(dbKey)), prefsStore_(prefsStore), o_(std::move(overrides)) {
    Q_ASSERT(o_.secureStore);
    if (!o_.organization) o_.organization = std::make_shared<StaticOrganizationSource>();
    if (!o_.clock) o_.clock = std::make_shared<SystemClock>();
    if (!o_.folders) o_.folders = std::make_shared<SystemFolders>();
}

AppScope::~AppScope() = default;

AppPrefs& AppScope::prefs() {
    if (!prefs_) prefs_ = std::make_unique<AppPrefs>(prefsStore_);
    return *prefs_;
}

AppLockState& AppScope::lock() {
    if (!lock_) lock_ = std::make_unique<AppLockState>(AppLockStore(*o_.secureStore));
    return *lock_;
}

AppRouter& AppScope::router() {
    if (!router_) router_ = std::make_unique<AppRouter>(*o_.organization, nullptr, o_.initialLocation);
    return *router_;
}

ShellServices& AppScope::shell() {
    if (!shell_) shell_ = std::make_unique<ShellServices>(o_.shellHooks);
    return *shell_;
}

TrayService& AppScope::tray() {
    if (!tray_) tray_ = std::make_unique<TrayService>(o_.trayAvailable);
    return *tray_;
}

SectionPages& AppScope::pages() {
    if (!pages_) {
        pages_ = std::make_unique<SectionPages>();
        registerPages(*pages_);
    }
    return *pages_;
}

}  // namespace dv
