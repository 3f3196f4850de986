#pragma once

#include "features/notifications/domain/notification_texts.h"
#include "l10n/app_localizations.h"

#include <vector>

namespace dv {

// The notification texts and the currency word in the catalogue's language.
// The builders keep their own catalogue, so they may run on any thread after
// the caller's is gone.
NotificationTexts textsFrom(const AppLocalizations& catalogue);
// textsFrom of every language the interface speaks.
std::vector<NotificationTexts> textsOfEveryLanguage();

}  // namespace dv
