#include "ui/components/card_shadow.h"

#include "ui/components/alpha_blur.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace dv {
namespace {

constexpr int kCardRadius = 8;  // the cards' corners (the style sheet's dvCard)

// The card's shape blurred, with one pixel between its corners: the nine
// pieces drawn around any card of that look.
QPixmap blurredCorners(const CardShadow& look) {
    const QString key = QStringLiteral("dvCardShadow:%1:%2").arg(look.blur).arg(look.color.rgba());
    if (QPixmap cached; QPixmapCache::find(key, &cached)) return cached;
    const int corner = look.blur + kCardRadius;
    QImage image(2 * corner + 1, 2 * corner + 1, QImage::Format_ARGB32);
    QColor clear = look.color;
    clear.setAlpha(0);
    image.fill(clear);  // the blur keeps each pixel's colour: the shadow's own everywhere
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look.color);
        p.drawRoundedRect(QRectF(look.blur, look.blur, 2 * kCardRadius + 1, 2 * kCardRadius + 1), kCardRadius, kCardRadius);
    }
    // Three box passes of a third of the spread fade out over the whole of it.
    blurAlpha(image, std::max(1, look.blur / 3));
    const QPixmap out = QPixmap::fromImage(image);
    QPixmapCache::insert(key, out);
    return out;
}

}  // namespace

QRect cardShadowArea(const QRect& card, const CardShadow& look) {
    return card.translated(0, look.offsetY).adjusted(-look.blur, -look.blur, look.blur, look.blur);
}

void updateCardShadow(QWidget& under, const QRect& before, const QRect& now, const CardShadow& look) {
    if (now == before) return;
    under.update(cardShadowArea(before, look));
    under.update(cardShadowArea(now, look));
}

void paintCardShadow(QPainter& p, const QRect& card, const CardShadow& look) {
    const int corner = look.blur + kCardRadius;
    qDrawBorderPixmap(&p, cardShadowArea(card, look), QMargins(corner, corner, corner, corner), blurredCorners(look));
}

}  // namespace dv
