#pragma once

#include <QByteArrayView>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace dv {

// A report's rows of display texts in one block: each text is kept once as
// UTF-8 in one buffer and a cell names it by its place, so a long report is
// made, handed to another thread and freed with a few allocations, not a list
// and a shared count per cell. Copies share the block until one changes. A
// row reads as a QStringList, a cell as a QString decoded as it is read (as
// Qt decodes UTF-8). Every row has the same number of cells, set by the first.
class ReportTable {
public:
    using Place = std::uint32_t;  // a text's place in the block
    static constexpr Place kEmptyText = 0;

    ReportTable() = default;
    ReportTable(std::initializer_list<QStringList> rows);
    ReportTable(const std::vector<QStringList>& rows);  // NOLINT(google-explicit-constructor): rows written out

    std::size_t size() const { return d_ && d_->columns > 0 ? d_->cells.size() / std::size_t(d_->columns) : 0; }
    bool empty() const { return size() == 0; }
    int columns() const { return d_ ? d_->columns : 0; }
    // Empty for a cell past the table.
    QString cell(std::size_t row, int column) const;
    QStringList row(std::size_t row) const;
    QStringList operator[](std::size_t r) const { return row(r); }
    QStringList front() const { return row(0); }
    QStringList back() const { return row(size() - 1); }

    // The rows in turn, each read as a QStringList.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QStringList;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QStringList;
        const_iterator() = default;
        const_iterator(const ReportTable* table, std::size_t row) : table_(table), row_(row) {}
        QStringList operator*() const { return table_->row(row_); }
        const_iterator& operator++() {
            ++row_;
            return *this;
        }
        const_iterator operator++(int) { return {table_, row_++}; }
        bool operator==(const const_iterator& o) const { return row_ == o.row_; }

    private:
        const ReportTable* table_ = nullptr;
        std::size_t row_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Keeps a text; its place for the cells that show it.
    Place text(QStringView text);
    Place textUtf8(QByteArrayView utf8);
    // Room for `rows` more rows of `columns` cells.
    void reserve(std::size_t rows, int columns);
    void append(const Place* cells, int count);
    template <std::size_t N>
    void append(const std::array<Place, N>& cells) {
        append(cells.data(), int(N));
    }
    // A row of texts, each kept as it comes.
    void append(const QStringList& row);
    // Another table's rows after these.
    void append(const ReportTable& more);
    // Rows `from` up to `to` (left out) in a table of their own.
    ReportTable rows(std::size_t from, std::size_t to) const;
    // The same rows with each text given by `label`.
    ReportTable relabelled(QString (*label)(const QString&)) const;

private:
    struct Data : QSharedData {
        std::vector<char> bytes;
        std::vector<std::uint32_t> starts{0, 0};  // text i is bytes [starts[i], starts[i + 1]); text 0 is empty
        std::vector<Place> cells;                 // row after row
        int columns = 0;
    };
    Data& mine();
    QByteArrayView textAt(Place place) const;

    QSharedDataPointer<Data> d_;
};

}  // namespace dv
