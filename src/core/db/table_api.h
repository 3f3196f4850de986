#pragma once

#include "core/db/sql_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dv {

class AppDatabase;

enum class ColumnType { Text, Integer, Real, Boolean };

// One column of a table, as declared once in its table definition.
struct ColumnInfo {
    QString name;   // SQL name, snake_case
    QString field;  // record field / JSON key, lowerCamelCase
    ColumnType type = ColumnType::Text;
    bool nullable = false;
    std::optional<SqlValue> defaultValue;  // a constant of the column's type
    QString constraint;                    // "CHECK (...)", "REFERENCES owners (id)", ...
    bool autoIncrement = false;
    bool integerKey = false;  // INTEGER primary key chosen by the engine when absent

    bool requiredOnInsert() const { return !nullable && !defaultValue && !integerKey && !autoIncrement; }
    QString sqlType() const { return (type == ColumnType::Text) ? QStringLiteral("TEXT")
                                     : (type == ColumnType::Real) ? QStringLiteral("REAL")
                                                                  : QStringLiteral("INTEGER"); }
    // The column's definition inside CREATE TABLE.
    QString definitionSql() const;
};

// A partial-row slot: absent, or present with a value that may be null.
template <typename T>
class Slot {
public:
    Slot() = default;
    static Slot absent() { return Slot(); }
    static Slot of(T v) { return Slot(std::optional<T>(std::move(v))); }
    static Slot null() { return Slot(std::optional<T>()); }
    Slot(const T& v) : present_(true), value_(v) {}  // NOLINT: a value is the common case
    explicit Slot(std::optional<T> v) : present_(true), value_(std::move(v)) {}

    bool present() const { return present_; }
    bool isNull() const { return present_ && !value_; }
    const std::optional<T>& value() const { return value_; }
    bool operator==(const Slot&) const = default;

private:
    bool present_ = false;
    std::optional<T> value_;
};

// Present slots of a partial row in column order: SQL column name -> bound value.
using ColumnValues = std::vector<std::pair<QString, SqlValue>>;

struct ValidationReport {
    struct Item {
        QString field;
        QString reason;
    };
    std::vector<Item> failures;
    bool isValid() const { return failures.empty(); }
};

// A partial row failed its table's check; nothing reached the database.
class DataValidationError : public std::runtime_error {
public:
    DataValidationError(const QString& companionText, const ValidationReport& report);
};

// Any failure of the engine while running a statement (constraint, I/O, key).
class DbException : public std::runtime_error {
public:
    DbException(const QString& message, int sqliteCode = 0)
        : std::runtime_error(message.toStdString()), code_(sqliteCode) {}
    int sqliteCode() const { return code_; }

private:
    int code_;
};

// The base of every generated table descriptor. A generated descriptor adds
// `using Row`, `using Companion`, one ColumnInfo accessor per field,
// `Row map(const SqlRow&, const QString& prefix = {}) const` (throws DbException
// on NULL in a NOT NULL column) and
// `ValidationReport validateIntegrity(const Companion&, bool isInserting = false) const`
// (the check validateColumns makes of the companion's column values: typed
// writes make that list once and check it straight), and may add
// `Row read(const StatementRow&) const` to read straight from a statement.
class TableInfo {
public:
    explicit TableInfo(const AppDatabase* owner) : owner_(owner) {}
    virtual ~TableInfo() = default;

    virtual QString actualTableName() const = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    virtual QStringList primaryKey() const = 0;
    virtual std::vector<QStringList> uniqueKeys() const { return {}; }

    const AppDatabase* owner() const { return owner_; }
    const ColumnInfo* columnByName(const QString& sqlName) const;

    // "CREATE TABLE IF NOT EXISTS "t" (...);" from the descriptor.
    QString createTableSql() const;

    // Validates the column values of a partial row (shared by every descriptor).
    ValidationReport validateColumns(const ColumnValues& values, bool isInserting) const;

    bool operator==(const TableInfo& o) const {
        return owner_ == o.owner_ && actualTableName() == o.actualTableName();
    }

private:
    const AppDatabase* owner_;
};

// Quotes an identifier that comes from a descriptor: "name".
inline QString quoteIdent(const QString& ident) {
    return QLatin1Char('"') + QString(ident).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A constant as an SQL literal (defaults only; values are always bound).
QString sqlLiteral(const SqlValue& v);

}  // namespace dv
