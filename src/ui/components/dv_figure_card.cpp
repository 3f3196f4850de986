#include "ui/components/dv_figure_card.h"

#include "ui/components/elided_label.h"
#include "ui/components/trend_label.h"
#include "ui/theme/text_styles.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace dv {

void setTone(QLabel* label, const QString& tone) {
    if (label->property("dvTone").toString() == tone) return;
    label->setProperty("dvTone", tone);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

FigureCard::FigureCard(const QString& label, QWidget* parent)
    : QFrame(parent), caption_(new QLabel(label)), figure_(new QLabel), detail_(new TrendLabel) {
    const TextStyleSpec& title = textStyleSpec(DvTextStyle::TitleLarge);
    name_ = new ElidedLabel({}, title.size, &AppColorTokens::textPrimary);
    name_->setWeight(title.weight);
    name_->hide();
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    setTextStyle(caption_, DvTextStyle::BodySmall);
    caption_->setProperty("dvTone", QStringLiteral("muted"));
    setTextStyle(figure_, DvTextStyle::TitleLarge);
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

}  // namespace dv
