#include "features/search/search_feature.h"

#include "features/search/application/search_index_rebuild.h"
#include "features/search/application/search_recents.h"
#include "features/search/data/search_service.h"
#include "features/seam/feature_services.h"
#include "features/seam/search_index_rebuilder.h"
#include "features/settings_branding/application/app_prefs.h"

namespace dv {
namespace {

// The health card's repair asks for the seam's rebuilder; the search service
// behind it is made when the card asks, on the UI thread.
class BoundSearchRebuilder final : public SearchIndexRebuilder {
public:
    explicit BoundSearchRebuilder(std::function<QFuture<VoidResult>()> rebuild) : rebuild_(std::move(rebuild)) {}
    QFuture<VoidResult> rebuildAll() override { return rebuild_(); }

private:
    std::function<QFuture<VoidResult>()> rebuild_;
};

}  // namespace

void registerSearchFeature(const FeatureRegistration& r) {
    // Made when the shell first shows (or at an earlier use); it then follows the journal for the run.
    r.services.provide<SearchService>([](FeatureServices& s) {
        auto service = std::make_unique<SearchService>(s.database());
        service->start();
        return service;
    });
    r.services.provide<SearchIndexRebuild>([](FeatureServices& s) { return std::make_unique<SearchIndexRebuild>(s); });
    r.services.provide<SearchIndexRebuilder>([](FeatureServices& s) -> std::unique_ptr<SearchIndexRebuilder> {
        return std::make_unique<BoundSearchRebuilder>(s.get<SearchIndexRebuild>().bound());
    });
    r.services.provide<SearchRecents>(
        [](FeatureServices& s) { return std::make_unique<SearchRecents>(s.get<AppPrefs>().store()); });
}

}  // namespace dv
