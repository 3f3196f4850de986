/*
 * Wraps items into rows, measuring and placing them with the same code. heightForWidth() runs
 * place() without applying it and setGeometry() runs it with applying, so the height promised for
 * a width matches the rows made at that width. The layout owns its items until takeAt() hands them
 * out.
 */
#include "ui/components/dv_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace dv {

DvFlowLayout::DvFlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

DvFlowLayout::~DvFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DvFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

// An index out of range gives null, which is also what ends the destructor's loop.
QLayoutItem* DvFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize DvFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
}

void DvFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int DvFlowLayout::place(const QRect& rect, bool apply) const {
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    // Lines first, then each item centred on its line's height.
    struct Placed {
        QLayoutItem* item;
        int x, line;
    };
    QList<Placed> placed;
    // Starts with one row of height 0, so last() is valid for the first item and a layout with
    // nothing visible measures 0.
    QList<int> lineHeights{0};
    int column = 0;  // with even columns: the widest item's width, at most the whole
    if (even_) {
        for (const QLayoutItem* item : items_)
            if (!item->isEmpty()) column = std::max(column, item->sizeHint().width());
        column = std::min(column, std::max(1, rect.width()));
    }
    auto hintOf = [&](const QLayoutItem* item) {
        const QSize hint = item->sizeHint();
        return even_ ? QSize(column, hint.height()) : hint;
    };
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // a hidden widget takes no place and no gap
        const QSize hint = hintOf(item);
        // With a gap of 8 and a width of 100, items of 40 and 50 end at 98 and share a row; a
        // third of 30 would start at 106 and wraps. The x > 0 test lets an item wider than the
        // rect stay first in its row instead of leaving an empty row above it.
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            lineHeights << 0;
        }
        placed.append({item, x, int(lineHeights.size()) - 1});
        x += hint.width() + gap_;
        lineHeights.last() = qMax(lineHeights.last(), hint.height());
    }
    int height = 0;
    QList<int> tops;
    for (int h : lineHeights) {
        tops << height;
        height += h + gap_;
    }
    if (apply)
        for (const Placed& p : placed) {
            const QSize hint = hintOf(p.item);
            // QRect::right() is x + width - 1, hence the + 1: in a rect from 0 of width 100, a
            // first item 40 wide lands at 60.
            const int left = rtl ? rect.right() + 1 - p.x - hint.width() : rect.x() + p.x;
            const int top = rect.y() + tops[p.line] + (lineHeights[p.line] - hint.height()) / 2;
            p.item->setGeometry(QRect(QPoint(left, top), hint));
        }
    // Each row added a gap after itself; the last one is taken back.
    return height - gap_;
}

}  // namespace dv
