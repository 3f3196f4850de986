#pragma once

#include "core/db/sql_value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
    void addOrderBy(const QString& term);
    void setLimit(int limit, int offset);

    bool joined() const { return sources_.size() > 1; }
    const QString& table() const { return sources_.front().table; }
    const std::vector<SqlValue>& binds() const { return binds_; }
    QSet<QString> readTables() const;

    // Plain selects label columns by name; joined ones "<table>.<column>".
    // Each text is made once and shared by the copies of this query.
    const QString& selectSql() const;
    const QString& countSql() const;
    // Numbers that name the two texts for the statement cache, the same for
    // every copy of this query, so that running it again builds no text.
    std::uint64_t selectKey() const;
    std::uint64_t countKey() const;

    // Values for parameters the clauses left open, after their own values.
    void appendBinds(const std::vector<SqlValue>& more);

private:
    struct Texts {
        std::once_flag selectOnce, countOnce;
        QString select, count;
        std::uint64_t selectKey = 0, countKey = 0;
        std::atomic<bool> made{false};
    };
    void changing();  // before a change: stop sharing the texts made for the old clauses
    void appendFrom(QString& out) const;
    void appendTail(QString& out, bool withOrderAndLimit) const;

    std::shared_ptr<Texts> texts_ = std::make_shared<Texts>();

    std::vector<Source> sources_;
    QString where_;
    std::vector<SqlValue> binds_;
    QStringList orderBy_;
    std::optional<int> limit_;
    int offset_ = 0;
};

}  // namespace dv
