#include "ui/components/figure_card_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace dv {

FigureCardGrid::FigureCardGrid(int spacing, QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)), spacing_(spacing) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(spacing);
    // The widget's least width is one card's, not the row's: the cards wrap before the page scrolls.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
}

void FigureCardGrid::addCard(QWidget* card) {
    cards_ << card;
    columns_ = 0;
    arrange(columnsFor(width() > 0 ? width() : sizeHint().width()));
}

int FigureCardGrid::widestCard() const {
    int widest = 0;
    for (const QWidget* card : cards_) widest = std::max(widest, card->minimumSizeHint().width());
    return widest;
}

int FigureCardGrid::columnsFor(int width) const {
    const int count = int(cards_.size());
    const int card = widestCard();
    for (int rows = 1; rows <= count; ++rows) {
        const int columns = (count + rows - 1) / rows;
        if (columns * card + (columns - 1) * spacing_ <= width) return columns;
    }
    return 1;
}

void FigureCardGrid::arrange(int columns) {
    if (columns == columns_ || cards_.isEmpty()) return;
    for (QWidget* card : std::as_const(cards_)) grid_->removeWidget(card);
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, 0);
    for (int i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
    columns_ = columns;
    updateGeometry();
}

int FigureCardGrid::heightForWidth(int width) const {
    const int count = int(cards_.size());
    if (count == 0) return 0;
    int tallest = 0;
    for (const QWidget* card : cards_) tallest = std::max(tallest, card->sizeHint().height());
    const int columns = columnsFor(width);
    const int rows = (count + columns - 1) / columns;
    return rows * tallest + (rows - 1) * spacing_;
}

QSize FigureCardGrid::sizeHint() const {
    const int count = int(cards_.size());
    const int width = count * widestCard() + std::max(0, count - 1) * spacing_;
    return {width, heightForWidth(width)};
}

QSize FigureCardGrid::minimumSizeHint() const { return {widestCard(), heightForWidth(widestCard())}; }

void FigureCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(columnsFor(event->size().width()));
}

}  // namespace dv
