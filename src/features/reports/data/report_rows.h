#pragma once

#include "core/db/sqlite_connection.h"
#include "core/db/id_table.h"
#include "features/reports/domain/report_table.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dv {

// A report's statement stepped in place: each cell is read straight from the
// engine and its text kept in the report's table, with no row of values made
// between. A column read as the other kind reads as a missing value would: a
// text as empty, an amount as 0.
class ReportRows {
public:
    ReportRows(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& binds, ReportTable& table)
        : run_(connection, connection.cached(sql), binds), st_(run_.statement()), table_(table) {}

    bool next() { return run_.next(); }
    // How many rows the statement gave the last time it ran, to make room once.
    std::size_t rowsLastRun() const { return run_.rowsLastRun(); }

    std::int64_t integer(int c) const {
        sqlite3_value* const v = sqlite3_column_value(st_, c);
        return sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : 0;
    }
    bool isInteger(int c) const { return sqlite3_column_type(st_, c) == SQLITE_INTEGER; }
    // A text column's text, kept in the table as stored.
    ReportTable::Place text(int c) { return table_.textUtf8(bytes(c)); }
    // The stored UTF-8 of a text column, empty for any other kind. One call
    // into the engine per cell: each is a call through its checks.
    QByteArrayView bytes(int c) const {
        sqlite3_value* const v = sqlite3_column_value(st_, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
        case SQLITE_NULL: return {};
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return {text, sqlite3_value_bytes(v)};
        }
        }
    }

private:
    SqliteConnection::Run run_;
    sqlite3_stmt* const st_;
    ReportTable& table_;
};

// The cells of a column whose texts repeat (days, methods, statuses, a
// property's name over its units): each distinct stored text is made into
// its cell once. The last text and a few more are found by comparing bytes,
// which beats hashing for a column of a few keys or runs of one text.
class CellsByText {
public:
    using Make = QString (*)(const QString& text);
    explicit CellsByText(ReportTable& table, Make make = nullptr) : table_(table), make_(make) {}

    ReportTable::Place operator()(ReportRows& rows, int c) {
        const QByteArrayView b = rows.bytes(c);
        const std::string_view key(b.data(), static_cast<std::size_t>(b.size()));
        if (last_ && key == last_->first) return last_->second;
        last_ = find(key);
        if (!last_) last_ = add(key, b);
        return last_->second;
    }

private:
    using Entry = std::pair<const std::string, ReportTable::Place>;
    static constexpr std::size_t kFew = 8;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    const Entry* find(std::string_view key) const {
        if (cells_.size() > kFew) {
            const auto it = cells_.find(key);
            return it == cells_.end() ? nullptr : &*it;
        }
        for (const Entry* e : few_)
            if (e->first == key) return e;
        return nullptr;
    }
    const Entry* add(std::string_view key, QByteArrayView b) {
        const ReportTable::Place text = make_ ? table_.text(make_(QString::fromUtf8(b))) : table_.textUtf8(b);
        const Entry* e = &*cells_.emplace(std::string(key), text).first;
        if (few_.size() < kFew) few_.push_back(e);
        return e;
    }

    ReportTable& table_;
    Make make_;
    std::unordered_map<std::string, ReportTable::Place, Hash, std::equal_to<>> cells_;  // nodes stay put as it grows
    std::vector<const Entry*> few_;  // the first kFew, searched in turn while there are no more
    const Entry* last_ = nullptr;
};

// The texts a one-row read gives by id (`SELECT text FROM t WHERE id = ?1`),
// each id read once in a run and its text kept once in the table for every
// row that names it; an id without a row reads as none. Made before the
// statement whose rows name the ids: its statement is found again by key at
// each read, so it survives the connection emptying its cache of statements.
class TextsById {
public:
    TextsById(SqliteConnection& connection, const QString& sql, ReportTable& table)
        : connection_(connection), sql_(sql), key_(newStatementKey()), table_(table) {
        connection_.cached(key_, sql_);
    }

    // The text for an id given as its stored UTF-8; none for an id without a row.
    std::optional<ReportTable::Place> operator()(QByteArrayView id) {
        const ReportTable::Place* text = texts_(std::string_view(id.data(), static_cast<std::size_t>(id.size())),
                                                [this](std::string_view key) { return read(key); });
        if (!text) return std::nullopt;
        return *text;
    }

private:
    std::optional<ReportTable::Place> read(std::string_view id) {
        SqliteConnection::Run run(connection_, connection_.cached(key_, sql_), QByteArrayView(id.data(), qsizetype(id.size())));
        if (!run.next()) return std::nullopt;
        sqlite3_stmt* const st = run.statement();
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return ReportTable::kEmptyText;
        return table_.textUtf8(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)));
    }

    SqliteConnection& connection_;
    const QString sql_;
    const std::uint64_t key_;
    ReportTable& table_;
    IdTable<ReportTable::Place> texts_;
};

// The cells of numbers that repeat (rents, instalments, most dues 0, days):
// each distinct value is made into text once and its cells share that text.
class CellsByNumber {
public:
    using Make = QString (*)(std::int64_t value);
    CellsByNumber(ReportTable& table, Make make) : table_(table), make_(make) {}

    ReportTable::Place operator()(std::int64_t value) {
        if (hasLast_ && value == lastValue_) return last_;
        auto it = cells_.constFind(value);
        if (it == cells_.cend()) it = cells_.insert(value, table_.text(make_(value)));
        hasLast_ = true;
        lastValue_ = value;
        last_ = *it;
        return last_;
    }

private:
    ReportTable& table_;
    Make make_;
    QHash<std::int64_t, ReportTable::Place> cells_;
    bool hasLast_ = false;
    std::int64_t lastValue_ = 0;
    ReportTable::Place last_ = ReportTable::kEmptyText;
};

// A row's cells in column order.
template <class... Cells>
std::array<ReportTable::Place, sizeof...(Cells)> rowOf(Cells... cells) {
    return {ReportTable::Place(cells)...};
}

}  // namespace dv
