#pragma once

#include "core/domain/database_problem.h"

#include <QString>

#include <optional>

namespace dv {

// What the system answered the database's files with while one opening ran on
// this thread. After a failed read the engine may well say "file is not a
// database" or "malformed": the bytes it judged were never read. A failure
// the watch saw is the machine's, whatever the engine made of it.
class SystemErrorWatch {
public:
    // Watches this thread while it lives; a watch made inside another takes over until it goes.
    SystemErrorWatch();
    ~SystemErrorWatch();
    SystemErrorWatch(const SystemErrorWatch&) = delete;
    SystemErrorWatch& operator=(const SystemErrorWatch&) = delete;

    // What the first failure the system gave stands for; none: it failed nothing.
    std::optional<DatabaseProblem> problem() const { return problem_; }
    QString detail() const { return detail_; }  // the call and its error, for the log

    // A call of the file layer answered `sqliteCode` with `systemErrno` (0 when
    // unknown); answers that are no failure of the system (busy, a read past
    // the end, a missing file to delete) are not counted.
    static void noteCall(int sqliteCode, int systemErrno, const char* call);
    // File work of our own beside the engine failed with `systemErrno`.
    static void noteErrno(int systemErrno, const char* call);

private:
    std::optional<DatabaseProblem> problem_;
    QString detail_;
    SystemErrorWatch* outer_ = nullptr;
};

// The machine's problem a failed file call stands for; none for answers that
// are no failure of the system.
std::optional<DatabaseProblem> systemProblemOf(int sqliteCode, int systemErrno);

// The name of the file layer connections open through: SQLite's default layer,
// as it is when each file is opened, with every failed call told to the
// thread's watch.
const char* watchedFileLayer();

}  // namespace dv
