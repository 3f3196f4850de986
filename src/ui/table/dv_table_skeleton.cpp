#include "ui/table/dv_table_skeleton.h"

#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QPainter>

namespace dv {

namespace {
constexpr int kBar = 12;
constexpr int kPadding = 16;
}  // namespace

DvTableSkeleton::DvTableSkeleton(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tableSkeleton"));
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
        const int left = rtl ? width() - x - w : x;
        painter.drawRoundedRect(QRect(left, y, w, kBar), kBar / 2.0, kBar / 2.0);
    };
    int y = kPadding;
    bar(kPadding, y, 200);
    y += kBar + 18;
    for (int line = 0; line < kLines; ++line) {
        int x = kPadding;
        for (const int w : {140, 90, 70}) {
            bar(x, y, w);
            x += w + 40;
        }
        y += kBar + 16;
    }
}

}  // namespace dv
