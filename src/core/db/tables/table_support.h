#pragma once

// Pieces the generated table code is made of: reading raw values into fields,
// writing slots as bound values, and the text, JSON and hash forms of fields.

#include "core/db/table_api.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// Converts raw result values to a column's type: text to text, integer to a
// 64-bit integer, real to a double, boolean false for 0 and true otherwise.
// NULL stays without a value.
std::optional<QString> readText(const SqlValue& v);
std::optional<std::int64_t> readInteger(const SqlValue& v);
std::optional<double> readReal(const SqlValue& v);
std::optional<bool> readBoolean(const SqlValue& v);

// Reads the columns of one table out of a result row, by index into the
// table's column list, under "<prefix>.<column>" (or the bare name). Where
// each label sits is looked up once per statement and kept with its labels.
class RowReader {
public:
    RowReader(const TableInfo& table, const SqlRow& row, const QString& prefix);

    QString text(int column) const { return required(readText(raw(column)), column); }
    std::int64_t integer(int column) const { return required(readInteger(raw(column)), column); }
    double real(int column) const { return required(readReal(raw(column)), column); }
    bool boolean(int column) const { return required(readBoolean(raw(column)), column); }
    std::optional<QString> optText(int column) const { return readText(raw(column)); }
    std::optional<std::int64_t> optInteger(int column) const { return readInteger(raw(column)); }
    std::optional<double> optReal(int column) const { return readReal(raw(column)); }
    std::optional<bool> optBoolean(int column) const { return readBoolean(raw(column)); }

    // Where the table's columns sit among the row's labels (-1: not there).
    static const int* positions(const TableInfo& table, const SqlRows::Layout& layout, const QString& prefix);

private:
    const SqlValue& raw(int column) const {
        const int at = positions_[column];
        return at < 0 ? nullSqlValue() : row_.at(at);
    }
    [[noreturn]] void nullInNotNull(int column) const;
    template <typename T>
    T required(std::optional<T>&& v, int column) const {
        if (!v) nullInNotNull(column);
        return std::move(*v);
    }

    const TableInfo& table_;
    const SqlRow& row_;
    QString prefix_;
    const int* positions_;
};

// True when any column of the table holds a value under the prefix: an outer
// join without a match leaves them all NULL.
bool rowHoldsTable(const TableInfo& table, const SqlRow& row, const QString& prefix);

// Appends a present slot as "column -> bound value"; an absent one adds nothing.
template <typename T>
void addSlot(ColumnValues& out, const QString& column, const Slot<T>& slot) {
    if (!slot.present()) return;
    if (!slot.value()) {
        out.emplace_back(column, SqlValue());
    } else if constexpr (std::is_same_v<T, bool>) {
        out.emplace_back(column, sqlBool(*slot.value()));
    } else {
        out.emplace_back(column, SqlValue(*slot.value()));
    }
}

// Field values as the text forms show them: text unquoted, no value as "null".
inline QString fieldText(const QString& v) { return v; }
inline QString fieldText(std::int64_t v) { return QString::number(v); }
inline QString fieldText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString fieldText(double v);
template <typename T>
QString fieldText(const std::optional<T>& v) {
    return v ? fieldText(*v) : QStringLiteral("null");
}

// A slot as a partial row's text form shows it.
template <typename T>
QString slotText(const Slot<T>& slot) {
    if (!slot.present()) return QStringLiteral("Value.absent()");
    return QStringLiteral("Value(") + fieldText(slot.value()) + QLatin1Char(')');
}

inline QJsonValue jsonValue(const QString& v) { return v; }
inline QJsonValue jsonValue(std::int64_t v) { return QJsonValue(static_cast<qint64>(v)); }
inline QJsonValue jsonValue(double v) { return v; }
inline QJsonValue jsonValue(bool v) { return v; }
template <typename T>
QJsonValue jsonValue(const std::optional<T>& v) {
    return v ? jsonValue(*v) : QJsonValue(QJsonValue::Null);
}

inline size_t hashCombine(size_t seed, size_t h) noexcept {
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
inline size_t hashField(size_t seed, const QString& v) noexcept { return hashCombine(seed, ::qHash(v)); }
inline size_t hashField(size_t seed, std::int64_t v) noexcept {
    return hashCombine(seed, ::qHash(static_cast<qint64>(v)));
}
inline size_t hashField(size_t seed, double v) noexcept { return hashCombine(seed, ::qHash(v)); }
inline size_t hashField(size_t seed, bool v) noexcept { return hashCombine(seed, v ? 2 : 1); }
template <typename T>
size_t hashField(size_t seed, const std::optional<T>& v) noexcept {
    return v ? hashField(seed, *v) : hashCombine(seed, 0);
}

// Hash of a partial row: its present columns and their values.
size_t hashColumns(const ColumnValues& columns, size_t seed);

// Descriptors hash by table name and owning database, as they compare.
size_t qHash(const TableInfo& table, size_t seed = 0) noexcept;

}  // namespace dv
