#pragma once

#include "features/search/domain/search_hit.h"

#include <QString>

#include <vector>

class QSettings;

namespace dv {

// The last records opened from the search palette, newest first, at most 8,
// one per record, under "search.recents" in the preferences store.
class SearchRecents {
public:
    static constexpr const char* kKey = "search.recents";
    static constexpr int kMax = 8;

    explicit SearchRecents(QSettings& store) : store_(store) {}

    // Any stored value that is not an array of such entries gives none.
    std::vector<SearchHit> load() const;
    void record(const SearchHit& hit);

private:
    QSettings& store_;
};

}  // namespace dv
