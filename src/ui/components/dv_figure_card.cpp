#include "ui/components/dv_figure_card.h"

#include "ui/theme/text_styles.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace dv {

FigureCard::FigureCard(const QString& label, QWidget* parent) : QFrame(parent), figure_(new QLabel), detail_(new QLabel) {
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    auto* caption = new QLabel(label);
    setTextStyle(caption, DvTextStyle::BodySmall);
    caption->setProperty("dvTone", QStringLiteral("muted"));
    setTextStyle(figure_, DvTextStyle::TitleLarge);
    setTextStyle(detail_, DvTextStyle::BodySmall);
    detail_->setProperty("dvTone", QStringLiteral("subtle"));
    detail_->hide();
    column->addWidget(caption);
    column->addWidget(figure_);
    column->addWidget(detail_);
}

void FigureCard::setFigure(const QString& text, const QString& tone) {
    figure_->setText(text);
    figure_->setProperty("dvTone", tone);
    figure_->style()->unpolish(figure_);
    figure_->style()->polish(figure_);
}

void FigureCard::setDetail(const QString& text) {
    detail_->setText(text);
    detail_->setVisible(!text.isEmpty());
}

}  // namespace dv
