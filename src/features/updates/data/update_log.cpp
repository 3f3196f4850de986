/*
 * Defines the "updates" logging category that the header declares for its users.
 */
#include "features/updates/data/update_log.h"

Q_LOGGING_CATEGORY(lcUpdates, "updates")
