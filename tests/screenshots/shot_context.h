#pragma once

#include "app/scope/app_scope.h"
#include "app/scope/organization_source.h"
#include "support/fixtures/fixture_builder.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace dv::shots {

// Fixture services for a screen: a private preferences file and folders, an
// in-memory secure store, an organisation with a name, a fixed clock, and
// data() to write records into the scope's database before the screen opens.
struct ShotContext {
    ShotContext(const QString& locale, bool dark);

    QTemporaryDir dir;
    QSettings prefsStore;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<StaticOrganizationSource> organization = std::make_shared<StaticOrganizationSource>();
    std::unique_ptr<AppScope> scope;

    // Made on first use with the fixtures above.
    AppScope& app();
    test::FixtureBuilder& data();

private:
    std::unique_ptr<test::FixtureBuilder> data_;
};

}  // namespace dv::shots
