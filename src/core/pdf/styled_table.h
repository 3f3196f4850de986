#pragma once

#include "core/pdf/pdf_context.h"

#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace dv {

enum class CellAlign { Start, Center, End };

struct StyledTableOptions {
    std::map<int, CellAlign> cellAlignments;  // by column index in the caller's order
    double cellVPad = 5;
    double fontSize = 9.5;
    double headerHeight = 22;
    std::optional<QStringList> totals;
};

// A table that fills the width it is given: header row on an accent tint (repeated on
// every page the table continues to), zebra body rows, a totals row, thin rules between
// rows. A right-to-left table is mirrored here, once: the first column stands at the right.
class StyledTable {
public:
    StyledTable(const PdfContext& ctx, const QStringList& headers, const QList<QStringList>& rows,
                double width, const StyledTableOptions& options = {});

    // Horizontal alignment of each column as drawn, left to right: -1 left, 0 centre, +1 right.
    const std::vector<int>& columnAlignments() const { return align_; }
    const std::vector<double>& columnWidths() const { return widths_; }  // left to right
    double headerHeight() const { return header_.height; }
    int bodyRowCount() const { return int(body_.size()); }  // data rows and the totals row
    double bodyRowHeight(int i) const { return body_[size_t(i)].height; }

    void paintHeader(QPainter& painter, QPointF topLeft) const;
    // Body row i (data rows counted from 0, then the totals row).
    void paintBodyRow(QPainter& painter, int i, QPointF topLeft) const;

private:
    struct Row {
        std::vector<PdfTextBlock> cells;  // left to right
        double height = 0;
    };
    Row makeRow(const QStringList& texts, const TextStyle& style, double minHeight) const;
    void paintRow(QPainter& painter, const Row& row, QPointF topLeft) const;

    PdfContext ctx_;
    double width_;
    double vpad_;
    std::vector<int> align_;
    std::vector<double> widths_;
    Row header_;
    std::vector<Row> body_;
};

}  // namespace dv
