#include "features/comms/data/queue_window.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/formatting/calendar_date.h"
#include "core/time/date_source.h"
#include "features/comms/data/queue_drafts.h"

namespace dv {

QueueWindowQuery::QueueWindowQuery(AppDatabase& db, QueueWindow window)
    : LiveQuery(&db, queue_drafts::currentTextTables(), job(db, db.dates().today(), window)), db_(db), window_(std::move(window)) {
    connect(&db.dates(), &DateSource::dateChanged, this, [this](QDate today) { rebind(job(db_, today, window_)); });
}

void QueueWindowQuery::setWindow(QueueWindow window) {
    window_ = std::move(window);
    rebind(job(db_, db_.dates().today(), window_));
}

QueueWindowQuery::Query QueueWindowQuery::job(const AppDatabase& db, QDate today, const QueueWindow& window) {
    const AppDatabaseTables* t = &db.tables();
    return [t, today = formatIsoDate(today), window](DbSession& s) -> Result<QueueWindowRows> {
        QueueWindowRows out{.window = window, .rows = {}};
        for (const QueueRange& range : window) {
            // A group's drafts oldest first, the id settling drafts of one instant.
            // The rule first: the occasion's test runs only for that group's rows.
            auto q = select(t->messageOutbox())
                         .where(QStringLiteral("rule_key = ?1"), {range.ruleKey})
                         .where(queue_drafts::waitingSql(), {today});
            q.orderBy(QStringLiteral("created_at ASC")).orderBy(QStringLiteral("id ASC")).limit(range.limit, range.offset);
            std::vector<QueueDraft> rows;
            for (MessageOutboxData& d : s.get(q)) rows.push_back(queue_drafts::current(s, *t, std::move(d)));
            out.rows.push_back(std::move(rows));
        }
        return out;
    };
}

}  // namespace dv
