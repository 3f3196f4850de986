/*
 * Lays out and paints the lines of the review queue as cards, one card for a group's header and
 * its open drafts. layoutOf is the single source of geometry: paint draws into its rectangles, and
 * partAt answers from the same ones, so what is seen and what is hit stay together. Positions are
 * reckoned from the start edge and turned into rectangles for either direction. Hover and press
 * are state set from outside through setHovered and setPressed and read while painting. A draft
 * not read yet gets placeholder bars, and its full layout follows once the model has it.
 */
#include "features/comms/presentation/review_queue_delegate.h"

#include "features/comms/presentation/queue_line.h"
#include "features/comms/presentation/review_queue_model.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_pill.h"
#include "ui/components/leading_text.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <QtMath>

namespace dv {
namespace {

// A line from its card's start edge: padding, icon, texts, then the buttons at the end.
constexpr int kPad = 12, kGap = 8, kIcon = 20, kSmallIcon = 16, kInfo = 18, kButton = 32, kRadius = 8, kNameMin = 40;

QFont nameFont() { return DvTheme::font(14); }
QFont labelFont() { return DvTheme::font(14, 600); }
QFont subtleFont() { return DvTheme::font(13); }
QFont buttonFont(bool tonal) { return DvTheme::font(13, tonal ? 600 : 500); }

// Rounded up with a pixel to spare, so a text given its own width is not elided over a fraction.
int textWidth(const QFont& font, const QString& text) { return qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 1; }

// These paddings must match those in paintButton: 14 before the icon, 6 between icon and label,
// and 14 at the end.
int sendWidth() { return 14 + kSmallIcon + 6 + textWidth(buttonFont(true), sendViaWhatsAppText()) + 14; }
int skipWidth() { return 12 + textWidth(buttonFont(false), skipText()) + 12; }

// A straight blend per channel: share 0 gives a, 1 gives b, and 0.25 between 0.2 and 0.6 gives
// 0.3. The result is opaque, as alpha is not passed on.
QColor mixed(const QColor& a, const QColor& b, qreal share) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * share, a.greenF() + (b.greenF() - a.greenF()) * share,
                            a.blueF() + (b.blueF() - a.blueF()) * share);
}

// A button drawn in place: "text" (no fill until hovered) or "tonal" (a soft
// fill in the primary colour), the icon at the start side.
void paintButton(QPainter& p, const QRect& r, const QString& text, bool tonal, bool enabled, bool hovered, bool pressed,
                 Qt::LayoutDirection dir, qreal dpr) {
    const AppColorTokens& t = DvTheme::tokens();
    QColor fill = tonal ? t.primarySoft : QColor(Qt::transparent);
    // Pressed wins over hovered with twice the tint. A disabled button skips this, so it does not
    // react to the pointer.
    if (enabled && (hovered || pressed)) fill = mixed(tonal ? t.primarySoft : t.surface, t.primary, pressed ? 0.24 : 0.12);
    if (tonal && !enabled) fill = t.divider;
    const QColor ink = !enabled ? t.textSubtle : tonal ? t.primary : t.textMuted;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A text button at rest has a transparent fill and needs no path.
    if (fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        p.fillPath(path, fill);
    }
    p.setFont(buttonFont(tonal));
    p.setPen(ink);
    if (!tonal) {
        p.drawText(r, Qt::AlignCenter, text);
    } else {
        const bool rtl = dir == Qt::RightToLeft;
        // QRect::right() is the last pixel inside, hence the + 1. In a button from 0 to 99 the
        // right-to-left icon starts at 70 and covers 70 to 85, leaving 14 pixels after it, as many
        // as the other side leaves before it.
        const int iconX = rtl ? r.right() - 14 - kSmallIcon + 1 : r.left() + 14;
        p.drawPixmap(iconX, r.center().y() - kSmallIcon / 2 + 1, dvIconPixmap(DvIcon::Send, ink, kSmallIcon, dpr));
        // The label is centred in what remains beside the icon, so the two cannot overlap in
        // either direction.
        const QRect label = rtl ? QRect(r.left(), r.top(), r.width() - 14 - kSmallIcon - 6, r.height())
                                : QRect(r.left() + 14 + kSmallIcon + 6, r.top(), r.width() - 14 - kSmallIcon - 6, r.height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignHCenter, text);
    }
    p.restore();
}

