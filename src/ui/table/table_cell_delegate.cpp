#include "ui/table/table_cell_delegate.h"

#include "ui/components/dv_pill.h"
#include "ui/table/table_column.h"
#include "ui/components/dv_avatar.h"
#include "ui/components/leading_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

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
    const QString label = drawBackground(painter, opt, index);

    const QSize size = pillSize(label).boundedTo(option.rect.size() - QSize(16, 4));
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, opt.displayAlignment);
    const int x = align & Qt::AlignRight ? option.rect.right() - 8 - size.width() : option.rect.left() + 8;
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
    QFont nameFont = opt.font;
    if (avatar.isValid()) nameFont.setWeight(QFont::DemiBold);  // a person's name; other cells keep their weight
    const QString sub = index.data(SubTextRole).toString();
    QFont subFont = opt.font;
    // The style sheet sizes fonts in pixels, so the point size may be unset.
    if (opt.font.pointSizeF() > 0) subFont.setPointSizeF(opt.font.pointSizeF() * 11.0 / 13.0);
    else subFont.setPixelSize(std::max(1, opt.font.pixelSize() * 11 / 13));
    const QFontMetrics nm(nameFont), sm(subFont);
    const int total = nm.height() + (sub.isEmpty() ? 0 : sm.height());
    const int top = area.center().y() - total / 2 + 1;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setFont(nameFont);
    painter->setPen((opt.state & QStyle::State_Selected) ? opt.palette.highlightedText().color()
                    : foreground.isValid()                ? foreground.value<QColor>()
                                                          : t.textPrimary);
    // The cell reads in the layout's order, as the plain cells do: a date with a Hijri part stays as typed.
    const QChar order = rtl ? QChar(0x200F) : QChar(0x200E);
    drawLeadingText(*painter, QRect(area.left(), top, area.width(), nm.height()), order + name, opt.direction);
    if (!sub.isEmpty()) {
        painter->setFont(subFont);
        const QVariant subColor = index.data(SubTextColorRole);
        painter->setPen(subColor.isValid() ? subColor.value<QColor>() : t.textSubtle);
        drawLeadingText(*painter, QRect(area.left(), top + nm.height(), area.width(), sm.height()), order + sub, opt.direction);
    }
    painter->restore();
}

}  // namespace dv
