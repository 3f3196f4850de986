#pragma once

#include "core/db/tables/node_types_table.h"
#include "core/db/tables/property_types_table.h"
#include "ui/components/dv_pill.h"

#include <QString>

#include <optional>

namespace dv {

// A record's name in the interface language: the Arabic one in Arabic or when
// there is no English one.
QString nameByLanguage(const QString& nameAr, const std::optional<QString>& nameEn);
inline QString typeName(const PropertyType& t) { return nameByLanguage(t.nameAr, t.nameEn); }
inline QString typeName(const NodeType& t) { return nameByLanguage(t.nameAr, t.nameEn); }

// The tone of an occupancy percentage: ok at exactly 100, bad below 50, else warn.
DvPillTone occupancyTone(int percent);

// "Active" (ok) or "Inactive" (muted) by a property's status.
QString propertyStatusLabel(bool inactive);
inline DvPillTone propertyStatusTone(bool inactive) { return inactive ? DvPillTone::muted : DvPillTone::ok; }

// "This field is required" in the interface language.
QString requiredFieldText();

}  // namespace dv
