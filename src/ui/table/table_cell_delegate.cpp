#include "ui/table/table_cell_delegate.h"

#include "ui/components/dv_pill.h"
#include "ui/table/table_column.h"

#include <QApplication>
#include <QPainter>

namespace dv {

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows are selected whole: no focus frame around one cell.
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    const QVariant tone = index.data(PillToneRole);
    if (!tone.isValid()) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    // The row's background and selection as any cell, then the pill in place of the text.
    initStyleOption(&opt, index);
    const QString label = opt.text;
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QSize size = pillSize(label).boundedTo(option.rect.size() - QSize(16, 4));
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, opt.displayAlignment);
    const int x = align & Qt::AlignRight ? option.rect.right() - 8 - size.width() : option.rect.left() + 8;
    const QRect rect(x, option.rect.top() + (option.rect.height() - size.height()) / 2, size.width(), size.height());
    paintPill(*painter, QRectF(rect), label, static_cast<DvPillTone>(tone.toInt()), option.direction == Qt::RightToLeft);
}

}  // namespace dv
