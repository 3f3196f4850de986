#pragma once

// The services of a run for a bench that builds a feature's screens over its
// own database, without the application layer: the features given register
// their pages and services as the application's do, in a registry of its own.

#include "core/os/app_folders.h"
#include "core/os/system_opener.h"
#include "core/security/secure_store.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "features/seam/section_pages.h"
#include "ui/components/dv_snack_bar.h"

#include <initializer_list>
#include <memory>

namespace dv::bench {

class NoNavigator final : public Navigator {
public:
    void go(const QString&) override {}
    void push(const QString&) override {}
    void pop() override {}
};

class BenchServices final : public FeatureServices {
public:
    using Register = void (*)(const FeatureRegistration&);

    BenchServices(AppDatabase& db, std::shared_ptr<Clock> clock, const QString& root, std::initializer_list<Register> features)
        : db_(db), clock_(std::move(clock)), folders_(root) {
        for (Register add : features) add({pages_, registry_});
    }
    AppDatabase& database() override { return db_; }
    Clock& clock() override { return *clock_; }
    AppFolders& folders() override { return folders_; }
    SystemOpener& opener() override { return opener_; }
    SecureStore& secureStore() override { return secure_; }
    Navigator& navigator() override { return navigator_; }
    SnackBars& snackBars() override { return snackBars_; }
    ServiceRegistry& registry() override { return registry_; }
    const SectionPages& pages() const { return pages_; }

private:
    AppDatabase& db_;
    std::shared_ptr<Clock> clock_;
    FixedFolders folders_;
    RecordingSystemOpener opener_;
    MemorySecureStore secure_;
    NoNavigator navigator_;
    DvSnackBarHost snackBars_;
    SectionPages pages_;
    ServiceRegistry registry_{*this};
};

}  // namespace dv::bench
