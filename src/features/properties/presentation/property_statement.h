#pragma once

#include <QString>

class QWidget;

namespace dv {

class FeatureServices;
class StatementDialog;

// The property's account over a period in the shared statement dialog: money
// received from its tenants and spent on it, with the running balance.
StatementDialog* openPropertyStatement(FeatureServices& services, const QString& propertyId, const QString& name,
                                       const QString& code, QWidget* parent);

}  // namespace dv
