#include "ui/components/dv_flow_layout.h"

#include <QWidget>

namespace dv {

DvFlowLayout::DvFlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

DvFlowLayout::~DvFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DvFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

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
    int x = 0, y = 0, rowHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply) {
            const int left = rtl ? rect.right() + 1 - x - hint.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), hint));
        }
        x += hint.width() + gap_;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight;
}

}  // namespace dv
