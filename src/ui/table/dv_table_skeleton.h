#pragma once

#include <QFrame>

namespace dv {

// A list's place while its first rows load: a card of one wide bar over
// eight lines of three bars, in the divider colour; it does not move.
class DvTableSkeleton final : public QFrame {
public:
    explicit DvTableSkeleton(QWidget* parent = nullptr);

    static constexpr int kLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dv
