#pragma once

#include "ui/components/snack_bars.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace dv {

class AppDatabase;
class AppFolders;
class Clock;
class OrganizationSource;
class SystemOpener;

// The exit status of a run's event loop that asks start-up to close the
// run's database, swap a staged restore in and open the run again.
inline constexpr int kReopenAfterRestore = 0x5245;
// The same after swapped-in data did not open: start-up puts the copy from
// before the restore back and opens the run again.
inline constexpr int kPutBackAfterRestore = 0x5246;

// What the swap of a staged restore did.
struct RestoreSwap {
    bool applied = false;
    QString preRestoreCopy;  // the replaced database's copy; empty when there was none
    QString failure;         // why the swap could not be made
    int unrestoredAttachments = 0;  // attachments that came back without their file
    // The swapped data did not open (with this failure code), and the copy was put back.
    bool putBack = false;
    QString unopenedCode = {};
};

// Swaps the staged restore in; only while no connection to the database is open.
RestoreSwap swapStagedRestore(const AppFolders& folders, const Clock& clock);

// Follows the first opening of swapped-in data (`swap` applied with a copy
// kept): once the organisation is read the swap is settled; when the database
// did not open for a reason the restored file carries (not a database,
// damaged, needs a newer release, or its upgrade failed: isFileProblem, found
// by two fresh openings with no failure of the system between them),
// `unopened` gets the failure's code. Any other failure (the system failed a
// read, write or open of the files whatever the engine said after it, no
// access, a read-only disk, no memory, a full disk, a file in use, one
// unknown) is not the restore's: the run shows it as any start would, the
// restored file stays, and the swap stays unsettled for the next start.
void watchRestoredOpening(const RestoreSwap& swap, OrganizationSource& organization, const AppDatabase& database,
                          const AppFolders& folders, QObject* context, std::function<void(const QString& code)> unopened);

// Calls `opened` once, when the run's data have answered without a failure
// (the office's record, or none yet); never while they fail.
void whenDataOpened(OrganizationSource& organization, QObject* context, std::function<void()> opened);

// Puts the copy from before the restore back once the run over the swapped
// data has ended; the swap it gives tells so. None when that failed too (the
// run then shows the opening's failure).
std::optional<RestoreSwap> putBackAfterUnopened(const AppFolders& folders, const RestoreSwap& swap, const QString& code);

// The notice the reopened run shows: the backup was restored, how many of its
// attachments came back without their file, and where and from when the copy of the data
// from before it is, with "Show in folder" and "Copy path"; that the restored
// data did not open and the data from before was put back, with the code; or
// that the restore waits for the next start.
SnackMessage restoreNotice(const RestoreSwap& swap, SystemOpener& opener);

}  // namespace dv
