#include "features/dashboard/presentation/kpi_card.h"

#include "ui/components/dv_flow_layout.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {

namespace {
constexpr int kPadding = 16;

// A line shown at its own width that asks for none: the card, not the text, sets the room.
class LineLabel final : public QLabel {
public:
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};
}  // namespace

// The card asks for the room of its figure whole; the label and the caption
// wrap and the suffix goes under the figure when the line is short. A row of
// cards (FigureCardLayout) wraps before a card is narrower than its figure.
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
    connect(&DvTheme::instance(), &DvTheme::changed, this, &KpiCard::recolour);  // its tones in the new theme
}

void KpiCard::show(const QString& value, const QString& suffix, Role valueRole, const TrendCaption& caption,
                   Role captionRole) {
    value_->setText(value);
    suffix_->setText(suffix);
    suffix_->setVisible(!suffix.isEmpty());
    caption_->setCaption(caption);
    valueRole_ = valueRole;
    captionRole_ = captionRole;
    recolour();
    updateGeometry();  // the figure's width is the card's least
}

QSize KpiCard::minimumSizeHint() const {
    const QSize least = QFrame::minimumSizeHint();
    const int figure = QFontMetrics(value_->font()).horizontalAdvance(value_->text()) + 1;
    return {std::max(least.width(), figure + 2 * kPadding), least.height()};
}

void KpiCard::recolour() {
    const AppColorTokens& t = DvTheme::tokens();
    value_->setStyleSheet(QStringLiteral("color: %1;").arg((t.*valueRole_).name()));
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg((t.*captionRole_).name()));
}

void KpiCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && action_) action_();
    QFrame::mouseReleaseEvent(e);
}

void KpiCard::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace dv
