#pragma once

#include "ui/tokens/app_tokens.h"

#include <QColor>

#include <optional>

namespace dv {

// Snack bars: in the light theme the inverse of the page (a dark bar with
// light text); in the dark theme a raised dark surface with an outline, so a
// bar never flashes white over a dark window.
struct SnackBarColours {
    QColor fill;
    QColor text;
    std::optional<QColor> outline;
};
SnackBarColours snackBarColours(Brightness brightness, const AppColorTokens& tokens);

}  // namespace dv
