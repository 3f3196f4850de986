#pragma once

#include "features/properties/domain/properties_list_state.h"

#include <QObject>

namespace dv {

// Holds the properties list's state for the run (`ListChoices`); each
// operation replaces the state with a new value and gives it back.
class PropertiesListController : public QObject {
    Q_OBJECT
public:
    explicit PropertiesListController(QObject* parent = nullptr) : QObject(parent) {}

    const PropertiesListState& state() const { return state_; }

    PropertiesListState reset();  // back to the defaults
    PropertiesListState setQuery(const QString& query);  // as typed, not trimmed
    PropertiesListState setType(const std::optional<QString>& typeId);  // none clears the filter
    PropertiesListState setStatus(PropertyStatusFilter status);
    PropertiesListState setView(PropertiesView view);
    // The same column flips the direction; another one sorts by it ascending.
    PropertiesListState toggleSort(PropertySortColumn column);
    // Query, type and status back to their defaults; sort and view kept.
    PropertiesListState clearFilters();

signals:
    void stateChanged();

private:
    PropertiesListState replace(const PropertiesListState& next);

    PropertiesListState state_;
};

}  // namespace dv
