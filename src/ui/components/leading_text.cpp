#include "ui/components/leading_text.h"

#include "l10n/cut_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace dv {

LeadingText leadingText(const QFont& font, const QRect& box, const QString& text, Qt::LayoutDirection direction,
                        Qt::TextElideMode elide) {
    const QFontMetrics fm(font);
    const QString shown = fm.elidedText(text, elide, box.width());
    // As drawn: a space the cut left before its "…" is dropped there, so the text still starts at the leading edge.
    const int width = std::min(box.width(), fm.horizontalAdvance(ellipsisInItsRun(shown)));
    return {QStyle::alignedRect(direction, Qt::AlignLeading | Qt::AlignVCenter, QSize(width, box.height()), box), shown};
}

QRect drawLeadingText(QPainter& p, const QRect& box, const QString& text, Qt::LayoutDirection direction,
                      Qt::TextElideMode elide) {
    const LeadingText placed = leadingText(p.font(), box, text, direction, elide);
    p.save();
    // The place follows the layout; the reading order follows the text itself,
    // so an Arabic date in an English form still reads right to left.
    p.setLayoutDirection(placed.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(placed.rect, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, ellipsisInItsRun(placed.text));
    p.restore();
    return placed.rect;
}

}  // namespace dv
