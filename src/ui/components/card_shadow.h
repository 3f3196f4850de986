#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace dv {

// The shadow of a raised card that floats over a page (a drop-down panel),
// painted by the card's parent under it. A graphics effect on the card would
// paint the card and everything it holds again into an image, and blur that,
// at every change inside the card; this blurs one corner once per look and
// stretches its edges along the card.
struct CardShadow {
    int blur = 24;  // how far past the card's edges it fades out
    int offsetY = 4;
    QColor color{0, 0, 0, 60};
};

void paintCardShadow(QPainter& p, const QRect& card, const CardShadow& look = {});
// Where it paints: to update as the card moves or changes size.
QRect cardShadowArea(const QRect& card, const CardShadow& look = {});
// After a card moved from `before`: `under`, whose paint draws its shadow,
// paints again where the shadow was and where it now is.
void updateCardShadow(QWidget& under, const QRect& before, const QRect& now, const CardShadow& look = {});

}  // namespace dv
