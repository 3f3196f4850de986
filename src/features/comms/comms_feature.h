#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides CommsServices (store, draft engine and loop), the UrlLauncher of
// the desktop and MessageComposer (the send dialog); joins MessagesScreen at
// "/messages".
void registerCommsFeature(const FeatureRegistration& r);

// The automatic reminders card for the settings screen's Communication tab.
QWidget* makeCommsRulesCard(FeatureServices& services);

}  // namespace dv
