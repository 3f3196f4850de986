#include "ui/table/table_cell_delegate.h"

#include "ui/components/dv_pill.h"
#include "ui/table/table_column.h"
#include "ui/components/dv_avatar.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QApplication>
#include <QPainter>

namespace dv {

QString TableCellDelegate::drawBackground(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) const {
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return text;
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows are selected whole: no focus frame around one cell.
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    if (index.data(AvatarRole).isValid() || !index.data(SubTextRole).toString().isEmpty()) {
        paintPerson(painter, opt, index);
        return;
    }
    const QVariant tone = index.data(PillToneRole);
    if (!tone.isValid()) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    // The row's background and selection as any cell, then the pill in place of the text.
    QString label = drawBackground(painter, opt, index);
    QRect area = option.rect;
    const bool rtl = option.direction == Qt::RightToLeft;
    if (const QString pillLabel = index.data(PillTextRole).toString(); !pillLabel.isEmpty()) {
        // The text at the start, the pill 6 px after it.
        const QFontMetrics fm(opt.font);
        // A little slack: the advance of a short run can round below what elision wants.
        const int textWidth = std::min(fm.horizontalAdvance(label) + 4, std::max(0, area.width() - 16));
        painter->save();
        painter->setFont(opt.font);
        painter->setPen((opt.state & QStyle::State_Selected) ? opt.palette.highlightedText().color() : opt.palette.text().color());
        const QRect textRect(rtl ? area.right() - 8 - textWidth + 1 : area.left() + 8, area.top(), textWidth, area.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter, fm.elidedText(label, Qt::ElideRight, textWidth));
        painter->restore();
        area = rtl ? area.adjusted(0, 0, -(textWidth + 6), 0) : area.adjusted(textWidth + 6, 0, 0, 0);
        label = pillLabel;
    }

    const QSize size = pillSize(label).boundedTo(area.size() - QSize(16, 4));
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, opt.displayAlignment);
    const int x = align & Qt::AlignRight ? area.right() - 8 - size.width() : area.left() + 8;
    const QRect rect(x, option.rect.top() + (option.rect.height() - size.height()) / 2, size.width(), size.height());
    paintPill(*painter, QRectF(rect), label, static_cast<DvPillTone>(tone.toInt()), option.direction == Qt::RightToLeft);
}

void TableCellDelegate::paintPerson(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const {
    // Avatar, then the name over its smaller second line.
    const QString name = drawBackground(painter, opt, index);

    const AppColorTokens& t = DvTheme::tokens();
    const bool rtl = opt.direction == Qt::RightToLeft;
    QRect area = opt.rect.adjusted(8, 0, -8, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QVariant avatar = index.data(AvatarRole);
    if (avatar.isValid()) {
        const int d = 28;
        const QRect circle(rtl ? area.right() - d + 1 : area.left(), area.center().y() - d / 2 + 1, d, d);
        paintAvatar(*painter, circle, avatar.toString());
        area = rtl ? area.adjusted(0, 0, -(d + 10), 0) : area.adjusted(d + 10, 0, 0, 0);
    }
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft);
    QFont nameFont = opt.font;
    nameFont.setWeight(QFont::DemiBold);
    const QString sub = index.data(SubTextRole).toString();
    QFont subFont = opt.font;
    subFont.setPointSizeF(opt.font.pointSizeF() * 11.0 / 13.0);
    const QFontMetrics nm(nameFont), sm(subFont);
    const int total = nm.height() + (sub.isEmpty() ? 0 : sm.height());
    const int top = area.center().y() - total / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen((opt.state & QStyle::State_Selected) ? opt.palette.highlightedText().color() : t.textPrimary);
    painter->drawText(QRect(area.left(), top, area.width(), nm.height()), side | Qt::AlignVCenter,
                      nm.elidedText(name, Qt::ElideRight, area.width()));
    if (!sub.isEmpty()) {
        painter->setFont(subFont);
        painter->setPen(t.textSubtle);
        painter->drawText(QRect(area.left(), top + nm.height(), area.width(), sm.height()), side | Qt::AlignVCenter,
                          sm.elidedText(sub, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

}  // namespace dv
