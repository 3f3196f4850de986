#pragma once

#include <QFrame>
#include <QList>

namespace dv {

// A table's place while its first rows load: a card with a title bar and
// eight lines of grey bars of the given widths, 40 px apart, drawn from the
// reading side.
class DvTableSkeleton : public QFrame {
public:
    DvTableSkeleton(QList<int> barWidths, qreal radius, QWidget* parent = nullptr);

    static constexpr int kLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> widths_;
    qreal radius_;
};

}  // namespace dv
