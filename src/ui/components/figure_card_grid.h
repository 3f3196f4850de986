#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace dv {

// Figure cards side by side in one row while each has the room its texts need,
// else in balanced rows (six as three and three, then two and two…), every card
// of a row as wide as the others: a figure never cut, a page never wider than its window.
class FigureCardGrid final : public QWidget {
    Q_OBJECT
public:
    explicit FigureCardGrid(int spacing = 12, QWidget* parent = nullptr);
    void addCard(QWidget* card);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    int widestCard() const;
    void arrange(int columns);

    QGridLayout* grid_;
    QList<QWidget*> cards_;
    int spacing_;
    int columns_ = 0;
};

}  // namespace dv
