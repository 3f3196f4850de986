#pragma once

#include "ui/icons/dv_icons.h"
#include "ui/tokens/app_tokens.h"

#include <QIcon>

namespace dv {

// The icon of a button, an action or a field: drawn in the theme's `tone` of the
// moment each time it is painted, so it follows a change of theme as the text
// beside it does (a disabled one in `textSubtle`, as the sheet draws a disabled
// label). On a filled button the tone is `onPrimary`, the label's colour.
QIcon dvIcon(DvIcon icon, QColor AppColorTokens::*tone, int size);

}  // namespace dv
