#pragma once

#include <QString>

namespace dv {

// One search result or recent search: the table, the record id, and the
// record's own title and text as the index keeps them for showing.
struct SearchHit {
    QString t;
    QString i;
    QString n;
    QString s;
    bool operator==(const SearchHit&) const = default;
};

}  // namespace dv
