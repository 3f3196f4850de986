#pragma once

#include "ui/brand/brand_image.h"

namespace dv {

// The brand logo at a given height; its width follows the picture's proportions.
class DalvorLogo final : public BrandImage {
    Q_OBJECT
public:
    explicit DalvorLogo(int height, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int height_;
};

}  // namespace dv
