#include "ui/components/dv_figure_card.h"

#include "ui/components/elided_label.h"
#include "ui/components/trend_label.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {
namespace {

DvTextStyle figureStyle(bool compact) { return compact ? DvTextStyle::TitleMedium : DvTextStyle::TitleLarge; }
QMargins insets(bool compact) { return compact ? QMargins(12, 8, 12, 8) : QMargins(16, 12, 16, 12); }
int lineGap(bool compact) { return compact ? 2 : 4; }

}  // namespace

void setTone(QLabel* label, const QString& tone) {
    if (label->property("dvTone").toString() == tone) return;
    label->setProperty("dvTone", tone);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

FigureCard::FigureCard(const QString& label, QWidget* parent)
    : QFrame(parent), caption_(new QLabel(label)), figure_(new QLabel), detail_(new TrendLabel) {
    const TextStyleSpec& title = textStyleSpec(figureStyle(false));
    name_ = new ElidedLabel({}, title.size, &AppColorTokens::textPrimary);
    name_->setWeight(title.weight);
    name_->hide();
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(insets(false));
    column->setSpacing(lineGap(false));
    setTextStyle(caption_, DvTextStyle::BodySmall);
    caption_->setProperty("dvTone", QStringLiteral("muted"));
    setTextStyle(figure_, figureStyle(false));
    setTextStyle(detail_, DvTextStyle::BodySmall);
    detail_->setProperty("dvTone", QStringLiteral("subtle"));
    detail_->hide();
    column->addWidget(caption_);
    column->addWidget(figure_);
    column->addWidget(name_);
    column->addWidget(detail_);
    column->addStretch(1);  // cards of a row share a height: captions and figures line up at the top
}

void FigureCard::setFigure(const QString& text, const QString& tone) {
    figure_->setText(text);
    setTone(figure_, tone);
    name_->hide();
    figure_->show();
}

void FigureCard::setName(const QString& text) {
    name_->setText(text);
    figure_->clear();
    figure_->hide();
    name_->show();
}

void FigureCard::setDetail(const QString& text, const QString& tone) { setChange(TrendCaption{text, Trend::None}, tone); }

void FigureCard::setChange(const TrendCaption& change, const QString& tone) {
    detail_->setCaption(change);
    detail_->setVisible(!change.text.isEmpty());
    setTone(detail_, tone.isEmpty() ? QStringLiteral("subtle") : tone);
}

void FigureCard::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    caption_->setWordWrap(compact);
    detail_->setWordWrap(compact);
    layout()->setContentsMargins(insets(compact));
    layout()->setSpacing(lineGap(compact));
    setTextStyle(figure_, figureStyle(compact));
    const TextStyleSpec& figure = textStyleSpec(figureStyle(compact));
    name_->setSize(figure.size);
    name_->setWeight(figure.weight);
}

namespace {

// A label's plain text laid out as the label lays it out: its font's bounding
// box on one line, or wrapped at `room` (the label's own width).
QSize labelText(const QLabel& label, int room, bool wrap) {
    label.ensurePolished();
    const QMargins m = label.contentsMargins();
    const int edge = 2 * label.margin();
    const int flags = Qt::AlignLeft | (wrap ? Qt::TextWordWrap : 0);
    const QSize text = label.fontMetrics().boundingRect(0, 0, wrap ? std::max(1, room - edge - m.left() - m.right()) : 2000, 2000, flags, label.text()).size();
    return text + QSize(edge + m.left() + m.right(), edge + m.top() + m.bottom());
}

// The narrowest a wrapped label keeps its text to two lines.
int twoLineWidth(const QLabel& label) {
    const QSize oneLine = labelText(label, 0, false);
    const int twoLines = oneLine.height() + label.fontMetrics().lineSpacing();
    int lo = 1, hi = oneLine.width();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (labelText(label, mid, true).height() <= twoLines) hi = mid;
        else lo = mid + 1;
    }
    return std::max(hi, labelText(label, hi, true).width());
}

}  // namespace

QSize FigureCard::leastSize(bool compact) const {
    // The figure is measured in the font of that size, as its label measures
    // itself (a pixel to spare for rounding), and a name given in its place is
    // a line of that font that gives way to any width. Compact, the caption and
    // the detail take a second line before the card is wider than its figure.
    const auto least = [compact](const QLabel& label) { return compact ? twoLineWidth(label) : labelText(label, 0, false).width(); };
    int width = least(*caption_);
    if (!figure_->isHidden()) width = std::max(width, figureSize(compact).width());
    if (!detail_->isHidden()) width = std::max(width, least(*detail_));
    const QMargins around = insets(compact) + contentsMargins();
    width += around.left() + around.right();
    return {width, leastHeight(width, compact)};
}

int FigureCard::leastHeight(int width, bool compact) const {
    const QMargins around = insets(compact) + contentsMargins();
    const int room = width - around.left() - around.right();
    int height = labelText(*caption_, room, compact).height();
    if (!figure_->isHidden()) height += lineGap(compact) + figureSize(compact).height();
    if (!name_->isHidden()) height += lineGap(compact) + QFontMetrics(DvTheme::font(figureStyle(compact))).height();
    if (!detail_->isHidden()) height += lineGap(compact) + labelText(*detail_, room, compact).height();
    return height + around.top() + around.bottom();
}

QSize FigureCard::figureSize(bool compact) const {
    const QFontMetrics big(DvTheme::font(figureStyle(compact)));
    return big.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, figure_->text()).size() + QSize(2, 0);
}

}  // namespace dv
