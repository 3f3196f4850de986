#pragma once

#include "ui/tokens/app_tokens.h"

namespace dv {

// Text on `primarySoft` (a chosen segment, card, chip or rail entry): `primary`
// where it reads there at 4.5:1; the dark pair falls short (4.4:1), so there it
// is `textPrimary`, the choice still told by the tinted fill and the `primary`
// border and icon.
QColor onPrimarySoft(const AppColorTokens& t);

}  // namespace dv
