#pragma once

#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace dv {

// One line of text placed at the start edge of a box: the right edge in a
// right-to-left layout. The place is worked out here and painted with an
// absolute alignment, because a right-to-left painter turns Qt::AlignRight
// into left and the two mistakes cancel or stack depending on the caller.

// Where `text` (elided to the box) would stand, and the elided text itself.
struct LeadingText {
    QRect rect;
    QString text;
};
LeadingText leadingText(const QFont& font, const QRect& box, const QString& text, Qt::LayoutDirection direction,
                        Qt::TextElideMode elide = Qt::ElideRight);

// Paints `text` at the start edge of `box` for the layout `direction`,
// vertically centred, in the reading order of its own first strong letter;
// returns the rectangle the text took.
QRect drawLeadingText(QPainter& p, const QRect& box, const QString& text, Qt::LayoutDirection direction,
                      Qt::TextElideMode elide = Qt::ElideRight);

}  // namespace dv
