/*
 * Turns each filter, sort or reset request into a whole new state and emits changed() only when
 * that state differs from the held one.
 */
#include "features/maintenance/application/maintenance_list_controller.h"

namespace dv {

void MaintenanceListController::clearFilters() {
    apply({.query = QString(),
           .status = TicketStatusFilter::all,
           .priority = std::optional<QString>(),
           .property = std::optional<QString>()});
}

void MaintenanceListController::toggleSort(TicketSortColumn column) { set(state_.toggledSort(column)); }

void MaintenanceListController::set(const MaintenanceListState& next) {
    if (next == state_) return;
    state_ = next;
    emit changed();
}

}  // namespace dv
