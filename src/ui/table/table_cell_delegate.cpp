#include "ui/table/table_cell_delegate.h"

#include "l10n/cut_text.h"

#include "ui/components/dv_pill.h"
#include "ui/table/table_column.h"
#include "ui/table/column_fit.h"
#include "ui/components/dv_avatar.h"
#include "ui/components/leading_text.h"
#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QHeaderView>
#include <QPainterPath>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace dv {

namespace {
constexpr int kIconButton = 28, kGap = 2, kEdge = 8, kTextPad = 12, kButtonHeight = 28;
constexpr int kTagGap = 6;    // between a tagged cell's text and its pill
constexpr int kTextSlack = 2; // the measured advance may round below what drawing the text takes

int actionWidth(const CellAction& a) {
    if (a.label.isEmpty()) return kIconButton;
    return QFontMetrics(DvTheme::font(13, 600)).horizontalAdvance(a.label) + 2 * kTextPad;
}
}  // namespace

QFont cellSecondLineFont(const QModelIndex& index) {
    return index.data(SubCodeRole).toBool() ? dvCodeFont(11) : DvTheme::font(11);
}

namespace {
// The room a two-line cell `width` wide gives its lines, beside its avatar, as paintPerson draws them.
int twoLineRoom(int width, const QModelIndex& index) { return width - 2 * kEdge - (index.data(AvatarRole).isValid() ? TableCellDelegate::kAvatarRoom : 0); }

// Whether a cell drawn in `rect` ends its second line in "…".
bool secondLineIsCut(const QRect& rect, const QModelIndex& index) {
    const QString sub = index.data(SubTextRole).toString();
    return !sub.isEmpty() && QFontMetrics(cellSecondLineFont(index)).horizontalAdvance(sub) > twoLineRoom(rect.width(), index);
}
}  // namespace

QColor cellToneColor(CellTone tone) {
    const AppColorTokens& t = DvTheme::tokens();
    switch (tone) {
    case CellTone::primary: return t.textPrimary;
    case CellTone::muted: return t.textMuted;
    case CellTone::subtle: return t.textSubtle;
    case CellTone::success: return t.success;
    case CellTone::warning: return t.warning;
    case CellTone::danger: return t.danger;
    case CellTone::expense: return t.expenseAccent;
    }
    return t.textPrimary;
}

TableCellDelegate::TableCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    auto* view = qobject_cast<QAbstractItemView*>(parent);
    if (!view) return;
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [view] {
        view->viewport()->update();
        if (auto* table = qobject_cast<QTableView*>(view)) table->horizontalHeader()->viewport()->update();
    });
}

QList<QRect> TableCellDelegate::actionRects(const QRect& cell, const QList<CellAction>& actions, Qt::LayoutDirection direction) {
    QList<QRect> rects;
    const bool rtl = direction == Qt::RightToLeft;
    int width = 0;
    for (const CellAction& a : actions) width += actionWidth(a) + (width ? kGap : 0);
    // Packed against the trailing edge, in reading order.
    int x = rtl ? cell.left() + kEdge + width : cell.right() - kEdge - width + 1;
    for (const CellAction& a : actions) {
        const int w = actionWidth(a);
        const int h = a.label.isEmpty() ? kIconButton : kButtonHeight;
        const int top = cell.top() + (cell.height() - h) / 2;
        if (rtl) {
            rects << QRect(x - w, top, w, h);
            x -= w + kGap;
        } else {
            rects << QRect(x, top, w, h);
            x += w + kGap;
        }
    }
    return rects;
}

int TableCellDelegate::actionsWidth(const QList<CellAction>& actions) {
    int width = 2 * kEdge;
    for (const CellAction& a : actions) width += actionWidth(a) + kGap;
    return actions.isEmpty() ? 0 : width - kGap;
}

int TableCellDelegate::taggedWidth(int textAdvance, int pillWidth) {
    return 2 * kEdge + textAdvance + kTextSlack + (pillWidth > 0 ? kTagGap + pillWidth : 0);
}

