/*
 * Resolves the search service first and returns a function that holds only its pointer, so running
 * that function never touches the registry.
 */
#include "features/search/application/search_index_rebuild.h"

#include "features/search/data/search_service.h"
#include "features/seam/feature_services.h"

namespace dv {

std::function<QFuture<VoidResult>()> SearchIndexRebuild::bound() {
    SearchService* service = &services_.get<SearchService>();
    return [service] { return service->rebuildAll(); };
}

}  // namespace dv
