#pragma once

namespace dv {

class Clock;
class MigrationExecutor;

// Brings the file from schema version n to n + 1 (n from 1 to 11) against the
// snapshot of version n + 1 and returns n + 1. Runs inside the caller's
// transaction and writes no version; foreign-key enforcement must be off.
// Throws DbException("Unknown migration from n") for any other n.
int migrationSteps(int n, MigrationExecutor& db, const Clock& clock);

}  // namespace dv
