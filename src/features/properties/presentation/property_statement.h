#pragma once

#include "features/properties/domain/property_ledger.h"
#include "features/statements/presentation/statement_dialog.h"

namespace dv {

class FeatureServices;
class PropertyInsightsRepository;

// The property's statement: the StatementDialog over propertyLedger, money in
// and expenses with the net running balance (danger when negative), named
// "property-statement-" and the property's code.
StatementConfig propertyStatementConfig(const PropertyInsightsRepository& insights, const QString& propertyId,
                                        const QString& name, const QString& code);
StatementDialog* openPropertyStatement(FeatureServices& services, const QString& propertyId, const QString& name,
                                       const QString& code, QWidget* parent);

// The item text of a ledger line in the interface language: "Receipt R-1 ·
// tenant" or "category — description".
QString propertyLedgerItem(const LedgerEntry& entry);
StatementData propertyStatementData(const PropertyLedger& ledger);

}  // namespace dv
