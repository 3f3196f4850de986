#pragma once

#include <QLayout>
#include <QList>

namespace dv {

// Items in reading order along rows that wrap, `spacing` apart both ways;
// follows the layout direction. With even columns every item takes the widest
// one's width, so the rows' items stand in columns (label-over-value facts).
class DvFlowLayout final : public QLayout {
public:
    explicit DvFlowLayout(int spacing, QWidget* parent = nullptr);
    ~DvFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;
    void setEvenColumns(bool on) { even_ = on; invalidate(); }

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
    bool even_ = false;
};

}  // namespace dv
