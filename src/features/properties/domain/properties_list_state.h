#pragma once

#include <QString>

#include <optional>

namespace dv {

enum class PropertyStatusFilter { Active, Archived, All };
enum class PropertySortColumn { Name, Type, City, Owner, Units, Occupancy, Status };
enum class PropertiesView { Table, Map };

// What the properties list shows: narrowed by a search text, a type and a
// status, sorted by one column. An immutable value; change it with copyWith.
struct PropertiesListState {
    QString query{};                 // as typed, not trimmed
    std::optional<QString> typeId{};
    PropertyStatusFilter status = PropertyStatusFilter::Active;
    PropertySortColumn sortColumn = PropertySortColumn::Name;
    bool ascending = true;
    PropertiesView view = PropertiesView::Table;

    // The fields to replace; a field left empty is kept. `typeId` set to an
    // empty optional clears the type filter.
    struct Changes {
        std::optional<QString> query{};
        std::optional<std::optional<QString>> typeId{};
        std::optional<PropertyStatusFilter> status{};
        std::optional<PropertySortColumn> sortColumn{};
        std::optional<bool> ascending{};
        std::optional<PropertiesView> view{};
    };
    PropertiesListState copyWith(const Changes& c) const {
        PropertiesListState s = *this;
        if (c.query) s.query = *c.query;
        if (c.typeId) s.typeId = *c.typeId;
        if (c.status) s.status = *c.status;
        if (c.sortColumn) s.sortColumn = *c.sortColumn;
        if (c.ascending) s.ascending = *c.ascending;
        if (c.view) s.view = *c.view;
        return s;
    }

    // A query of spaces counts: the user typed something.
    bool isFiltered() const { return !query.isEmpty() || typeId.has_value() || status != PropertyStatusFilter::Active; }

    bool operator==(const PropertiesListState&) const = default;
};

}  // namespace dv
