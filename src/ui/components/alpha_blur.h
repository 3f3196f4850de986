#pragma once

#include <QImage>

namespace dv {

// Three box passes of `radius` over the alpha channel: close to a Gaussian
// blur. Per pixel: for small images (a pin, a shadow's corner).
void blurAlpha(QImage& image, int radius);

}  // namespace dv
