#include "core/db/sql_value.h"

namespace dv {

SqlRows::SqlRows(QStringList labels) {
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < labels.size(); ++i) index->insert(labels[i], i);
    labels_ = std::make_shared<const QStringList>(std::move(labels));
    index_ = std::move(index);
}

void SqlRows::appendRow(std::vector<SqlValue>&& cells) {
    for (auto& c : cells) values_.push_back(std::move(c));
}

}  // namespace dv
