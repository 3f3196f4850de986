#pragma once

#include "features/maintenance/domain/maintenance_list_state.h"
#include "ui/table/table_column.h"

#include <functional>
#include <optional>
#include <vector>

namespace dv {

// The ticket table's (TicketsTable) seven columns: ticket with its contractor,
// place, priority, status, cost, scheduled date (in danger while past and the
// ticket active, against today as `todayIso` gives it when a cell is drawn)
// and the request's date.
std::vector<TableColumn<TicketRowData>> ticketColumns(std::function<QString()> todayIso);

// The sort column of a table column, and back; the first column does not sort.
std::optional<TicketSortColumn> ticketSortColumnOf(int column);
int ticketColumnOf(TicketSortColumn sort);

}  // namespace dv
