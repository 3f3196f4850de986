/*
 * Converts loosely typed SQL values to field types, finds a table's columns among a result row's
 * labels, and hashes partial rows and table descriptors. RowReader takes the column positions from
 * the statement's layout and then reads by index, passing raw values through the read functions
 * here; a missing value in a required column ends in a DbException. rowHoldsTable uses the same
 * kept positions, so a joined table can be tested for a match before its row is read.
 */
#include "core/db/tables/table_support.h"

#include <QLocale>

namespace dv {

std::optional<QString> readText(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v)) return fieldText(*d);
    return std::nullopt;
}

// A real loses its fraction towards zero (2.9 gives 2, -2.9 gives -2), and text that is not a
// whole number gives 0 rather than no value.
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

// Goes through readInteger, so a real is truncated before the test: 0.5 reads as false, -1 as
// true.
std::optional<bool> readBoolean(const SqlValue& v) {
    const auto i = readInteger(v);
    if (!i) return std::nullopt;
    return *i != 0;
}

namespace {
QString labelOf(const QString& prefix, const QString& column) {
    return prefix.isEmpty() ? column : prefix + QLatin1Char('.') + column;
}
}  // namespace

RowReader::RowReader(const TableInfo& table, const SqlRow& row, const QString& prefix)
    : table_(table), row_(row), prefix_(prefix), positions_(positions(table, row.rows().layout(), prefix)) {}

const int* RowReader::positions(const TableInfo& table, const SqlRows::Layout& layout, const QString& prefix) {
    const auto& columns = table.columns();
    // The address of the column list is part of the lookup key, so a descriptor's columns() has to
    // return the same vector on every call.
    if (const int* kept = layout.positions(&columns, prefix)) return kept;
    std::vector<int> at;
    at.reserve(columns.size());
    // One entry per column, in the order of columns(), even for a label the row lacks; readers
    // index this array by column number.
    for (const auto& c : columns) at.push_back(layout.indexOf(labelOf(prefix, c.name)));
    return layout.keepPositions(&columns, prefix, std::move(at));
}

void RowReader::nullInNotNull(int column) const {
    const QString& name = table_.columns()[column].name;
    // One arg call with three texts fills the placeholders in a single pass, so a percent sign
    // inside a name is not taken for another placeholder.
    throw DbException(QStringLiteral("NULL in the NOT NULL column %1.%2 (label \"%3\")")
                          .arg(table_.actualTableName(), name, labelOf(prefix_, name)));
}

bool rowHoldsTable(const TableInfo& table, const SqlRow& row, const QString& prefix) {
    const int* at = RowReader::positions(table, row.rows().layout(), prefix);
    for (std::size_t c = 0; c < table.columns().size(); ++c)
        if (at[c] >= 0 && !isNull(row.at(at[c]))) return true;
    return false;
}

// The shortest digits that parse back to the same double: 0.1 shows as "0.1", not with trailing
// rounding digits.
QString fieldText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// The order of the pairs counts, and a null value still mixes in its name and a 0, so a column set
// to null hashes differently from an absent one.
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

// The owner enters by address, so the hash must not be stored or compared between runs.
size_t qHash(const TableInfo& table, size_t seed) noexcept {
    seed = hashField(seed, table.actualTableName());
    return hashCombine(seed, ::qHash(reinterpret_cast<quintptr>(table.owner())));
}

}  // namespace dv
