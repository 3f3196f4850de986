#pragma once

#include <functional>

namespace dv {

class DbSession;

// What the opening found, for the hook that runs last.
struct OpenDetails {
    int versionBefore = 0;  // the file's schema version before this opening (0: new)
    int versionNow = 0;
    bool convertedFromPlain = false;  // a plain file was encrypted by this opening
    bool wasCreated() const { return versionBefore == 0; }
};

// The schema's steps, run by the opening on the worker after foreign keys are
// switched on: onCreate on a new file (with the version record, in one
// transaction), onUpgrade when the file's version is lower (it opens its own
// transactions, since rebuilding tables needs foreign keys off), then beforeOpen.
struct DatabaseHooks {
    int schemaVersion = 1;
    std::function<void(DbSession&)> onCreate;
    std::function<void(DbSession&, int fromVersion)> onUpgrade;
    std::function<void(DbSession&, const OpenDetails&)> beforeOpen;
};

}  // namespace dv
