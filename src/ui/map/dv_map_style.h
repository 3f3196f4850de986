#pragma once

#include "ui/tokens/app_tokens.h"

#include <QColor>

namespace dv {

// Every colour and size the map paints, in one place. The colours are design
// tokens; fromTokens() picks them from a token set.
struct DvMapStyle {
    QColor background;  // seen where no tile is drawn yet
    QColor surface;     // attribution box fill (before its opacity)
    QColor textMuted;   // attribution text
    QColor success;     // the location pin

    double pinSize = 36.0;
    QColor pinShadow{0, 0, 0, 115};  // black at 45 %
    double pinShadowBlur = 4.0;

    double attributionOpacity = 0.85;
    double attributionFontPx = 10.0;
    double attributionPadX = 6.0;
    double attributionPadY = 2.0;
    double attributionRadius = 4.0;
    double attributionInset = 4.0;  // from the end edge and from the bottom

    static DvMapStyle fromTokens(const AppColorTokens& tokens) {
        DvMapStyle style;
        style.background = tokens.background;
        style.surface = tokens.surface;
        style.textMuted = tokens.textMuted;
        style.success = tokens.success;
        return style;
    }
};

}  // namespace dv
