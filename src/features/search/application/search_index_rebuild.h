#pragma once

#include "core/domain/result.h"

#include <QFuture>

#include <functional>

namespace dv {

class FeatureServices;

// What the health card's "Repair" hands IntegrityService::repair:
//   integrity.repair(services.get<SearchIndexRebuild>().bound())
// bound() makes (and starts) the search service here, on the UI thread; the
// function it gives may then run on the repair's own thread.
class SearchIndexRebuild {
public:
    explicit SearchIndexRebuild(FeatureServices& services) : services_(services) {}
    std::function<QFuture<VoidResult>()> bound();

private:
    FeatureServices& services_;
};

}  // namespace dv
