#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

namespace dv {

// Figure cards side by side in one row while each has the room its texts need,
// else in balanced rows (six as three and three, then two and two…), every card
// of a row as wide as the others and as tall as the tallest of its row: a
// figure never cut, a page never wider than its window. The height it asks for
// a width is the one its rows take there, so a box or scroll area holding it
// never squeezes a card (a grid layout under a widget's own heightForWidth is
// asked by its parent layout, which bypasses the widget).
class FigureCardLayout final : public QLayout {
public:
    explicit FigureCardLayout(int spacing = 12, QWidget* parent = nullptr);
    ~FigureCardLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The columns the cards take in `width` (inside the margins).
    int columnsFor(int width) const;

    // Its figure cards compact (FigureCard::setCompact) or at their full size;
    // the height its rows would take at `width` either way, without switching.
    void setCompact(bool compact);
    bool compact() const { return compact_; }
    int heightForWidthAt(int width, bool compact) const;

private:
    QList<QLayoutItem*> shown() const;
    int widestCard(bool compact) const;
    int columnsFor(int width, bool compact) const;
    int rowsHeight(int columns, int cell, bool compact) const;
    int cellWidth(int width, int columns) const;

    QList<QLayoutItem*> items_;
    bool compact_ = false;
};

// A widget holding a FigureCardLayout.
class FigureCardGrid final : public QWidget {
    Q_OBJECT
public:
    explicit FigureCardGrid(int spacing = 12, QWidget* parent = nullptr);
    void addCard(QWidget* card);
    FigureCardLayout* cards() const { return layout_; }

private:
    FigureCardLayout* layout_;
};

}  // namespace dv
