#pragma once

#include "features/seam/service_registry.h"

namespace dv {

class AppDatabase;
class AppFolders;
class Clock;
class DateSource;
class Navigator;
class SecureStore;
class SnackBars;
class SystemOpener;

// Everything a feature's screens and services may reach, below the
// application layer: the application scope implements it for a run, and
// test::FeatureFixture (tests/support/fixtures) for a feature test.
class FeatureServices {
public:
    virtual ~FeatureServices() = default;

    virtual AppDatabase& database() = 0;
    virtual Clock& clock() = 0;
    virtual AppFolders& folders() = 0;
    virtual SystemOpener& opener() = 0;
    virtual SecureStore& secureStore() = 0;
    virtual Navigator& navigator() = 0;
    virtual SnackBars& snackBars() = 0;
    virtual ServiceRegistry& registry() = 0;

    // The run's today and its change at midnight: the database's DateSource.
    DateSource& dates();

    // Another feature's repository or service: get<TenantsRepository>().
    template <typename T>
    T& get() { return registry().template get<T>(); }
};

}  // namespace dv
