#include "core/db/tables/table_support.h"

#include <QLocale>

namespace dv {

std::optional<QString> readText(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v)) return fieldText(*d);
    return std::nullopt;
}

std::optional<std::int64_t> readInteger(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    if (const auto* s = std::get_if<QString>(&v)) return s->toLongLong();
    return std::nullopt;
}

std::optional<double> readReal(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<QString>(&v)) return s->toDouble();
    return std::nullopt;
}

std::optional<bool> readBoolean(const SqlValue& v) {
    const auto i = readInteger(v);
    if (!i) return std::nullopt;
    return *i != 0;
}

RowReader::RowReader(const TableInfo& table, const SqlRow& row, const QString& prefix)
    : table_(table), row_(row), labelPrefix_(prefix.isEmpty() ? QString() : prefix + QLatin1Char('.')) {}

SqlValue RowReader::raw(int column) const {
    return row_.value(labelPrefix_ + table_.columns()[column].name);
}

void RowReader::nullInNotNull(int column) const {
    throw DbException(QStringLiteral("NULL in the NOT NULL column %1.%2 (label \"%3\")")
                          .arg(table_.actualTableName(), table_.columns()[column].name,
                               labelPrefix_ + table_.columns()[column].name));
}

bool rowHoldsTable(const TableInfo& table, const SqlRow& row, const QString& prefix) {
    const QString labelPrefix = prefix.isEmpty() ? QString() : prefix + QLatin1Char('.');
    for (const auto& c : table.columns())
        if (!isNull(row.value(labelPrefix + c.name))) return true;
    return false;
}

QString fieldText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

size_t hashColumns(const ColumnValues& columns, size_t seed) {
    for (const auto& [name, value] : columns) {
        seed = hashField(seed, name);
        if (const auto* s = std::get_if<QString>(&value)) seed = hashField(seed, *s);
        else if (const auto* i = std::get_if<std::int64_t>(&value)) seed = hashField(seed, *i);
        else if (const auto* d = std::get_if<double>(&value)) seed = hashField(seed, *d);
        else seed = hashCombine(seed, 0);
    }
    return seed;
}

size_t qHash(const TableInfo& table, size_t seed) noexcept {
    seed = hashField(seed, table.actualTableName());
    return hashCombine(seed, ::qHash(reinterpret_cast<quintptr>(table.owner())));
}

}  // namespace dv
