#pragma once

#include "ui/brand/brand_image.h"

namespace dv {

// The brand mark, scaled to fit a square of `size` and centred.
class DalvorMark final : public BrandImage {
    Q_OBJECT
public:
    explicit DalvorMark(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int size_;
};

}  // namespace dv
