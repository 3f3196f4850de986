#pragma once

#include "ui/tokens/app_tokens.h"

#include <QColor>

namespace dv {

// The three design-token colours the update banner draws with.
struct UpdateBannerColors {
    QColor primary;    // the strip
    QColor onPrimary;  // its texts and icons
    QColor accent;     // the "update now" button

    static UpdateBannerColors fromTokens(const AppColorTokens& t) { return {t.primary, t.onPrimary, t.accent}; }
    static UpdateBannerColors light() { return fromTokens(AppColorTokens::light()); }
    static UpdateBannerColors dark() { return fromTokens(AppColorTokens::dark()); }

    bool operator==(const UpdateBannerColors&) const = default;
};

}  // namespace dv