// The part of a card a line holds: rounded at the top on a header, at the
// bottom on the line that closes it, open in between.
void paintCardPart(QPainter& p, const QRect& card, bool top, bool bottom, const QColor& fill) {
    const AppColorTokens& t = DvTheme::tokens();
    // An open side is pushed 16 pixels past the line, so its rounded corners and border fall
    // outside the clip and neighbouring lines join into one card. The half pixels put the 1-pixel
    // border on pixel centres, where it is drawn sharp.
    const QRectF whole = QRectF(card).adjusted(0.5, top ? 0.5 : -kRadius * 2, -0.5, bottom ? -0.5 : kRadius * 2);
    QPainterPath path;
    path.addRoundedRect(whole, kRadius, kRadius);
    p.save();
    // Without the clip the extended shape would paint over the lines above and below.
    p.setClipRect(card);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, fill);
    p.setPen(QPen(t.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

}  // namespace

QRect QueueLineLayout::rectOf(QueueLinePart part) const {
    switch (part) {
    case QueueLinePart::Header: return card;
    case QueueLinePart::Name: return name;
    case QueueLinePart::NoNumber: return noNumber;
    case QueueLinePart::Notice: return notice;
    case QueueLinePart::Body: return body;
    case QueueLinePart::Info: return info;
    case QueueLinePart::Skip: return skip;
    case QueueLinePart::Send: return send;
    case QueueLinePart::None: break;
    }
    return {};
}

// Tells which part lies under a point. Only a header has a label, so a label means the whole card
// answers as one part; the gap above the card belongs to none. On a draft the first match wins,
// the buttons before the texts.
QueueLinePart QueueLineLayout::partAt(const QPoint& pos) const {
    if (!label.isEmpty()) return card.contains(pos) ? QueueLinePart::Header : QueueLinePart::None;
    for (const QueueLinePart part : {QueueLinePart::Send, QueueLinePart::Skip, QueueLinePart::Info, QueueLinePart::Notice,
                                     QueueLinePart::NoNumber, QueueLinePart::Name, QueueLinePart::Body})
        if (rectOf(part).contains(pos)) return part;
    return QueueLinePart::None;
}

int ReviewQueueDelegate::lineHeight() {
    // 22 is the room around and between the two text rows. Rows of 20 and 18 make 60, the least
    // height; rows of 24 and 22 make 68.
    return std::max(60, QFontMetrics(nameFont()).height() + QFontMetrics(subtleFont()).height() + 22);
}

ReviewQueueDelegate::ReviewQueueDelegate(const ReviewQueueModel& model, const QTreeView& view, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), view_(view) {}

QSize ReviewQueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Headers and drafts share one height; the header's includes the gap that layoutOf takes off
    // above its card.
    return {option.rect.width(), lineHeight()};
}

// A folded or empty group closes its card on the header; otherwise the last draft does.
// paintCardPart rounds the bottom accordingly.
bool ReviewQueueDelegate::closesCard(const QModelIndex& index) const {
    if (model_.isGroup(index)) return !view_.isExpanded(index) || model_.rowCount(index) == 0;
    return index.row() == model_.rowCount(index.parent()) - 1;
}

