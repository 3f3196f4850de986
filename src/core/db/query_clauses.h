#pragma once

#include "core/db/sql_value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dv {

// Moves the numbered parameters (?1, ?2, ...) of a repository-written clause
// up by `offset`, so that several clauses share one list of bound values. A
// bare "?" takes the next number of its own clause. Quoted text is left alone.
QString shiftParameters(const QString& sql, int offset);

enum class JoinKind { Inner, Left };

// The table-independent parts of a typed select: which tables, how joined,
// filtered, ordered and cut. Identifiers come from descriptors; clause texts
// from the repository; values are bound.
class QueryClauses {
public:
    struct Source {
        QString table;
        QStringList columns;
        JoinKind kind = JoinKind::Inner;
        QString on;  // empty for the first table
    };

    explicit QueryClauses(Source first) { sources_.push_back(std::move(first)); }

    void addJoin(Source joined, const QString& on, std::vector<SqlValue> binds);
    void addWhere(const QString& sql, std::vector<SqlValue> binds);
    void addOrderBy(const QString& term) { orderBy_ << term; }
    void setLimit(int limit, int offset) { limit_ = limit, offset_ = offset; }

    bool joined() const { return sources_.size() > 1; }
    const QString& table() const { return sources_.front().table; }
    const std::vector<SqlValue>& binds() const { return binds_; }
    QSet<QString> readTables() const;

    // Plain selects label columns by name; joined ones "<table>.<column>".
    QString selectSql() const;
    QString countSql() const;

private:
    QString fromSql() const;
    QString tailSql(bool withOrderAndLimit) const;

    std::vector<Source> sources_;
    QString where_;
    std::vector<SqlValue> binds_;
    QStringList orderBy_;
    std::optional<int> limit_;
    int offset_ = 0;
};

}  // namespace dv
