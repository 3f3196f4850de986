#pragma once

#include <QColor>

namespace dv {

// The three design-token colours the update banner draws with; the frame passes
// the current theme's values.
struct UpdateBannerColors {
    QColor primary;    // the strip
    QColor onPrimary;  // its texts and icons
    QColor accent;     // the "update now" button

    static UpdateBannerColors light() { return {QColor(0x22, 0x30, 0x49), QColor(0xFF, 0xFF, 0xFF), QColor(0xC5, 0xA0, 0x6F)}; }
    static UpdateBannerColors dark() { return {QColor(0x7E, 0x90, 0xB4), QColor(0x14, 0x1B, 0x29), QColor(0xD8, 0xB8, 0x76)}; }
};

}  // namespace dv
