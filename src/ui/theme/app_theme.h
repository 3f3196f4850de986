#pragma once

#include "ui/tokens/app_tokens.h"

#include <QPalette>
#include <QString>

namespace dv {

// One complete theme for a brightness: its tokens, the palette built from them
// and the one style sheet every widget is drawn with.
struct AppTheme {
    Brightness brightness = Brightness::Light;
    AppColorTokens tokens;

    QPalette palette() const;
    // The style sheet with every text size multiplied by `textScale`.
    QString styleSheet(qreal textScale) const;

    bool operator==(const AppTheme&) const = default;
};

AppTheme buildAppTheme(Brightness brightness);

}  // namespace dv
