#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace dv {

// The theme's text styles. Widgets carry one through the "dvText" property (see
// setTextStyle) so the one style sheet sizes them; painters ask DvTheme::font.
enum class DvTextStyle {
    HeadlineMedium, TitleLarge, TitleMedium, BodyMedium, LabelLarge, BodySmall,
    Hint,  // 10.5 in textSubtle: shortcut hints, the rail's city line
};

struct TextStyleSpec {
    qreal size;         // logical pixels at text scale 1
    int weight;         // CSS weight
    qreal lineHeight;   // multiple of the size
    enum Tone { Primary, Muted, Subtle } tone;
    const char* name;   // value of the "dvText" property
};

const TextStyleSpec& textStyleSpec(DvTextStyle style);

inline constexpr const char* kFontFamily = "IBM Plex Sans Arabic";

// A font of the application's family at `px` logical pixels times `scale`.
QFont dvFont(qreal px, int weight = 400, qreal scale = 1.0);

// Marks a widget with a text style; the style sheet does the rest.
void setTextStyle(QWidget* w, DvTextStyle style);

}  // namespace dv
