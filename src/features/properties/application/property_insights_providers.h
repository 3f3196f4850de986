#pragma once

#include "features/properties/application/properties_providers.h"
#include "features/properties/data/property_insights_repository.h"

#include <QHash>

#include <memory>

namespace dv {

// The shared live values of the property screens, over the insights
// repository. Each family entry (one per property or node id) is made on
// first use and kept, with its live query, for the rest of the run (a query
// over today binds the new date when it moves); the map's extras are shared while someone holds
// them and made anew after.
//
//   propertyFinancialsProvider(propertyId)  PropertyFinancials: collected, overdue, expenses (the summary card)
//   unitTenanciesProvider(propertyId)       node id -> UnitTenancy of today (unit tree, unit dialog)
//   propertyContractsProvider(propertyId)   PropertyContractRow list (contracts tab)
//   propertyExpensesProvider(propertyId)    PropertyExpenses: 50 newest rows + total of all (expenses tab)
//   propertyTicketsProvider(propertyId)     PropertyTicketRow list (maintenance tab)
//   propertyHistoryProvider(propertyId)     PropertyHistoryRow list, newest 30 (history tab)
//   nodeContractsProvider(nodeId)           PropertyContractRow list of one unit, no unit names (unit dialog)
//   nodeProvider(nodeId)                    the node's row, deleted or not (unit dialog)
//   propertyMapExtrasProvider()             property id -> PropertyMapExtras: overdue, open tickets (map markers)
// The statement's ledger is one-shot: propertyInsightsRepositoryProvider().propertyLedger(...).
class PropertyInsightsProviders {
public:
    explicit PropertyInsightsProviders(const PropertyInsightsRepository& repository) : repo_(repository) {}

    const PropertyInsightsRepository& propertyInsightsRepositoryProvider() const { return repo_; }

    PropertiesShared<PropertyFinancials> propertyFinancialsProvider(const QString& propertyId);
    PropertiesShared<QHash<QString, UnitTenancy>> unitTenanciesProvider(const QString& propertyId);
    PropertiesShared<std::vector<PropertyContractRow>> propertyContractsProvider(const QString& propertyId);
    PropertiesShared<PropertyExpenses> propertyExpensesProvider(const QString& propertyId);
    PropertiesShared<std::vector<PropertyTicketRow>> propertyTicketsProvider(const QString& propertyId);
    PropertiesShared<std::vector<PropertyHistoryRow>> propertyHistoryProvider(const QString& propertyId);
    PropertiesShared<std::vector<PropertyContractRow>> nodeContractsProvider(const QString& nodeId);
    PropertiesShared<std::optional<PropertyNode>> nodeProvider(const QString& nodeId);
    PropertiesShared<QHash<QString, PropertyMapExtras>> propertyMapExtrasProvider();

private:
    const PropertyInsightsRepository& repo_;

    QHash<QString, PropertiesShared<PropertyFinancials>> financials_;
    QHash<QString, PropertiesShared<QHash<QString, UnitTenancy>>> tenancies_;
    QHash<QString, PropertiesShared<std::vector<PropertyContractRow>>> contracts_, nodeContracts_;
    QHash<QString, PropertiesShared<std::optional<PropertyNode>>> nodes_;
    QHash<QString, PropertiesShared<PropertyExpenses>> expenses_;
    QHash<QString, PropertiesShared<std::vector<PropertyTicketRow>>> tickets_;
    QHash<QString, PropertiesShared<std::vector<PropertyHistoryRow>>> history_;
    std::weak_ptr<LiveQuery<QHash<QString, PropertyMapExtras>>> mapExtras_;
};

}  // namespace dv
