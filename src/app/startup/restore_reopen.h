#pragma once

#include "ui/components/snack_bars.h"

#include <QString>

namespace dv {

class AppFolders;
class Clock;
class SystemOpener;

// The exit status of a run's event loop that asks start-up to close the
// run's database, swap a staged restore in and open the run again.
inline constexpr int kReopenAfterRestore = 0x5245;

// What the swap of a staged restore did.
struct RestoreSwap {
    bool applied = false;
    QString preRestoreCopy;  // the replaced database's copy; empty when there was none
    QString failure;         // why the swap could not be made
    int unrestoredAttachments = 0;  // attachments that came back without their file
};

// Swaps the staged restore in; only while no connection to the database is open.
RestoreSwap swapStagedRestore(const AppFolders& folders, const Clock& clock);

// The notice the reopened run shows: the backup was restored, how many of its
// attachments came back without their file, and where and from when the copy of the data
// from before it is, with "Show in folder" and "Copy path"; or that the
// restore waits for the next start.
SnackMessage restoreNotice(const RestoreSwap& swap, SystemOpener& opener);

}  // namespace dv
