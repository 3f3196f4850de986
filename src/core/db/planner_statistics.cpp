#include "core/db/planner_statistics.h"

#include "core/db/db_session.h"

#include <QLoggingCategory>

namespace dv {

Q_LOGGING_CATEGORY(lcDbStatistics, "dv.db")

bool refreshPlannerStatistics(DbSession& s) {
    try {
        // 400 rows an index keeps each table to milliseconds on a large file.
        s.executeOnce(QStringLiteral("PRAGMA analysis_limit = 400"));
        // Only the tables with an index: the statistics choose between
        // indexes, and a table without one (the change log, the search
        // index's own tables) would be counted row by row, the whole file read.
        const SqlRows tables = s.select(QStringLiteral(
            "SELECT DISTINCT tbl_name FROM sqlite_schema WHERE type = 'index' AND tbl_name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY tbl_name"));
        s.transaction([&] {  // one commit, one sync
            for (std::size_t i = 0; i < tables.size(); ++i) {
                QString name = std::get<QString>(tables.at(i, 0));
                name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                s.executeOnce(QStringLiteral("ANALYZE \"%1\"").arg(name));
            }
        });
        return true;
    } catch (const std::exception& e) {
        s.recoverAfterFailure();
        qCWarning(lcDbStatistics).noquote() << "refreshing the planner statistics failed:" << e.what();
        return false;
    }
}

}  // namespace dv
