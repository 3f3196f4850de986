/*
 * Paints fixed placeholder bars straight from the widths given at construction, with no child
 * widgets; the constructor reserves the height that paintEvent then fills using the same
 * constants.
 */
#include "ui/table/dv_table_skeleton.h"

#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QPainter>

namespace dv {

namespace {
constexpr int kBar = 12;
constexpr int kPadding = 16;
}  // namespace

DvTableSkeleton::DvTableSkeleton(QList<int> barWidths, qreal radius, QWidget* parent)
    : QFrame(parent), widths_(std::move(barWidths)), radius_(radius) {
    // Must match the steps in paintEvent: 32 + 12 + 18 + 8 * 28 = 286, which leaves 32 px under
    // the last bar.
    setMinimumHeight(kPadding * 2 + kBar + 18 + kLines * (kBar + 16));
}

void DvTableSkeleton::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DvTheme::tokens().divider);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Bars start on the reading side.
    auto bar = [&](int x, int y, int w) {
        // Mirrors x by hand, since painter coordinates ignore layout direction: in a 600 px
        // widget, x 16 and w 200 give left 384.
        const int left = rtl ? width() - x - w : x;
        painter.drawRoundedRect(QRect(left, y, w, kBar), radius_, radius_);
    };
    int y = kPadding;
    bar(kPadding, y, 200);
    y += kBar + 18;
    for (int line = 0; line < kLines; ++line) {
        int x = kPadding;
        for (const int w : std::as_const(widths_)) {
            bar(x, y, w);
            x += w + 40;
        }
        y += kBar + 16;
    }
}

}  // namespace dv
