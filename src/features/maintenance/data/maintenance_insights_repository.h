#pragma once

#include "core/db/live_query.h"
#include "features/maintenance/domain/ticket_row_data.h"

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read side of maintenance requests: every live ticket as a list row and
// the page's figures. The figures' dates are taken from the run's date when
// their stream is created and again when the date moves.
class MaintenanceInsightsRepository {
public:
    MaintenanceInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // Newest request first; tickets of deleted properties and units keep their names.
    std::unique_ptr<LiveQuery<std::vector<TicketRowData>>> watchListRows() const;
    std::unique_ptr<LiveQuery<MaintenanceSummary>> watchSummary() const;

    // The list rows as one statement (the layer reads them in parts);
    // benchmarks run it raw beside the layer.
    static const QString& listRowsSql();

private:
    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
