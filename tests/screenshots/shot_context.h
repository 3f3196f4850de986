#pragma once

#include "app/scope/app_scope.h"
#include "app/scope/organization_source.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace dv::shots {

// Fixture services for a screen: a private preferences file, an in-memory
// secure store, an organisation with a name, and a fixed clock.
struct ShotContext {
    ShotContext(const QString& locale, bool dark);

    QTemporaryDir dir;
    QSettings prefsStore;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<StaticOrganizationSource> organization = std::make_shared<StaticOrganizationSource>();
    std::unique_ptr<AppScope> scope;

    // Made on first use with the fixtures above.
    AppScope& app();
};

}  // namespace dv::shots
