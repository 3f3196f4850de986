#pragma once

#include "features/maintenance/domain/ticket_row_data.h"

#include <QString>

#include <optional>
#include <vector>

namespace dv {

enum class MaintenanceView { board, list };
enum class TicketStatusFilter { all, open, inProgress, done, cancelled };
enum class TicketSortColumn { opened, priority, status, cost, scheduled, property };

// What the maintenance page shows. The property filter holds a property's
// name: rows are matched by name, so two properties of one name are one option.
struct MaintenanceListState {
    MaintenanceView view = MaintenanceView::board;
    QString query{};
    TicketStatusFilter status = TicketStatusFilter::all;
    std::optional<QString> priority{};  // a priority code
    std::optional<QString> property{};  // a property name
    TicketSortColumn sortColumn = TicketSortColumn::opened;
    bool ascending = false;

    // The fields to replace; an outer none keeps the field, so a filter is
    // cleared with an inner none: `.priority = std::optional<QString>()`.
    struct Changes {
        std::optional<MaintenanceView> view{};
        std::optional<QString> query{};
        std::optional<TicketStatusFilter> status{};
        std::optional<std::optional<QString>> priority{};
        std::optional<std::optional<QString>> property{};
        std::optional<TicketSortColumn> sortColumn{};
        std::optional<bool> ascending{};
    };
    MaintenanceListState copyWith(const Changes& changes) const;

    // A query of blanks counts: the field is not empty.
    bool isFiltered() const;
    // The same column flips the direction; a new one starts ascending for
    // property, priority, status and scheduled, descending for opened and cost.
    MaintenanceListState toggledSort(TicketSortColumn column) const;

    bool operator==(const MaintenanceListState&) const = default;
};

// Whether a row passes the state's status, priority, property and text filters.
bool ticketPassesFilters(const TicketRowData& row, const MaintenanceListState& state);
// The state's order; among equal keys the newest request first.
bool ticketSortsBefore(const TicketRowData& a, const TicketRowData& b, const MaintenanceListState& state);

// The rows that pass the state's filters, in its order; among equal keys the
// newest request comes first whatever the direction.
std::vector<TicketRowData> applyFilterSort(const std::vector<TicketRowData>& rows, const MaintenanceListState& state);

}  // namespace dv
