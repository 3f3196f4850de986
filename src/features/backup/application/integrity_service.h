#pragma once

#include "core/domain/result.h"
#include "features/backup/domain/integrity_report.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace dv {

class AppDatabase;
class AppFolders;
class AttachmentStore;
class Clock;

// Looks for nine kinds of inconsistency in the database and the attachment
// store, and mends the three that can be derived again. Each check run is
// remembered in "last_health_check_at" and "last_health_ok".
class IntegrityService {
public:
    // The keys, in the order the checks run and the report lists them.
    static const QStringList kCheckKeys;

    // With the run's attachment store the check also decrypts each stored
    // file ("unreadableAttachmentFiles"); without one that count stays 0.
    IntegrityService(AppDatabase& db, const AppFolders& folders, const Clock& clock,
                     std::shared_ptr<const AttachmentStore> attachments = {})
        : db_(db), folders_(folders), clock_(clock), attachments_(std::move(attachments)) {}
    ~IntegrityService() { pool_.waitForDone(); }  // a repair under way still needs the database

    QFuture<Result<IntegrityReport>> check() const;

    using Rebuild = std::function<QFuture<VoidResult>()>;
    // Soft-deletes dangling allocations, recomputes the paid totals and journals
    // the repair, all in one transaction; then the optional index rebuild, then
    // check(). A failure inside the transaction changes nothing. The steps wait
    // for each other on the service's own thread, so the rebuild's future must
    // finish without the UI thread's help. The health card passes the search
    // index's rebuild: SearchIndexRebuild::bound() (features/search).
    QFuture<Result<IntegrityReport>> repair(Rebuild rebuildSearchIndex = {}) const;

private:
    Result<IntegrityReport> checkNow() const;
    // The names of the rows whose present blob does not decrypt.
    QStringList unreadableFiles(const QList<std::pair<QString, QString>>& present) const;

    AppDatabase& db_;
    const AppFolders& folders_;
    const Clock& clock_;
    std::shared_ptr<const AttachmentStore> attachments_;
    mutable QMutex readableLock_;
    mutable QHash<QString, QString> readable_;  // address -> "length time" of a blob that read well
    mutable QThreadPool pool_;
};

}  // namespace dv