// Computes the rectangles of a line. Parts that do not apply keep their empty default, which
// painting and partAt take as absent. Fixed parts are placed first, the icon at the start and the
// buttons from the end, and the texts share what is left between them.
QueueLineLayout ReviewQueueDelegate::layoutOf(const QModelIndex& index, const QRect& rect, Qt::LayoutDirection direction) const {
    QueueLineLayout out;
    const bool rtl = direction == Qt::RightToLeft;
    const bool header = model_.isGroup(index);
    out.card = rect.adjusted(0, header ? kCardGap : 0, 0, 0);
    const QRect inner = out.card.adjusted(kPad, 0, -kPad, 0);
    // Offsets from the start edge become rectangles on either side.
    const auto place = [&](int from, int width, int height, int centreY) {
        // With inner running from 12 to 387, a 20-pixel icon at offset 0 starts at 12 from left to
        // right and at 368 from right to left, covering up to 387.
        const int x = rtl ? inner.right() + 1 - from - width : inner.left() + from;
        return QRect(x, centreY - height / 2, width, height);
    };
    const int mid = out.card.center().y();
    if (header) {
        const QueueGroup* group = model_.groupOf(index);
        if (!group) return out;
        const QString label = index.data().toString();
        const QString count = CurrentLanguage::catalogue().msgQueueCount(group->count);
        out.arrow = place(0, kSmallIcon, kSmallIcon, mid);
        int x = kSmallIcon + kGap;
        // The label takes its own width, held to the room after the arrow, but that limit does not
        // fall below kNameMin on a very narrow line.
        const int labelWidth = std::min(textWidth(labelFont(), label), std::max(kNameMin, inner.width() - x));
        out.label = place(x, labelWidth, QFontMetrics(labelFont()).height(), mid);
        x += labelWidth + kGap;
        // The count gets only what the label leaves, down to nothing.
        out.count = place(x, std::max(0, std::min(textWidth(subtleFont(), count), inner.width() - x)),
                          QFontMetrics(subtleFont()).height(), mid);
        return out;
    }
    out.icon = place(0, kIcon, kIcon, mid);
    int end = inner.width();
    // Takes space from the end and leaves a gap behind it. With an inner width of 376, a 120-wide
    // Send starts at offset 256 and leaves end at 248, where Skip then ends.
    const auto fromEnd = [&](int width, int height) {
        end -= width;
        const QRect r = place(end, width, height, mid);
        end -= kGap;
        return r;
    };
    out.send = fromEnd(sendWidth(), kButton);
    out.skip = fromEnd(skipWidth(), kButton);
    const QueueDraft* draft = model_.draft(index);
    const QueueLineFacts facts = draft ? queueLineFacts(*draft) : QueueLineFacts{};
    // The info icon stands only beside an unusable number and narrows the texts. The order of the
    // fromEnd calls is the order on the line, counted from its end.
    if (draft && !facts.usable) out.info = fromEnd(kInfo, kInfo);
    const int start = kIcon + kPad;
    // end already lies one gap before the last part, so this leaves two gaps after the texts. An
    // end of 190 gives 190 - 8 - 32 = 150.
    const int room = std::max(0, end - kGap - start);
    const int nameHeight = QFontMetrics(nameFont()).height(), bodyHeight = QFontMetrics(subtleFont()).height();
    // The rows stand on either side of the middle. For heights 20 and 18 the name runs from mid -
    // 21 to mid - 2 and the body starts at mid + 1; the remainder term moves an odd body down a
    // pixel to keep them apart.
    const int nameMid = mid - 1 - nameHeight / 2, bodyMid = mid + 1 + bodyHeight / 2 + bodyHeight % 2;
    out.body = place(start, room, bodyHeight, bodyMid);
    // Name and body both get the full room here, because the placeholder bars take their widths
    // from these boxes.
    if (!draft) {
        out.name = place(start, room, nameHeight, nameMid);
        return out;
    }
    const QSize noNumber = facts.usable ? QSize() : pillSize(noNumberText());
    const QSize notice = facts.notice.isEmpty() ? QSize() : pillSize(facts.notice);
    const int pills = (noNumber.isEmpty() ? 0 : noNumber.width() + kGap) + (notice.isEmpty() ? 0 : notice.width() + kGap);
    // The pills are served before the name, but the name's limit stays at 40 or more. With a room
    // of 150 and one pill of 60 and its gap, the name may take 82.
    const int nameWidth = std::min(textWidth(nameFont(), facts.name), std::max(kNameMin, room - pills));
    out.name = place(start, nameWidth, nameHeight, nameMid);
    int x = start + nameWidth + kGap;
    if (!noNumber.isEmpty()) {
        out.noNumber = place(x, noNumber.width(), noNumber.height(), nameMid);
        x += noNumber.width() + kGap;
    }
    // The notice comes last and is cut at the end of the room; with nothing left its width is 0
    // and it is not painted.
    if (!notice.isEmpty()) out.notice = place(x, std::min(notice.width(), std::max(0, start + room - x)), notice.height(), nameMid);
    return out;
}

// Only records the state for the next paint; repainting the lines concerned is left to the caller.
void ReviewQueueDelegate::setHovered(const QModelIndex& index, QueueLinePart part) {
    hovered_ = index;
    hoveredPart_ = part;
}

void ReviewQueueDelegate::setPressed(const QModelIndex& index, QueueLinePart part) {
    pressed_ = index;
    pressedPart_ = part;
}

void ReviewQueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QueueLineLayout line = layoutOf(index, option.rect, option.direction);
    const AppColorTokens& t = DvTheme::tokens();
    const bool header = model_.isGroup(index);
    // A header lights up whenever it is hovered, a draft only while the pointer is on one of its
    // parts.
    const bool lit = hovered_.isValid() && hovered_ == index && (header || hoveredPart_ != QueueLinePart::None);
    paintCardPart(*painter, line.card, header, closesCard(index), lit ? mixed(t.surface, t.primarySoft, 0.5) : t.surface);
    painter->save();
    // paintCardPart has put the painter back as it was, so the clip is set again to keep texts and
    // icons inside the card.
    painter->setClipRect(line.card);
    if (header) paintHeader(*painter, line, index, option.direction);
    else paintDraft(*painter, line, index, option.direction);
    painter->restore();
}

