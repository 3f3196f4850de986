#include "core/db/commit_notice_hold.h"

#include "core/db/app_database.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <cstdint>

namespace dv {
namespace {

// The set the job under way on this thread gathers into; none outside a slice.
thread_local QSet<QString>* tGathered = nullptr;

std::atomic<std::int64_t> gDefaultEveryMs{CommitNoticeHold::kEvery.count()};

}  // namespace

bool gatherCommitNotice(const QSet<QString>& tables) {
    if (!tGathered) return false;
    tGathered->unite(tables);
    return true;
}

void gatherCommitNoticesInto(QSet<QString>* into) { tGathered = into; }

std::chrono::milliseconds CommitNoticeHold::defaultEvery() { return std::chrono::milliseconds(gDefaultEveryMs.load()); }

CommitNoticeHold::EveryForTests::EveryForTests(std::chrono::milliseconds every) : before_(defaultEvery()) {
    gDefaultEveryMs = every.count();
}

CommitNoticeHold::EveryForTests::~EveryForTests() { gDefaultEveryMs = before_.count(); }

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
