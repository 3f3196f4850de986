#pragma once

#include <QLoggingCategory>

// The one logging category of updating; switch it here when the app logger lands.
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
