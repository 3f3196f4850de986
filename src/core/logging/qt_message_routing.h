#pragma once

#include <QtGlobal>

namespace dv {

class LogRoot;

// Sends Qt's own messages (qWarning, qCWarning(lcDb) from a database job or
// the opening, the toolkit's warnings) through `root`, so they reach its sinks
// (the log file in a run) with its threshold and secret masking. The area is
// the category without its "dv." prefix ("db"), or "qt" for Qt's own.
// Returns the handler it replaced.
QtMessageHandler routeQtMessages(LogRoot& root);

}  // namespace dv
