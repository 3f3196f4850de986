#include "core/db/commit_notice_hold.h"

#include "core/db/app_database.h"

#include <QMetaObject>
#include <QPointer>

namespace dv {
namespace {

// The set the job under way on this thread gathers into; none outside a slice.
thread_local QSet<QString>* tGathered = nullptr;

}  // namespace

bool gatherCommitNotice(const QSet<QString>& tables) {
    if (!tGathered) return false;
    tGathered->unite(tables);
    return true;
}

void gatherCommitNoticesInto(QSet<QString>* into) { tGathered = into; }

void CommitNoticeHold::sliceEnded(AppDatabase& db) {
    if (!sinceTold_.isValid()) sinceTold_.start();
    if (sinceTold_.elapsed() >= every_.count()) tell(db);
}

void CommitNoticeHold::runEnded(AppDatabase& db) { tell(db); }

void CommitNoticeHold::tell(AppDatabase& db) {
    sinceTold_.start();
    if (gathered_.isEmpty()) return;
    // As a commit's own notice: on the database's thread, a turn later, from
    // whichever thread the run ends on.
    QPointer<AppDatabase> self(&db);
    QMetaObject::invokeMethod(
        &db, [self, tables = std::exchange(gathered_, {})] { if (self) emit self->tablesCommitted(tables); }, Qt::QueuedConnection);
}

}  // namespace dv
