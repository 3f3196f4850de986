#include "app/shell/nav_item.h"

#include "ui/components/leading_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/on_primary_soft.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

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

NavItem::Geometry NavItem::geometry() const {
    const QRect box = QRectF(rect()).adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY).toRect();
    const QRect inner = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const Qt::LayoutDirection dir = layoutDirection();
    // Laid out left to right, then mirrored: the icon at the start edge, the
    // hint in a column at the far end, the label right beside the icon.
    // Rounded up: a box a fraction narrower than the text elides it ("Ctrl…") at some text sizes.
    int hintWidth = digit_ ? int(std::ceil(QFontMetricsF(hintFont()).horizontalAdvance(hintText()))) : 0;
    // The label is read whole before the hint: large text in the rail's width leaves the hint out.
    const int labelWidth = int(std::ceil(QFontMetricsF(labelFont(true)).horizontalAdvance(text())));
    if (labelWidth + hintWidth + 6 > inner.width() - kIcon - kGap) hintWidth = 0;
    const QRect icon(inner.left(), inner.center().y() - kIcon / 2, kIcon, kIcon);
    const QRect hint(inner.right() - hintWidth + 1, inner.top(), hintWidth, inner.height());
    const QRect room = inner.adjusted(kIcon + kGap, 0, hintWidth > 0 ? -(hintWidth + 6) : 0, 0);
    Geometry g;
    g.icon = QStyle::visualRect(dir, inner, icon);
    g.hint = hintWidth > 0 ? QStyle::visualRect(dir, inner, hint) : QRect();
    g.labelRoom = QStyle::visualRect(dir, inner, room);
    g.label = leadingText(labelFont(selected_), g.labelRoom, text(), dir).rect;
    return g;
}

QString NavItem::hintText() const { return digit_ ? QStringLiteral("Ctrl+") + QString::number(*digit_) : QString(); }

void NavItem::paintEvent(QPaintEvent*) {
    const AppColorTokens& t = DvTheme::tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (selected_) p.fillPath(shape, t.primarySoft);
    else if (underMouse()) p.fillPath(shape, t.background);

    const Qt::LayoutDirection dir = layoutDirection();
    if (selected_) {
        const qreal x = dir == Qt::RightToLeft ? box.right() - 3 : box.left();
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, box.top() + 7, 3, box.height() - 14), 2, 2);
        p.fillPath(bar, t.accent);
    }
    const Geometry g = geometry();
    p.drawPixmap(g.icon, dvIconPixmap(icon_, selected_ ? t.primary : t.textMuted, kIcon, devicePixelRatioF()));
    if (!g.hint.isEmpty()) {
        p.setFont(hintFont());
        p.setPen(t.textSubtle);
        // The hint is Latin text and always reads left to right.
        drawLeadingText(p, g.hint, hintText(), Qt::LeftToRight);
    }
    p.setFont(labelFont(selected_));
    p.setPen(selected_ ? onPrimarySoft(t) : t.textMuted);
    drawLeadingText(p, g.labelRoom, text(), dir);
}

}  // namespace dv
