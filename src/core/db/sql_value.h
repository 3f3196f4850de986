#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace dv {

// A value bound into, or read out of, a statement. Booleans travel as 0/1
// integers; NULL is std::monostate.
using SqlValue = std::variant<std::monostate, std::int64_t, double, QString>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }
inline SqlValue sqlBool(bool b) { return std::int64_t{b ? 1 : 0}; }
inline SqlValue sqlText(const QString& s) { return s; }
inline SqlValue sqlInt(std::int64_t i) { return i; }
template <typename T>
SqlValue sqlOptional(const std::optional<T>& v) {
    return v ? SqlValue(*v) : SqlValue();
}

// Result rows of one statement: the column labels once, then the cells row by
// row. Labels are the names the statement gave its result columns ("name", or
// "properties.name" in a joined read).
class SqlRows {
public:
    SqlRows() = default;
    explicit SqlRows(QStringList labels);

    const QStringList& labels() const { return *labels_; }
    int columnCount() const { return static_cast<int>(labels_->size()); }
    std::size_t size() const { return columnCount() ? values_.size() / columnCount() : 0; }
    bool empty() const { return size() == 0; }

    // -1 when the statement gave no such label.
    int indexOf(const QString& label) const { return index_->value(label, -1); }

    void appendRow(std::vector<SqlValue>&& cells);
    const SqlValue& at(std::size_t row, int column) const { return values_[row * columnCount() + column]; }

    class Row;
    Row row(std::size_t i) const;

private:
    std::shared_ptr<const QStringList> labels_ = std::make_shared<const QStringList>();
    std::shared_ptr<const QHash<QString, int>> index_ = std::make_shared<const QHash<QString, int>>();
    std::vector<SqlValue> values_;
};

// One row of an SqlRows, read by label; a label the row does not hold reads as NULL.
class SqlRows::Row {
public:
    Row(const SqlRows* rows, std::size_t i) : rows_(rows), i_(i) {}
    SqlValue value(const QString& label) const {
        const int c = rows_->indexOf(label);
        return c < 0 ? SqlValue() : rows_->at(i_, c);
    }
    const SqlRows& rows() const { return *rows_; }
    std::size_t index() const { return i_; }

private:
    const SqlRows* rows_;
    std::size_t i_;
};

using SqlRow = SqlRows::Row;

inline SqlRows::Row SqlRows::row(std::size_t i) const { return Row(this, i); }

}  // namespace dv
