#pragma once

#include <QString>

namespace dv {

struct QueueDraft;

// What a draft says of itself when the user edited its text and its figures
// have changed since: the amount owed now, or that the figures changed when
// the change is not one amount. Empty when the figures are as written.
QString figuresChangedNotice(const QueueDraft& draft);

}  // namespace dv
