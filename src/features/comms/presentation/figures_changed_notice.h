#pragma once

#include "features/comms/data/queue_draft.h"

#include <QString>

namespace dv {

// What a draft's user text no longer agrees with, in the interface language:
// "The amount owed is now 2,000.00 SAR", or "The figures have changed" when
// the amount is not what changed; empty when its figures are as they were.
QString figuresChangedNotice(const QueueDraft& draft);

// The action that puts the current text in place of the user's, and its tooltip saying so.
QString useCurrentTextLabel();
QString useCurrentTextTip();

}  // namespace dv
