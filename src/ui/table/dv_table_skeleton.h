#pragma once

#include <QFrame>

namespace dv {

// A list table's place while its first rows load: one wide bar, then rows of
// three grey bars, nothing moving (DvLiveTable::setLoadingView).
class DvTableSkeleton final : public QFrame {
public:
    explicit DvTableSkeleton(QWidget* parent = nullptr);

    static constexpr int kLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dv
