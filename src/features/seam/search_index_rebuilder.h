#pragma once

#include "core/domain/result.h"

#include <QFuture>

namespace dv {

// Rebuilds the whole search index; the health card's "Repair" runs it after
// the database repair. The search feature provides it; without one the repair
// leaves the index alone. Its future must finish without the UI thread's help.
class SearchIndexRebuilder {
public:
    virtual ~SearchIndexRebuilder() = default;
    virtual QFuture<VoidResult> rebuildAll() = 0;
};

}  // namespace dv