void ReviewQueueDelegate::paintHeader(QPainter& p, const QueueLineLayout& line, const QModelIndex& index, Qt::LayoutDirection dir) const {
    const AppColorTokens& t = DvTheme::tokens();
    // The pixmaps are made for the device's pixel ratio, so they stay sharp on scaled screens.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // An icon, not the style's branch arrow, which would not turn for a right-to-left line.
    p.drawPixmap(line.arrow.topLeft(),
                 dvIconPixmap(view_.isExpanded(index) ? DvIcon::ExpandMore : DvIcon::ChevronForward, t.textMuted, kSmallIcon, dpr));
    p.setFont(labelFont());
    p.setPen(t.textPrimary);
    drawLeadingText(p, line.label, index.data().toString(), dir);
    // A group missing from the model leaves the count undrawn, as layoutOf leaves its box empty.
    if (const QueueGroup* group = model_.groupOf(index)) {
        p.setFont(subtleFont());
        p.setPen(t.textSubtle);
        drawLeadingText(p, line.count, CurrentLanguage::catalogue().msgQueueCount(group->count), dir);
    }
}

void ReviewQueueDelegate::paintDraft(QPainter& p, const QueueLineLayout& line, const QModelIndex& index, Qt::LayoutDirection dir) const {
    const AppColorTokens& t = DvTheme::tokens();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(line.icon.topLeft(), dvIconPixmap(DvIcon::Chat, t.textMuted, kIcon, dpr));
    const QueueDraft* draft = model_.draft(index);
    if (!draft) {
        // Not read yet: faint bars where the name and the text will stand.
        const bool rtl = dir == Qt::RightToLeft;
        const auto bar = [&](const QRect& box, int width) {
            // A bar is 8 pixels high, centred on its text row and starting at the line's start
            // edge.
            const QRect r(rtl ? box.right() + 1 - width : box.left(), box.center().y() - 4, width, 8);
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 4, 4);
            p.fillPath(path, t.divider);
        };
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        bar(line.name, std::min(line.name.width(), 140));
        // Three fifths of the room, so a body box of 150 gets a bar of 90.
        bar(line.body, line.body.width() * 3 / 5);
        p.restore();
        // Nothing else is drawn for an unread draft, since the pills and buttons below depend on
        // its facts.
        return;
    }
    const QueueLineFacts facts = queueLineFacts(*draft);
    const bool rtl = dir == Qt::RightToLeft;
    p.setFont(nameFont());
    p.setPen(t.textPrimary);
    drawLeadingText(p, line.name, facts.name, dir);
    if (!line.noNumber.isEmpty()) paintPill(p, QRectF(line.noNumber), noNumberText(), DvPillTone::warn, rtl);
    if (!line.notice.isEmpty()) {
        p.save();
        // The pill is painted at its natural size and the clip cuts it where layoutOf gave it
        // less, rather than squeezing its text.
        p.setClipRect(line.notice);
        paintPill(p, QRectF(line.notice.topLeft(), pillSize(facts.notice)), facts.notice, DvPillTone::warn, rtl);
        p.restore();
    }
    p.setFont(subtleFont());
    p.setPen(t.textSubtle);
    // The body is cut here by elidedBeforeFigure, to the same width it is then drawn in, so a
    // figure is left out whole instead of being shortened.
    drawLeadingText(p, line.body, elidedBeforeFigure(subtleFont(), facts.body, line.body.width()), dir);
    if (!line.info.isEmpty()) p.drawPixmap(line.info.topLeft(), dvIconPixmap(DvIcon::Info, t.warning, kInfo, dpr));
    const bool here = hovered_.isValid() && hovered_ == index;
    const bool down = pressed_.isValid() && pressed_ == index;
    // Skip is passed as enabled whatever the number, Send only when it is usable. Hover and press
    // must match both the line and the part, so one button reacts at a time.
    paintButton(p, line.skip, skipText(), false, true, here && hoveredPart_ == QueueLinePart::Skip,
                down && pressedPart_ == QueueLinePart::Skip, dir, dpr);
    paintButton(p, line.send, sendViaWhatsAppText(), true, facts.usable, here && hoveredPart_ == QueueLinePart::Send,
                down && pressedPart_ == QueueLinePart::Send, dir, dpr);
}

}  // namespace dv
