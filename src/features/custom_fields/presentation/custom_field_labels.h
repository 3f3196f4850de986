#pragma once

#include <QString>

namespace dv {

class AppLocalizations;

// The name of a scope in the interface language ("Units" for "property_nodes");
// an unknown scope reads as maintenance requests.
QString entityLabel(const AppLocalizations& l10n, const QString& scope);
// The name of a field type; an unknown type reads as text.
QString typeLabel(const AppLocalizations& l10n, const QString& type);

}  // namespace dv
