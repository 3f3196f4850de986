#include "core/db/db_open_error.h"

#include <sqlite3.h>

namespace dv {

std::optional<DatabaseProblem> databaseProblemOf(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return DatabaseProblem::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseProblem::InUse;
    case SQLITE_NOTADB:
        return DatabaseProblem::WrongKeyOrDamaged;
    case SQLITE_CORRUPT:
        return DatabaseProblem::Damaged;
    default:
        return std::nullopt;
    }
}

}  // namespace dv
