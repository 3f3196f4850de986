#pragma once

#include "core/domain/failures.h"

#include <QString>

#include <optional>

namespace dv {

// The kept error of a failed opening: the cause for the log and, when known,
// what the user is told.
struct DbOpenError {
    QString detail;  // empty: the file opened
    std::optional<DatabaseProblem> problem;

    bool failed() const { return !detail.isEmpty(); }
    AppFailure failure() const {
        return problem ? AppFailure(DatabaseOpenFailure{*problem}) : AppFailure(UnexpectedFailure{});
    }
};

// The problem an engine result code stands for; none for the rest (an
// error of a statement, which the file's own tables may cause).
std::optional<DatabaseProblem> databaseProblemOf(int sqliteCode);

}  // namespace dv
