#pragma once

#include "features/notifications/domain/notification_texts.h"
#include "l10n/app_localizations.h"

namespace dv {

// The notification texts and the currency word in the catalogue's language.
// The builders keep their own catalogue, so they may run on any thread after
// the caller's is gone.
NotificationTexts textsFrom(const AppLocalizations& catalogue);

}  // namespace dv
