#pragma once

#include <QFrame>

namespace dv {

// A list table's place while its first rows load: a card of one wide bar over
// eight lines of three grey bars (DvLiveTable::setLoadingView).
class DvTableSkeleton final : public QFrame {
public:
    explicit DvTableSkeleton(QWidget* parent = nullptr);

    static constexpr int kLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dv
