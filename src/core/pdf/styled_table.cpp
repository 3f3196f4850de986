#include "core/pdf/styled_table.h"

#include "core/pdf/pdf_text.h"

#include <QPainter>

#include <algorithm>

namespace dv {

namespace {

constexpr double kHPad = 6;
// A column kept at its text's measured width lays it out again at that width;
// rounding must not push the last glyph onto a line of its own.
constexpr double kFitSlack = 0.5;

QStringList inDrawingOrder(QStringList texts, bool rightToLeft, int columns) {
    while (texts.size() < columns) texts.append(QString());
    texts = texts.mid(0, columns);
    if (rightToLeft) std::reverse(texts.begin(), texts.end());
    return texts;
}

// About the width of a text's longest word, from the whole text's width: amounts,
// numbers and dates are one word, so their columns keep them on one line.
double widestWord(const QString& text, double textWidth) {
    if (text.isEmpty()) return 0;
    qsizetype longest = 0;
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, word.size());
    return textWidth * double(longest) / double(text.size());
}

// Each column's natural width when they all fit, spread out to fill the width.
// Otherwise the widest columns give way first (down to their longest word) and
// wrap, while the narrow ones (amounts, numbers, dates) keep their whole width.
std::vector<double> fitColumns(const std::vector<double>& natural, const std::vector<double>& unbroken, double width) {
    const size_t n = natural.size();
    std::vector<double> w(n, n ? width / double(n) : 0);
    double total = 0, floors = 0;
    for (size_t c = 0; c < n; ++c) {
        total += natural[c];
        floors += std::min(natural[c], unbroken[c]);
    }
    if (total <= 0) return w;
    if (total <= width || floors >= width) {
        for (size_t c = 0; c < n; ++c) w[c] = natural[c] * width / total;
        return w;
    }
    const auto capped = [&](double level) {
        double sum = 0;
        for (size_t c = 0; c < n; ++c) sum += std::max(std::min(natural[c], unbroken[c]), std::min(natural[c], level));
        return sum;
    };
    double lo = 0, hi = *std::max_element(natural.begin(), natural.end());
    for (int step = 0; step < 40; ++step) {
        const double mid = (lo + hi) / 2;
        (capped(mid) <= width ? lo : hi) = mid;
    }
    double used = 0;
    for (size_t c = 0; c < n; ++c) used += w[c] = std::max(std::min(natural[c], unbroken[c]), std::min(natural[c], lo));
    // What rounding leaves goes to the columns that wrap.
    const double spare = width - used;
    int wrapping = 0;
    for (size_t c = 0; c < n; ++c) wrapping += w[c] < natural[c] ? 1 : 0;
    for (size_t c = 0; c < n; ++c)
        if (wrapping ? w[c] < natural[c] : c + 1 == n) w[c] += spare / std::max(1, wrapping);
    return w;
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
    std::vector<double> unbroken(size_t(n), 0);  // the widest word: a column never wraps inside one
    const TextStyle headStyle{options.fontSize, true, ctx.palette.accent};
    const TextStyle bodyStyle{options.fontSize, false, ctx.palette.ink};
    QList<QStringList> bodyTexts = rows;
    if (options.totals) bodyTexts.append(*options.totals);
    const auto measure = [&](const QStringList& texts, const TextStyle& style) {
        const QStringList drawn = inDrawingOrder(texts, rtl, n);
        for (int c = 0; c < n; ++c) {
            // Measured in the direction it is drawn in: shaping may differ.
            const Qt::LayoutDirection dir = rtl ? Qt::RightToLeft : contentDirection(drawn[c], Qt::LeftToRight);
            const PdfTextBlock block = ctx.text(bidiSafe(drawn[c]), style, dir);
            natural[size_t(c)] = std::max(natural[size_t(c)], block.width() + 2 * kHPad);
            unbroken[size_t(c)] = std::max(unbroken[size_t(c)], widestWord(drawn[c], block.width()) + 2 * kHPad);
        }
    };
    measure(headers, headStyle);
    for (const QStringList& r : bodyTexts) measure(r, bodyStyle);
    widths_ = fitColumns(natural, unbroken, width);

    header_ = makeRow(headers, headStyle, options.headerHeight);
    for (const QStringList& r : bodyTexts) body_.push_back(makeRow(r, bodyStyle, 0));
}

StyledTable::Row StyledTable::makeRow(const QStringList& texts, const TextStyle& style, double minHeight) const {
    Row row;
    const QStringList drawn = inDrawingOrder(texts, ctx_.rightToLeft(), int(widths_.size()));
    double tallest = 0;
    for (int c = 0; c < int(widths_.size()); ++c) {
        const QString text = bidiSafe(drawn[c]);
        const Qt::LayoutDirection dir = ctx_.rightToLeft() ? Qt::RightToLeft : contentDirection(drawn[c], Qt::LeftToRight);
        row.cells.push_back(ctx_.text(text, style, dir, std::max(1.0, widths_[size_t(c)] - 2 * kHPad + kFitSlack)));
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
