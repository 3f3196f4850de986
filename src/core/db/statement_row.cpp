#include "core/db/statement_row.h"

#include "core/db/tables/table_support.h"

namespace dv {
namespace {
// Blocks grow with the result so a single row costs a small one; past this
// size a kept record holds at most this much of a list it came with.
constexpr qsizetype kLargestBlock = 32 * 1024;

SqlValue genericValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_value_int64(v)};
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}
}  // namespace

void TextArena::grow(qsizetype atLeast) {
    const qsizetype size = std::max(atLeast, blockSize_);
    blockSize_ = std::min(blockSize_ * 2, kLargestBlock);
    block_ = QString();
    block_.reserve(size);
    next_ = block_.data_ptr().data();
    left_ = block_.capacity();
}

std::optional<double> StatementRow::optReal(int column) const {
    sqlite3_value* v = value(column);
    if (!v) return std::nullopt;
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return sqlite3_value_double(v);
    return readReal(genericValue(v));
}

std::optional<QString> StatementRow::otherText(sqlite3_value* v) { return readText(genericValue(v)); }

std::optional<std::int64_t> StatementRow::otherInteger(sqlite3_value* v) { return readInteger(genericValue(v)); }

void StatementRow::nullInNotNull(int column) const {
    const QString& name = table_.columns()[column].name;
    const QString label = prefix_.isEmpty() ? name : prefix_ + QLatin1Char('.') + name;
    throw DbException(QStringLiteral("NULL in the NOT NULL column %1.%2 (label \"%3\")")
                          .arg(table_.actualTableName(), name, label));
}

}  // namespace dv