int TableCellDelegate::actionAt(const QRect& cell, const QList<CellAction>& actions, Qt::LayoutDirection direction, const QPoint& pos) {
    const QList<QRect> rects = actionRects(cell, actions, direction);
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos)) return i;
    return -1;
}

bool TableCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& given,
                                  const QModelIndex& index) {
    const QVariant actions = index.data(ActionsRole);
    QStyleOptionViewItem option = given;  // as drawn: in the cell's part in view
    if (view) option.rect = shownPart(*view, given.rect);
    if (event && event->type() == QEvent::ToolTip && view && cutAtViewEdge(*view, given.rect, index)) {
        // Drawn as a "…": the tip gives the figure whole, or what its buttons do.
        QStringList whole;
        for (const CellAction& a : actions.value<QList<CellAction>>()) whole << (a.label.isEmpty() ? a.tooltip : a.label);
        if (!actions.isValid())
            whole << index.data(Qt::DisplayRole).toString() << index.data(TagRole).toString() << index.data(SubTextRole).toString();
        whole.removeAll(QString());
        if (whole.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(event->globalPos(), whole.join(QLatin1Char('\n')), view);
        return true;
    }
    if (event && event->type() == QEvent::ToolTip && actions.isValid()) {
        const auto list = actions.value<QList<CellAction>>();
        const int at = actionAt(option.rect, list, option.direction, event->pos());
        if (at >= 0 && !list[at].tooltip.isEmpty()) {
            QToolTip::showText(event->globalPos(), list[at].tooltip, view);
            return true;
        }
    }
    // A cell whose text or second line is cut shows both whole, unless the cell has a tooltip of its own.
    if (event && event->type() == QEvent::ToolTip && !actions.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString sub = index.data(SubTextRole).toString();
        if ((!text.isEmpty() && textIsCut(option, index)) || secondLineIsCut(option.rect, index)) {
            QToolTip::showText(event->globalPos(), sub.isEmpty() ? text : text + QLatin1Char('\n') + sub, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool TableCellDelegate::textIsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty()) return false;
    QFont font = opt.font;
    if (index.data(TagRole).isValid() || index.data(AvatarRole).isValid()) font.setWeight(QFont::DemiBold);
    int room = opt.rect.width() - 2 * kEdge;
    if (const QVariant tag = index.data(TagRole); tag.isValid() && !tag.toString().isEmpty())
        room -= pillSize(tag.toString()).width() + kTagGap;
    if (index.data(AvatarRole).isValid()) room -= kAvatarRoom;
    if (opt.features & QStyleOptionViewItem::HasDecoration) room -= opt.decorationSize.width() + 4;
    return QFontMetrics(font).horizontalAdvance(opt.text) > room;
}

void TableCellDelegate::paintActions(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const {
    drawBackground(painter, opt, index);
    const auto actions = index.data(ActionsRole).value<QList<CellAction>>();
    const QList<QRect> rects = actionRects(opt.rect, actions, opt.direction);
    const AppColorTokens& t = DvTheme::tokens();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < actions.size(); ++i) {
        const CellAction& a = actions[i];
        const QRect r = rects[i];
        if (a.label.isEmpty()) {
            const QPixmap icon = dvIcon(a.icon, cellToneColor(a.tone), 18).pixmap(18, 18, QIcon::Normal);
            painter->drawPixmap(r.center().x() - 8, r.center().y() - 8, icon);
            continue;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        painter->fillPath(path, t.primary);
        painter->setPen(t.onPrimary);
        painter->setFont(DvTheme::font(13, 600));
        painter->drawText(r, Qt::AlignCenter, a.label);
    }
    painter->restore();
}

QString TableCellDelegate::drawBackground(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) const {
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return text;
}

namespace {

// The direction of a text's first letter that has one; none for figures alone.
std::optional<Qt::LayoutDirection> ownDirection(const QString& text) {
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL: return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL: return Qt::RightToLeft;
        default: break;
        }
    }
    return std::nullopt;
}

// A text in the other script than the layout's (an Arabic description on the
// English screen) is cut here, to the room the style gives it beside its icon,
// and its ellipsis is bound to the run it cuts: the style would leave the
// ellipsis on the wrong side and clip a letter past the cell's edge.
void elideInOwnDirection(QStyleOptionViewItem& opt, const QStyle& style) {
    const std::optional<Qt::LayoutDirection> own = ownDirection(opt.text);
    if (!own || *own == opt.direction || opt.textElideMode == Qt::ElideNone) return;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const int room = style.subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).width() - 2 * margin;
    const QFontMetrics fm(opt.font);
    if (fm.horizontalAdvance(opt.text) <= room) return;
    const QChar mark = *own == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    opt.text = ellipsisInItsRun(fm.elidedText(opt.text, opt.textElideMode, room - fm.horizontalAdvance(mark)));
    opt.textElideMode = Qt::ElideNone;
}

}  // namespace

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

Qt::TextElideMode TableCellDelegate::elideMode(const QModelIndex& index) const {
    if (const QVariant elide = index.data(ElideRole); elide.isValid()) return Qt::TextElideMode(elide.toInt());
    return cutInMiddle_.contains(index.column()) ? Qt::ElideMiddle : Qt::ElideRight;
}

bool TableCellDelegate::setCutInMiddle(int column, bool middle) {
    if (cutInMiddle_.contains(column) == middle) return false;
    if (middle) cutInMiddle_.insert(column);
    else cutInMiddle_.remove(column);
    return true;
}

QRect TableCellDelegate::shownPart(const QAbstractItemView& view, const QRect& cell) {
    const QRect room = view.viewport()->rect();
    const int left = std::max(cell.left(), room.left()), right = std::min(cell.right(), room.right());
    return right < left ? QRect(cell.left(), cell.top(), 0, cell.height()) : QRect(left, cell.top(), right - left + 1, cell.height());
}

bool TableCellDelegate::cutAtViewEdge(const QAbstractItemView& view, const QRect& cell, const QModelIndex& index) {
    const QRect shown = shownPart(view, cell);
    if (shown.width() >= cell.width()) return false;
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    if (!(align & Qt::AlignTrailing) && !index.data(WholeRole).toBool() && !index.data(PillToneRole).isValid() &&
        !index.data(TagRole).isValid() && !index.data(ActionsRole).isValid())
        return false;
    const auto* table = qobject_cast<const QTableView*>(&view);
    if (!table) return true;
    // A text stands whole where it fits the room it is drawn in there: the gap a column keeps from the next is not needed.
    const bool plain = !index.data(PillToneRole).isValid() && !index.data(TagRole).isValid() && !index.data(ActionsRole).isValid();
    const QVariant fontData = index.data(Qt::FontRole);
    const QFontMetrics fm(fontData.isValid() ? fontData.value<QFont>() : view.font());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (plain && (index.data(AvatarRole).isValid() || !index.data(SubTextRole).toString().isEmpty()))
        return fm.horizontalAdvance(text) > twoLineRoom(shown.width(), index) || secondLineIsCut(shown, index);
    const auto* delegate = qobject_cast<const TableCellDelegate*>(view.itemDelegateForIndex(index));
    if (plain && delegate) return fm.horizontalAdvance(text) > delegate->plainTextRoom(view, index, shown.width());
    return cellWholeWidth(*table, index) > shown.width();
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const {
    // A cell the view's edge cuts is drawn in its part in view, never clipped by the edge: a name
    // gives way there with its "…", a figure stands whole there when that part holds it.
    const auto* view = qobject_cast<const QAbstractItemView*>(given.widget);
    QStyleOptionViewItem option = given;
    if (view) option.rect = shownPart(*view, given.rect);
    // Rows are selected whole: no focus frame around one cell.
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    // A row the screen points at (the model's highlighted record) is tinted, whatever the cell draws.
    if (const QVariant tint = index.data(Qt::BackgroundRole); tint.canConvert<QColor>())
        painter->fillRect(option.rect, tint.value<QColor>());
    // A figure cut by the view's edge reads as another (",600.00" for 2,600.00): where its part in view does not hold it,
    // it shows once scrolled further; till then that part holds a "…" (its tooltip gives it whole), not an empty cell.
    if (view && cutAtViewEdge(*view, given.rect, index)) {
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        (opt.widget ? opt.widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect shown = option.rect.adjusted(kEdge, 0, -kEdge, 0);
        const QString mark(QChar(0x2026));
        if (QFontMetrics(opt.font).horizontalAdvance(mark) <= shown.width()) {
            painter->save();
            QFont font = opt.font;
            font.setStrikeOut(false);  // a voided receipt's "…" struck through reads as a dash
            painter->setFont(font);
            painter->setPen(DvTheme::tokens().textSubtle);
            painter->drawText(shown, Qt::AlignCenter, mark);
            painter->restore();
        }
        return;
    }
    if (index.data(ActionsRole).isValid()) {
        paintActions(painter, opt, index);
        return;
    }
    if (index.data(TagRole).isValid()) {
        paintTagged(painter, opt, index);
        return;
    }
    const QVariant tone = index.data(PillToneRole);
    if (!tone.isValid() && (index.data(AvatarRole).isValid() || !index.data(SubTextRole).toString().isEmpty())) {
        paintPerson(painter, opt, index);
        return;
    }
    if (!tone.isValid()) {
        paintPlain(painter, opt, index);
        return;
    }
    // The row's background and selection as any cell, then the pill in place of
    // the text (after the text when the cell has a pill label), and under it the
    // cell's second line when it has one.
    QString label = drawBackground(painter, opt, index);
    const QString sub = index.data(SubTextRole).toString();
    const QFont subFont = cellSecondLineFont(index);
    const QFontMetrics sm(subFont);
    const int subHeight = sub.isEmpty() ? 0 : sm.height();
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
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter, ellipsisInItsRun(fm.elidedText(label, Qt::ElideRight, textWidth)));
        painter->restore();
        area = rtl ? area.adjusted(0, 0, -(textWidth + 6), 0) : area.adjusted(textWidth + 6, 0, 0, 0);
        label = pillLabel;
    }

    const QSize size = pillSize(label).boundedTo(area.size() - QSize(16, 4 + subHeight));
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, opt.displayAlignment);
    const int x = align & Qt::AlignRight ? area.right() - 8 - size.width() : area.left() + 8;
    const int top = option.rect.top() + (option.rect.height() - size.height() - subHeight) / 2;
    const QRect rect(x, top, size.width(), size.height());
    paintPill(*painter, QRectF(rect), label, static_cast<DvPillTone>(tone.toInt()), option.direction == Qt::RightToLeft);
    if (sub.isEmpty()) return;
    const QVariant subTone = index.data(SubToneRole);
    painter->save();
    painter->setFont(subFont);
    painter->setPen(subTone.isValid() ? cellToneColor(CellTone(subTone.toInt())) : DvTheme::tokens().textSubtle);
    // Under the pill, from the same edge; placed by hand so the painter's direction cannot mirror it.
    const QString shown = sm.elidedText(sub, Qt::ElideRight, option.rect.width() - 16);
    const int w = sm.horizontalAdvance(shown);
    const int lineX = align & Qt::AlignRight ? option.rect.right() - 8 - w + 1 : option.rect.left() + 8;
    painter->drawText(QRect(lineX, rect.bottom() + 1, w, subHeight), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter,
                      ellipsisInItsRun(shown));
    painter->restore();
}

