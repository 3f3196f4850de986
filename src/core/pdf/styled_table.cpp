#include "core/pdf/styled_table.h"

#include "core/pdf/pdf_text.h"

#include <QPainter>

#include <algorithm>

namespace dv {

namespace {

constexpr double kHPad = 6;

QStringList inDrawingOrder(QStringList texts, bool rightToLeft, int columns) {
    while (texts.size() < columns) texts.append(QString());
    texts = texts.mid(0, columns);
    if (rightToLeft) std::reverse(texts.begin(), texts.end());
    return texts;
}

}  // namespace

StyledTable::StyledTable(const PdfContext& ctx, const QStringList& headers, const QList<QStringList>& rows,
                         double width, const StyledTableOptions& options)
    : ctx_(ctx), width_(width), vpad_(options.cellVPad) {
    const int n = int(headers.size());
    const bool rtl = ctx.rightToLeft();
    align_.assign(size_t(n), 0);
    for (const auto& [column, a] : options.cellAlignments) {
        if (column < 0 || column >= n) continue;
        const int physical = rtl ? n - 1 - column : column;
        const int start = rtl ? 1 : -1;
        align_[size_t(physical)] = a == CellAlign::Start ? start : a == CellAlign::End ? -start : 0;
    }

    // Natural widths first; cells are laid out again once the columns are fitted.
    std::vector<double> natural(size_t(n), 0);
    const TextStyle headStyle{options.fontSize, true, ctx.palette.accent};
    const TextStyle bodyStyle{options.fontSize, false, ctx.palette.ink};
    QList<QStringList> bodyTexts = rows;
    if (options.totals) bodyTexts.append(*options.totals);
    const auto measure = [&](const QStringList& texts, const TextStyle& style) {
        const QStringList drawn = inDrawingOrder(texts, rtl, n);
        for (int c = 0; c < n; ++c) {
            const PdfTextBlock block = ctx.text(bidiSafe(drawn[c]), style, Qt::LeftToRight);
            natural[size_t(c)] = std::max(natural[size_t(c)], block.width() + 2 * kHPad);
        }
    };
    measure(headers, headStyle);
    for (const QStringList& r : bodyTexts) measure(r, bodyStyle);
    double total = 0;
    for (double w : natural) total += w;
    widths_.resize(size_t(n));
    for (int c = 0; c < n; ++c) widths_[size_t(c)] = total > 0 ? natural[size_t(c)] * width / total : width / n;

    header_ = makeRow(headers, headStyle, options.headerHeight);
    for (const QStringList& r : bodyTexts) body_.push_back(makeRow(r, bodyStyle, 0));
}

StyledTable::Row StyledTable::makeRow(const QStringList& texts, const TextStyle& style, double minHeight) const {
    Row row;
    const QStringList drawn = inDrawingOrder(texts, ctx_.rightToLeft(), int(widths_.size()));
    double tallest = 0;
    for (int c = 0; c < int(widths_.size()); ++c) {
        const QString text = bidiSafe(drawn[c]);
        const Qt::LayoutDirection dir =
            ctx_.rightToLeft() || isArabicFirst(drawn[c]) ? Qt::RightToLeft : Qt::LeftToRight;
        row.cells.push_back(ctx_.text(text, style, dir, std::max(1.0, widths_[size_t(c)] - 2 * kHPad)));
        tallest = std::max(tallest, row.cells.back().height());
    }
    row.height = std::max(minHeight, tallest + 2 * vpad_);
    return row;
}

void StyledTable::paintRow(QPainter& painter, const Row& row, QPointF topLeft) const {
    double x = topLeft.x();
    for (size_t c = 0; c < row.cells.size(); ++c) {
        const PdfTextBlock& cell = row.cells[c];
        const double inner = widths_[c] - 2 * kHPad;
        const double y = topLeft.y() + (row.height - cell.height()) / 2;
        cell.paint(painter, QPointF(x + kHPad, y), inner, align_[c]);
        x += widths_[c];
    }
}

void StyledTable::paintHeader(QPainter& painter, QPointF topLeft) const {
    const double k = ctx_.devicePerPoint();
    painter.fillRect(QRectF(topLeft * k, QSizeF(width_, header_.height) * k), ctx_.palette.accentTint);
    if (body_.empty())
        painter.fillRect(QRectF(QPointF(topLeft.x(), topLeft.y() + header_.height - 0.3) * k,
                                QSizeF(width_, 0.6) * k),
                         ctx_.palette.rule);
    paintRow(painter, header_, topLeft);
}

void StyledTable::paintBodyRow(QPainter& painter, int i, QPointF topLeft) const {
    const double k = ctx_.devicePerPoint();
    const Row& row = body_[size_t(i)];
    // Counting data rows from 1, every even one is striped; the totals row by its place.
    if ((i + 1) % 2 == 0)
        painter.fillRect(QRectF(topLeft * k, QSizeF(width_, row.height) * k), ctx_.palette.zebra);
    // The rule above every row (under the header for the first); a heavier one under the last.
    painter.fillRect(QRectF(QPointF(topLeft.x(), topLeft.y() - 0.25) * k, QSizeF(width_, 0.5) * k),
                     ctx_.palette.rule);
    if (i + 1 == bodyRowCount())
        painter.fillRect(QRectF(QPointF(topLeft.x(), topLeft.y() + row.height - 0.3) * k, QSizeF(width_, 0.6) * k),
                         ctx_.palette.rule);
    paintRow(painter, row, topLeft);
}

}  // namespace dv
