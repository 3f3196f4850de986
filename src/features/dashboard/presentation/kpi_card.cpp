#include "features/dashboard/presentation/kpi_card.h"

#include "ui/components/dv_flow_layout.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace dv {

namespace {
constexpr int kPadding = 16;
constexpr qreal kSmallestFigure = 0.5;  // of the headline size: a long amount shrinks this far before it is cut

// A line shown at its own width that asks for none: the card, not the text, sets the room.
class LineLabel final : public QLabel {
public:
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};
}  // namespace

// Nothing in the card holds it wider than its share of the row: the label and
// the caption wrap, the figure shrinks to its room and its suffix goes under
// it when the line is short, so a text that grows (the overdue figure at
// midnight) never makes the page scroll sideways.
KpiCard::KpiCard(const QString& label, std::function<void()> action, QWidget* parent)
    : QFrame(parent), action_(std::move(action)), value_(new LineLabel), suffix_(new LineLabel), caption_(new TrendLabel) {
    setProperty("dvCard", true);
    setCursor(Qt::PointingHandCursor);
    auto* title = new QLabel(label);
    title->setWordWrap(true);
    setTextStyle(title, DvTextStyle::BodySmall);
    title->setProperty("dvTone", QStringLiteral("muted"));
    setTextStyle(value_, DvTextStyle::HeadlineMedium);
    setTextStyle(suffix_, DvTextStyle::BodySmall);
    suffix_->setProperty("dvTone", QStringLiteral("subtle"));
    setTextStyle(caption_, DvTextStyle::BodySmall);
    caption_->setWordWrap(true);
    auto* line = new QWidget;
    auto* flow = new DvFlowLayout(6, line);
    flow->addWidget(value_);
    flow->addWidget(suffix_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, 14, kPadding, 14);
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(line);
    column->addWidget(caption_);
}

void KpiCard::show(const QString& value, const QString& suffix, Role valueRole, const TrendCaption& caption,
                   Role captionRole) {
    value_->setText(value);
    suffix_->setText(suffix);
    suffix_->setVisible(!suffix.isEmpty());
    caption_->setCaption(caption);
    valueRole_ = valueRole;
    captionRole_ = captionRole;
    fitValue();
    recolour();
}

// The figure's size: the headline's, or smaller until it fits the card's width.
void KpiCard::fitValue() {
    const TextStyleSpec& spec = textStyleSpec(DvTextStyle::HeadlineMedium);
    const qreal full = spec.size * DvTheme::textScale();
    const int room = width() - 2 * kPadding;
    qreal px = full;
    QFont font = dvFont(spec.size, spec.weight, DvTheme::textScale());
    while (px > full * kSmallestFigure && QFontMetrics(font).horizontalAdvance(value_->text()) > room) {
        px -= 1;
        font.setPixelSize(qRound(px));
    }
    const int shown = px < full ? qRound(px) : 0;
    if (shown == valuePx_) return;
    valuePx_ = shown;
    recolour();
}

void KpiCard::recolour() {
    const AppColorTokens& t = DvTheme::tokens();
    QString valueStyle = QStringLiteral("color: %1;").arg((t.*valueRole_).name());
    if (valuePx_ > 0) valueStyle += QStringLiteral(" font-size: %1px;").arg(valuePx_);
    value_->setStyleSheet(valueStyle);
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg((t.*captionRole_).name()));
}

void KpiCard::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    fitValue();
}

void KpiCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && action_) action_();
    QFrame::mouseReleaseEvent(e);
}

void KpiCard::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        valuePx_ = -1;  // the text scale may have changed: fit again
        fitValue();
    }
}

}  // namespace dv
