/*
 * Reads parts of the review queue for a scrolling view: for each range of the window, one select
 * fetches that rule's waiting drafts and each row then gets its text of the moment. The job
 * carries its own copy of the window, so a moved window or a new date binds a new job. The
 * anchors, shared under a mutex, only shorten the skip; when they don't match the present write
 * count, rows are counted from the group's start.
 */
#include "features/comms/data/queue_window.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "core/time/date_source.h"
#include "features/comms/data/queue_drafts.h"

#include <algorithm>

namespace dv {

// Count and keys change under one lock, so near() can't pair new keys with an old count.
void QueueAnchors::store(std::int64_t writes, std::map<QString, std::vector<Key>> keys) {
    std::lock_guard lock(mutex_);
    writes_ = writes;
    keys_ = std::move(keys);
}

std::optional<QueueAnchors::Near> QueueAnchors::near(std::int64_t writes, const QString& ruleKey, int offset) const {
    std::lock_guard lock(mutex_);
    if (writes != writes_ || offset < kEvery) return std::nullopt;
    const auto it = keys_.find(ruleKey);
    if (it == keys_.end() || it->second.empty()) return std::nullopt;
    // Offset 600 gives step 2, the key at 512; with only two keys known it falls back to the one
    // at 256.
    const std::size_t step = std::min<std::size_t>(std::size_t(offset / kEvery), it->second.size() - 1);
    return Near{.offset = int(step) * kEvery, .key = it->second[step]};
}

// The base is built before the members, so job() takes the parameters, copied before they are
// moved from.
QueueWindowQuery::QueueWindowQuery(AppDatabase& db, QueueWindow window, std::shared_ptr<const QueueAnchors> anchors)
    : LiveQuery(&db, queue_drafts::currentTextTables(), job(db, anchors, db.dates().today(), window)), db_(db), anchors_(std::move(anchors)),
      window_(std::move(window)) {
    connect(&db.dates(), &DateSource::dateChanged, this, [this](QDate today) { rebind(job(db_, anchors_, today, window_)); });
}

void QueueWindowQuery::setWindow(QueueWindow window) {
    window_ = std::move(window);
    rebind(job(db_, anchors_, db_.dates().today(), window_));
}

// Made again on a new date: the texts of the moment quote it.
QueueWindowQuery::Query QueueWindowQuery::job(const AppDatabase& db, std::shared_ptr<const QueueAnchors> anchors, QDate,
                                              const QueueWindow& window) {
    const AppDatabaseTables* t = &db.tables();
    return [t, window, anchors](DbSession& s) -> Result<QueueWindowRows> {
        QueueWindowRows out{.window = window, .rows = {}};
        const std::int64_t writes =
            anchors ? readInteger(s.select(QStringLiteral("SELECT total_changes() AS n")).row(0).value(QStringLiteral("n"))).value_or(-1) : -1;
        for (const QueueRange& range : window) {
            // A group's drafts oldest first, the id settling drafts of one instant;
            // deep in the group from the nearest known key.
            auto q = select(t->messageOutbox())
                         .where(QStringLiteral("rule_key = ?1"), {range.ruleKey})
                         .where(queue_drafts::waitingSql());
            int skip = range.offset;
            // The key's own row passes the >=, so only the remainder is skipped: offset 600 from
            // the key at 512 skips 88.
            if (const auto near = anchors ? anchors->near(writes, range.ruleKey, range.offset) : std::nullopt) {
                q.where(QStringLiteral("(created_at, id) >= (?1, ?2)"), {near->key.createdAt, near->key.id});
                skip -= near->offset;
            }
            q.orderBy(QStringLiteral("created_at ASC")).orderBy(QStringLiteral("id ASC")).limit(range.limit, skip);
            std::vector<QueueDraft> rows;
            for (MessageOutboxData& d : s.get(q)) rows.push_back(queue_drafts::current(s, *t, std::move(d)));
            // Pushed even when empty, which keeps rows[i] in step with window[i].
            out.rows.push_back(std::move(rows));
        }
        return out;
    };
}

}  // namespace dv
