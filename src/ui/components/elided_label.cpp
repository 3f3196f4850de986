#include "ui/components/elided_label.h"

#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QtMath>

namespace dv {

ElidedLabel::ElidedLabel(const QString& text, qreal px, Role role, QWidget* parent)
    : QWidget(parent), text_(text), px_(px), role_(role) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(text);
}

void ElidedLabel::setText(const QString& text) {
    text_ = text;
    setToolTip(text);
    updateGeometry();
    update();
}

void ElidedLabel::setStruckThrough(bool on) {
    struck_ = on;
    update();
}

void ElidedLabel::setWeight(int weight) {
    weight_ = weight;
    updateGeometry();
    update();
}

void ElidedLabel::setCodeFace(bool on) {
    code_ = on;
    updateGeometry();
    update();
}

QFont ElidedLabel::paintFont() const {
    QFont f = code_ ? dvCodeFont(px_, weight_) : DvTheme::font(px_, weight_);
    f.setStrikeOut(struck_);
    return f;
}

QSize ElidedLabel::sizeHint() const {
    // Rounded up: a hint cut to whole pixels would elide its own text.
    const QFontMetricsF m(paintFont());
    return {qCeil(m.horizontalAdvance(text_)) + 1, qCeil(m.height())};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QFontMetrics(paintFont()).height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(paintFont());
    p.setPen(DvTheme::tokens().*role_);
    const QString shown = p.fontMetrics().elidedText(text_, Qt::ElideRight, width());
    p.setLayoutDirection(layoutDirection());  // AlignLeft is the start edge in either direction
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

ElidedLabel* elidedTitle(const QString& text, DvTextStyle style) {
    const TextStyleSpec& spec = textStyleSpec(style);
    auto* title = new ElidedLabel(text, spec.size, &AppColorTokens::textPrimary);
    title->setWeight(spec.weight);
    return title;
}

}  // namespace dv
