#pragma once

#include "core/db/sql_value.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace dv {

// A list's window or count statement with its values, in order (?1, ?2, ...).
struct ListStatement {
    QString sql;
    std::vector<SqlValue> binds;
};

// What a list's count line says: the rows its filters keep and every row.
struct ListCounts {
    std::int64_t matching = 0;
    std::int64_t all = 0;
    bool operator==(const ListCounts&) const = default;
};

// Gives each value its place as the statement is written: the engine refuses
// a value its statement does not name, so a value is bound only when a part
// of the statement asks for it.
class ListBinds {
public:
    QString operator()(const SqlValue& value) {
        binds_.push_back(value);
        return QStringLiteral("?") + QString::number(binds_.size());
    }
    // Binds `value` as ?1 unless a value is bound already: the value the
    // parts of a statement name as ?1 wherever they need it (today, say).
    void leading(const SqlValue& value) {
        if (binds_.empty()) binds_.push_back(value);
    }
    ListStatement done(QString sql) && { return {std::move(sql), std::move(binds_)}; }

private:
    std::vector<SqlValue> binds_;
};

// The `win` part (rowid `rid`, key `k`) of a window ordered by an amount that
// the CTE `amounts` gathers for some rows of `table` (alias `alias`) only,
// every one above nothing, by `idColumn`: the first rows that have one, in
// order, and the first of the rest (nothing), in the order they were added,
// so that no row looks its amount up. `where` is the list's filters over
// `alias`; `direction` " ASC" or " DESC". Ties in the order rows were added.
QString amountOrderWindow(const QString& table, const QString& alias, const QString& amounts, const QString& idColumn,
                          const QString& where, const QString& direction, int limit);

}  // namespace dv
