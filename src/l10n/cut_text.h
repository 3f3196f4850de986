#pragma once

#include <QString>

namespace dv {

// A cut text as it is drawn: each "…" bound to the run it cuts by a mark of that
// run's direction. A bare "…" takes the line's direction, so after an Arabic name
// in an English line it lands at the name's start, away from its cut end. A space
// the cut left before a "…" is dropped. For painting only: tooltips and accessible
// texts keep the plain text.
QString ellipsisInItsRun(const QString& shown);

}  // namespace dv
