#pragma once

#include "features/maintenance/domain/maintenance_list_state.h"

#include <QObject>

namespace dv {

// Holds what the maintenance page shows, for the run (`ListChoices`).
class MaintenanceListController : public QObject {
    Q_OBJECT
public:
    explicit MaintenanceListController(QObject* parent = nullptr) : QObject(parent) {}

    const MaintenanceListState& state() const { return state_; }

    void reset() { set(MaintenanceListState{}); }  // back to the defaults
    void setView(MaintenanceView view) { apply({.view = view}); }
    void setQuery(const QString& text) { apply({.query = text}); }
    void setStatus(TicketStatusFilter filter) { apply({.status = filter}); }
    void setPriority(const std::optional<QString>& code) { apply({.priority = code}); }
    void setProperty(const std::optional<QString>& name) { apply({.property = name}); }
    // Query, status, priority and property back to none; view and sort stay.
    void clearFilters();
    void toggleSort(TicketSortColumn column);

signals:
    void changed();

private:
    void apply(const MaintenanceListState::Changes& changes) { set(state_.copyWith(changes)); }
    void set(const MaintenanceListState& next);

    MaintenanceListState state_;
};

}  // namespace dv
