#pragma once

#include "core/db/app_database.h"

#include <QString>

#include <memory>
#include <vector>

namespace dv {

class Clock;

// The run's database as the application opens it: the generated tables, the
// schema creation with its seed, the version steps from older files and
// foreign keys enforced on every connection.
// `language`: the interface language a new file's generated names are written in.
AppDatabaseConfig appDatabaseConfig(QString path, std::shared_ptr<const SecretBytes> key,
                                    std::shared_ptr<const Clock> clock, const QString& language = QStringLiteral("ar"));

// The same for tools and tests that hold the key as text: it goes straight
// into guarded memory.
AppDatabaseConfig appDatabaseConfig(QString path, const QString& keyText, std::shared_ptr<const Clock> clock);

// The indexes every opening makes when missing ("CREATE INDEX IF NOT EXISTS"),
// of the current schema; a restore makes them on the file it stages.
const std::vector<QString>& performanceIndexStatements();

}  // namespace dv
