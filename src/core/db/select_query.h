#pragma once

#include "core/db/query_clauses.h"
#include "core/db/table_api.h"

#include <optional>
#include <vector>

namespace dv {

template <typename D>
QStringList columnNames(const D& table) {
    QStringList names;
    for (const ColumnInfo& c : table.columns()) names << c.name;
    return names;
}

// A typed select over the descriptor D, as a value: build it anywhere, run it
// in a job (`s.get(q)`) or watch it (`db.watch(q)`). Clause texts are written
// by the repository, with their values bound as ?1, ?2, ... of that clause.
template <typename D>
class SelectQuery {
public:
    using Row = typename D::Row;

    explicit SelectQuery(const D& table) : table_(&table), clauses_({table.actualTableName(), columnNames(table), JoinKind::Inner, {}}) {}

    SelectQuery& where(const QString& sql, std::vector<SqlValue> binds = {}) {
        clauses_.addWhere(sql, std::move(binds));
        return *this;
    }
    template <typename J>
    SelectQuery& join(const J& other, const QString& on, std::vector<SqlValue> binds = {}) {
        clauses_.addJoin({other.actualTableName(), columnNames(other), JoinKind::Inner, {}}, on, std::move(binds));
        return *this;
    }
    template <typename J>
    SelectQuery& leftJoin(const J& other, const QString& on, std::vector<SqlValue> binds = {}) {
        clauses_.addJoin({other.actualTableName(), columnNames(other), JoinKind::Left, {}}, on, std::move(binds));
        return *this;
    }
    SelectQuery& orderBy(const QString& term) {
        clauses_.addOrderBy(term);
        return *this;
    }
    SelectQuery& limit(int limit, int offset = 0) {
        clauses_.setLimit(limit, offset);
        return *this;
    }

    // This query with values for the parameters it left open. A query built
    // once (say a repository member `byId_ = select(t).where("id = ?1")`) is
    // bound per call: `s.getSingleOrNull(byId_, {id})` or `db.watch(byId_.bind({id}))`.
    SelectQuery bind(const std::vector<SqlValue>& values) const {
        SelectQuery bound(*this);
        bound.clauses_.appendBinds(values);
        return bound;
    }

    const D& table() const { return *table_; }
    const QueryClauses& clauses() const { return clauses_; }

private:
    const D* table_;
    QueryClauses clauses_;
};

template <typename D>
SelectQuery<D> select(const D& table) {
    return SelectQuery<D>(table);
}

// Rows of a joined select; each table's record is read with its name as prefix.
class JoinedRows {
public:
    JoinedRows() = default;
    explicit JoinedRows(SqlRows rows) : rows_(std::move(rows)) {}
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const SqlRows& raw() const { return rows_; }

    // None when every column of that table is NULL in the row (an outer join
    // that found nothing).
    template <typename J>
    std::optional<typename J::Row> read(std::size_t i, const J& table) const {
        const SqlRow row = rows_.row(i);
        const QString prefix = table.actualTableName();
        for (const ColumnInfo& c : table.columns())
            if (!isNull(row.value(prefix + QLatin1Char('.') + c.name))) return table.map(row, prefix);
        return std::nullopt;
    }

private:
    SqlRows rows_;
};

}  // namespace dv
