#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
// A cell of a custom select as text or as an integer: none (or 0) when it is
// NULL or of another kind.
inline std::optional<QString> textOrNone(const SqlValue& v) {
    if (auto* s = std::get_if<QString>(&v)) return *s;
    return std::nullopt;
}
inline std::int64_t intOrZero(const SqlValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return 0;
}
// The NULL a missing label reads as.
const SqlValue& nullSqlValue();

// Result rows of one statement: the column labels once, then the cells row by
// row. Labels are the names the statement gave its result columns ("name", or
// "properties.name" in a joined read).
class SqlRows {
public:
    class Layout;

    SqlRows();
    explicit SqlRows(QStringList labels);
    explicit SqlRows(std::shared_ptr<const Layout> layout);

    const QStringList& labels() const;
    int columnCount() const { return columns_; }
    std::size_t size() const { return columns_ ? values_.size() / columns_ : 0; }
    bool empty() const { return size() == 0; }

    // -1 when the statement gave no such label.
    int indexOf(const QString& label) const;

    void appendRow(std::vector<SqlValue>&& cells);
    const SqlValue& at(std::size_t row, int column) const { return values_[row * columns_ + column]; }

    class Row;
    Row row(std::size_t i) const;
    const Layout& layout() const { return *layout_; }

private:
    friend class SqliteConnection;  // fills the cells in place as it steps

    std::shared_ptr<const Layout> layout_;
    int columns_ = 0;
    std::vector<SqlValue> values_;
};

// The labels of a statement's result, shared by every result of that
// statement. It also keeps where each table's columns were found, so a
// record reader looks its labels up once per statement and not per row.
// Safe to read from several threads.
class SqlRows::Layout {
public:
    explicit Layout(QStringList labels);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const QStringList& labels() const { return labels_; }
    int indexOf(const QString& label) const { return index_.value(label, -1); }

    // The positions kept for a column list (keyed by the address of a list that
    // lives for the whole run) read under `prefix`; nullptr when none are kept yet.
    const int* positions(const void* columns, const QString& prefix) const {
        for (const Positions* p = positions_.load(std::memory_order_acquire); p; p = p->next)
            if (p->columns == columns && p->prefix == prefix) return p->at.data();
        return nullptr;
    }
    const int* keepPositions(const void* columns, const QString& prefix, std::vector<int> at) const;

private:
    struct Positions {
        const void* columns;
        QString prefix;
        std::vector<int> at;
        const Positions* next;
    };
    QStringList labels_;
    QHash<QString, int> index_;
    mutable std::atomic<const Positions*> positions_{nullptr};
    mutable std::mutex adding_;
};

// One row of an SqlRows, read by label (a label the row does not hold reads
// as NULL) or by position.
class SqlRows::Row {
public:
    Row(const SqlRows* rows, std::size_t i) : rows_(rows), i_(i) {}
    const SqlValue& value(const QString& label) const {
        const int c = rows_->indexOf(label);
        return c < 0 ? nullSqlValue() : rows_->at(i_, c);
    }
    const SqlValue& at(int column) const { return rows_->at(i_, column); }
    const SqlRows& rows() const { return *rows_; }
    std::size_t index() const { return i_; }

private:
    const SqlRows* rows_;
    std::size_t i_;
};

using SqlRow = SqlRows::Row;

inline SqlRows::Row SqlRows::row(std::size_t i) const { return Row(this, i); }
inline const QStringList& SqlRows::labels() const { return layout_->labels(); }
inline int SqlRows::indexOf(const QString& label) const { return layout_->indexOf(label); }

}  // namespace dv
