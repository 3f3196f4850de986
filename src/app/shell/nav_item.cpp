#include "app/shell/nav_item.h"

#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace dv {
namespace {
constexpr int kOuterX = 8, kOuterY = 1, kPadX = 12, kPadY = 7, kIcon = 16, kGap = 12;
QFont labelFont(bool selected) { return DvTheme::font(13, selected ? 600 : 400); }
QFont hintFont() { return DvTheme::font(10.5, 400); }
}  // namespace

NavItem::NavItem(DvIcon icon, const QString& label, std::optional<int> shortcutDigit, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), digit_(shortcutDigit) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavItem::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize NavItem::sizeHint() const {
    const int h = std::max(kIcon, QFontMetrics(labelFont(true)).height());
    return {220, kOuterY * 2 + kPadY * 2 + h};
}

void NavItem::paintEvent(QPaintEvent*) {
    const AppColorTokens& t = DvTheme::tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (selected_) p.fillPath(shape, t.primarySoft);
    else if (underMouse()) p.fillPath(shape, t.background);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (selected_) {
        const qreal x = rtl ? box.right() - 3 : box.left();
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, box.top() + 7, 3, box.height() - 14), 2, 2);
        p.fillPath(bar, t.accent);
    }
    const QRect inner = box.toRect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QRect icon(rtl ? inner.right() - kIcon + 1 : inner.left(), inner.center().y() - kIcon / 2, kIcon, kIcon);
    p.drawPixmap(icon, dvIconPixmap(icon_, selected_ ? t.primary : t.textMuted, kIcon, devicePixelRatioF()));

    QRect label = inner.adjusted(rtl ? 0 : kIcon + kGap, 0, rtl ? -(kIcon + kGap) : 0, 0);
    if (digit_) {
        const QString hint = QStringLiteral("Ctrl+") + QString::number(*digit_);
        p.setFont(hintFont());
        p.setPen(t.textSubtle);
        const int w = QFontMetrics(hintFont()).horizontalAdvance(hint);
        const QRect hintRect(rtl ? label.left() : label.right() - w + 1, label.top(), w, label.height());
        // The hint is Latin text and always reads left to right.
        p.drawText(hintRect, Qt::AlignVCenter | Qt::AlignHCenter, hint);
        label.adjust(rtl ? w + 6 : 0, 0, rtl ? 0 : -(w + 6), 0);
    }
    p.setFont(labelFont(selected_));
    p.setPen(selected_ ? t.primary : t.textMuted);
    p.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               QFontMetrics(labelFont(selected_)).elidedText(text(), Qt::ElideRight, label.width()));
}

}  // namespace dv
