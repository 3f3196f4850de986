#pragma once

#include "features/reports/domain/report_data.h"

#include <QAbstractTableModel>
#include <QSet>

namespace dv {

// A report result as a table: its rows, then the totals row (bold, on the
// background colour); the numeric columns are aligned to the end, and the
// whole columns (dates, record numbers) are never cut, the names give way
// after the other texts. It takes the rows as the report gives them and shows
// each stored key as its label (reportValueLabel) when the cell is read: a
// long report's rows are not labelled one by one on the UI thread.
class ReportTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void show(QStringList headers, ReportData data, QSet<int> numericColumns, QSet<int> wholeColumns = {},
              QSet<int> codeColumns = {}, QSet<int> nameColumns = {});
    // The rows of a run still under way, after those shown: added, not
    // reset, so the view keeps its place.
    void append(const ReportTable& rows);
    // The run's end: its rows after those shown (which are its first), then
    // its totals row (labelled here, "Total" in its free first cell). The
    // table then holds the result's own rows, shared, not copied.
    void complete(const ReportData& result);
    // The rows shown, the totals row left out.
    int reportRows() const { return static_cast<int>(data_.rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void setTotals(QStringList totals);
    QString cellAt(int row, int column) const;

    QStringList headers_;
    ReportData data_;
    QSet<int> numeric_;
    QSet<int> dates_;
    QSet<int> codes_;
    QSet<int> names_;
};

}  // namespace dv
