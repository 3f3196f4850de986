#pragma once

#include <QColor>

namespace dv {

// Every colour and size the map paints, in one place so the theme can supply them.
struct DvMapStyle {
    QColor background{0xEE, 0xF1, 0xF4};  // seen where no tile is drawn yet
    QColor surface{0xFF, 0xFF, 0xFF};     // attribution box fill (before its opacity)
    QColor textMuted{0x6B, 0x72, 0x80};   // attribution text
    QColor success{0x16, 0xA3, 0x4A};     // the location pin

    double pinSize = 36.0;
    QColor pinShadow{0, 0, 0, 115};  // black at 45 %
    double pinShadowBlur = 4.0;

    double attributionOpacity = 0.85;
    double attributionFontPx = 10.0;
    double attributionPadX = 6.0;
    double attributionPadY = 2.0;
    double attributionRadius = 4.0;
    double attributionInset = 4.0;  // from the end edge and from the bottom
};

}  // namespace dv
