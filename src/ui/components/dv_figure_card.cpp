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
    layout()->setContentsMargins(insets(compact));
    layout()->setSpacing(lineGap(compact));
    setTextStyle(figure_, figureStyle(compact));
    const TextStyleSpec& figure = textStyleSpec(figureStyle(compact));
    name_->setSize(figure.size);
    name_->setWeight(figure.weight);
}

QSize FigureCard::leastSize(bool compact) const {
    // The figure is measured in the font of that size, as its label measures
    // itself (a pixel to spare for rounding), and a name given in its place is
    // a line of that font that gives way to any width; the caption and the
    // detail keep their size.
    const QFontMetrics big(DvTheme::font(figureStyle(compact)));
    const QSize figure = figure_->isHidden() ? QSize() : big.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, figure_->text()).size() + QSize(2, 0);
    const QSize name = name_->isHidden() ? QSize() : QSize(0, big.height());
    int width = caption_->minimumSizeHint().width();
    int height = caption_->minimumSizeHint().height();
    for (const QSize line : {figure, name, detail_->isHidden() ? QSize() : detail_->minimumSizeHint()})
        if (line.isValid()) {
            width = std::max(width, line.width());
            height += lineGap(compact) + line.height();
        }
    const QMargins around = insets(compact) + contentsMargins();
    return QSize(width, height).grownBy(around);
}

}  // namespace dv
