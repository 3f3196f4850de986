#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/property_nodes_table.h"
#include "core/domain/result.h"
#include "features/properties/data/property_insight_rows.h"
#include "features/properties/domain/property_ledger.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read side of the property screens: figures, tenancies, the tabs' lists,
// the map's extras and the statement's ledger. It writes nothing. Each live
// query is one statement naming the tables it reads, so a commit to any of
// them runs it again. A query that compares with today binds the run's date
// (the database's DateSource) and binds it again, and runs, when it moves.
//
// "The property's contracts" are those with a live contract_units row on a
// node of the property (the node's own deletion is not looked at). Its
// expenses are the live rows tied to the property, to one of its live nodes
// or to one of its contracts; each installment, payment and expense counts
// once however many of the property's units a contract covers.
class PropertyInsightsRepository {
public:
    PropertyInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // Always one row; every figure is 0 when nothing matches.
    std::unique_ptr<LiveQuery<PropertyFinancials>> watchFinancials(const QString& propertyId) const;
    // Node id -> the active contract whose dates cover today, with its primary tenant.
    std::unique_ptr<LiveQuery<QHash<QString, UnitTenancy>>> watchUnitTenancies(const QString& propertyId) const;
    // Live contracts with a primary tenant: active, then drafts, then the rest; each by end date, latest first.
    std::unique_ptr<LiveQuery<std::vector<PropertyContractRow>>> watchContracts(const QString& propertyId) const;
    // One node's row, deleted or not; none for an unknown id (the unit dialog).
    std::unique_ptr<LiveQuery<std::optional<PropertyNode>>> watchNode(const QString& nodeId) const;
    // The same shape for one unit; unitNames is always absent.
    std::unique_ptr<LiveQuery<std::vector<PropertyContractRow>>> watchNodeContracts(const QString& nodeId) const;
    // The 50 newest (by date, then creation) and the total over all.
    std::unique_ptr<LiveQuery<PropertyExpenses>> watchExpenses(const QString& propertyId) const;
    // Open first, then in progress, then the rest; each newest first.
    std::unique_ptr<LiveQuery<std::vector<PropertyTicketRow>>> watchTickets(const QString& propertyId) const;
    // The journal of the property and its nodes (deleted ones too), newest first; at most 30.
    std::unique_ptr<LiveQuery<std::vector<PropertyHistoryRow>>> watchHistory(const QString& propertyId) const;
    // Property id -> its extras, for every live property.
    std::unique_ptr<LiveQuery<QHash<QString, PropertyMapExtras>>> watchMapExtras() const;

    // The statement from `fromIso` to `toIso`, both included: one job on the
    // database worker, so no write falls between the opening and the lines.
    QFuture<Result<PropertyLedger>> propertyLedger(const QString& propertyId, const QString& fromIso,
                                                   const QString& toIso) const;

private:
    QString todayIso() const;

    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
