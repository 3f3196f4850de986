#pragma once

#include <QFrame>

namespace dv {

// The colours of the markers: one line per state but "no units".
class MapLegend final : public QFrame {
    Q_OBJECT
public:
    explicit MapLegend(QWidget* parent = nullptr);
};

// A dot of a state's colour (10 pixels in the legend, 12 with a white ring in the card).
class StateDot final : public QWidget {
    Q_OBJECT
public:
    StateDot(int state, int size, bool ringed, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int state_;
    int size_;
    bool ringed_;
};

}  // namespace dv
