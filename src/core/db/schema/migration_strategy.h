#pragma once

#include <QStringList>

namespace dv {

class Clock;
class MigrationExecutor;

// Brings a database file to the current schema version when it is opened.
// Unlike a statement-by-statement migration, creation and every version step
// run in a transaction of their own together with their version write, so an
// interrupted open leaves the file at its last whole version, readable and
// ready for the next attempt.
class MigrationStrategy {
public:
    // `schemaEntities`: the CREATE statements of a new file in creation order
    // (tables, then the index). `language`: the interface language a new
    // file's generated names are written in ("ar" or "en").
    MigrationStrategy(const Clock& clock, QStringList schemaEntities, QString language = QStringLiteral("ar"))
        : clock_(clock), schemaEntities_(std::move(schemaEntities)), language_(std::move(language)) {}

    // The whole open: reads the stored version, creates or upgrades, then
    // runs beforeOpen. A file of a newer version is refused untouched.
    void open(MigrationExecutor& db) const;

    // Version 0: every schema entity, the reference rows and version 10.
    void onCreate(MigrationExecutor& db) const;
    // The schema entities and the reference rows, inside the caller's
    // transaction (the engine's creation step writes the version with them).
    void createAndSeed(MigrationExecutor& db) const;
    // From `from` (1 to 9) up to `to`, one transaction per step.
    void onUpgrade(MigrationExecutor& db, int from, int to) const;
    // Foreign keys are enforced on every opened file.
    void beforeOpen(MigrationExecutor& db) const;

private:
    const Clock& clock_;
    QStringList schemaEntities_;
    QString language_;
};

}  // namespace dv
