#pragma once

#include "core/db/tables/custom_field_defs_table.h"

#include <QString>

namespace dv {

class AppLocalizations;

// The name of a scope in the interface language ("Units" for "property_nodes");
// an unknown scope reads as maintenance requests.
QString entityLabel(const AppLocalizations& l10n, const QString& scope);
// The name of a field type; an unknown type reads as text.
QString typeLabel(const AppLocalizations& l10n, const QString& type);
// A field's own label in the interface language: its English label in English
// when it has one, else the Arabic label it always has.
QString customFieldLabel(const CustomFieldDef& def);

}  // namespace dv
