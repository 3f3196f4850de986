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

QIcon tableDot(const QColor& color) {
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(12, 12) * dpr);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(2, 2, 8, 8));
        }
        pm.setDevicePixelRatio(dpr);
        icon.addPixmap(pm);
    }
    return icon;
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows are selected whole: no focus frame around one cell.
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    // A row the screen points at (a search result opened here) is tinted for a while.
    if (const QWidget* view = option.widget) {
        const QString marked = view->property("dvMarkedId").toString();
        if (!marked.isEmpty() && index.data(RowIdRole).toString() == marked)
            painter->fillRect(option.rect, DvTheme::tokens().primarySoft);
    }
    if (index.data(AvatarRole).isValid() || !index.data(SubTextRole).toString().isEmpty()) {
        paintPerson(painter, opt, index);
        return;
    }
    if (index.data(TagRole).isValid()) {
        paintTagged(painter, opt, index);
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
    // The style sheet may size the view's font in pixels, leaving no point size.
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

void TableCellDelegate::paintTagged(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const {
    // The text at the start side, semi-bold and elided so the pill 6 px after it always fits.
    const QString text = drawBackground(painter, opt, index);
    const QString label = index.data(TagRole).toString();
    const auto tone = static_cast<DvPillTone>(index.data(TagToneRole).toInt());
    const bool rtl = opt.direction == Qt::RightToLeft;
    const QRect area = opt.rect.adjusted(8, 0, -8, 0);
    const QSize pill = label.isEmpty() ? QSize(-6, 0) : pillSize(label).boundedTo(area.size() - QSize(0, 4));
    QFont font = opt.font;
    font.setWeight(QFont::DemiBold);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);
    const QFontMetrics fm = painter->fontMetrics();
    // A little slack: the measured advance may round below what drawing the text takes.
    const int textWidth = std::min(fm.horizontalAdvance(text) + 2, std::max(0, area.width() - pill.width() - 6));
    const QString shown = fm.elidedText(text, Qt::ElideRight, textWidth);
    painter->setPen((opt.state & QStyle::State_Selected) ? opt.palette.highlightedText().color() : DvTheme::tokens().textPrimary);
    const QRect textRect(rtl ? area.right() - textWidth + 1 : area.left(), area.top(), textWidth, area.height());
    painter->drawText(textRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
    const int x = rtl ? textRect.left() - 6 - pill.width() : textRect.right() + 1 + 6;
    if (!label.isEmpty())
        paintPill(*painter, QRectF(x, area.center().y() - pill.height() / 2.0 + 0.5, pill.width(), pill.height()), label, tone, rtl);
    painter->restore();
}

}  // namespace dv
