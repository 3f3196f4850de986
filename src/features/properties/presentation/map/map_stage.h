#pragma once

#include <QWidget>

#include <functional>

namespace dv {

// The area of a map with widgets laid over it: onResize places them.
class MapStage final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (onResize) onResize();
    }
};

}  // namespace dv