int TableCellDelegate::plainTextRoom(const QAbstractItemView& view, const QModelIndex& index, int width) const {
    // The option the view gives a cell, then the inset and the style's text rectangle paintPlain draws in.
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.widget = &view;
    opt.font = view.font();
    const QStyle* style = view.style();
    const int small = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    opt.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
    opt.rect = QRect(0, 0, width, 2 * QFontMetrics(opt.font).height());
    initStyleOption(&opt, index);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    if (const int inset = kEdge - margin; inset > 0) opt.rect.adjust(inset, 0, -inset, 0);
    int room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, &view).width() - 2 * margin;
    if (const std::optional<Qt::LayoutDirection> own = ownDirection(opt.text); own && *own != opt.direction)
        room -= QFontMetrics(opt.font).horizontalAdvance(*own == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E));
    return room;
}

void TableCellDelegate::paintPlain(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const {
    // The row's background across the whole cell, then the text and its icon
    // kEdge in from both edges, as the other kinds of cell have them: a figure
    // at the end of one cell and a text at the start of the next stand apart.
    QStyleOptionViewItem back = opt;
    initStyleOption(&back, index);
    back.text.clear();
    back.icon = QIcon();
    back.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &back, painter, widget);
    initStyleOption(&opt, index);
    if (index.data(ElideRole).isValid() || cutInMiddle_.contains(index.column())) opt.textElideMode = elideMode(index);
    const int inset = kEdge - (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
    if (inset > 0) opt.rect.adjust(inset, 0, -inset, 0);
    opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    opt.backgroundBrush = Qt::NoBrush;
    elideInOwnDirection(opt, *style);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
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
    const QFont subFont = cellSecondLineFont(index);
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
    drawLeadingText(*painter, QRect(area.left(), top, area.width(), nm.height()), order + name, opt.direction, elideMode(index));
    if (!sub.isEmpty()) {
        painter->setFont(subFont);
        const QVariant subTone = index.data(SubToneRole);
        painter->setPen(subTone.isValid() ? cellToneColor(CellTone(subTone.toInt())) : t.textSubtle);
        drawLeadingText(*painter, QRect(area.left(), top + nm.height(), area.width(), sm.height()), order + sub, opt.direction);
    }
    painter->restore();
}

void TableCellDelegate::paintTagged(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const {
    // The text at the start side, semi-bold and elided (where the column says) so the pill after it always fits.
    const QString text = drawBackground(painter, opt, index);
    const QString label = index.data(TagRole).toString();
    const auto tone = static_cast<DvPillTone>(index.data(TagToneRole).toInt());
    const bool rtl = opt.direction == Qt::RightToLeft;
    const QRect area = opt.rect.adjusted(8, 0, -8, 0);
    const QSize pill = label.isEmpty() ? QSize(-kTagGap, 0) : pillSize(label).boundedTo(area.size() - QSize(0, 4));
    QFont font = opt.font;
    font.setWeight(QFont::DemiBold);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);
    const QFontMetrics fm = painter->fontMetrics();
    const int textWidth = std::min(fm.horizontalAdvance(text) + kTextSlack, std::max(0, area.width() - pill.width() - kTagGap));
    const QString shown = fm.elidedText(text, elideMode(index), textWidth);
    // The column's tone when it has one (a voided receipt's number is subtle).
    const QVariant ink = index.data(Qt::ForegroundRole);
    painter->setPen((opt.state & QStyle::State_Selected) ? opt.palette.highlightedText().color()
                    : ink.canConvert<QColor>()                ? ink.value<QColor>()
                                                              : DvTheme::tokens().textPrimary);
    const QRect textRect(rtl ? area.right() - textWidth + 1 : area.left(), area.top(), textWidth, area.height());
    painter->drawText(textRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, ellipsisInItsRun(shown));
    const int x = rtl ? textRect.left() - kTagGap - pill.width() : textRect.right() + 1 + kTagGap;
    if (!label.isEmpty())
        paintPill(*painter, QRectF(x, area.center().y() - pill.height() / 2.0 + 0.5, pill.width(), pill.height()), label, tone, rtl);
    painter->restore();
}

}  // namespace dv
