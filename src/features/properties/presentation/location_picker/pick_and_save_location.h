#pragma once

#include "core/db/tables/properties_table.h"

#include <functional>

class QWidget;

namespace dv {

class FeatureServices;
class LocationPickerDialog;

// Opens the location picker over `parent` for a saved property and saves what it
// closes with: a new point with the nearest city and district (each kept as
// stored when none was found), or no coordinates (city and district kept).
// Cancelling changes nothing. A failed save shows its code in a snack bar;
// success stays silent, the screens follow the saved row. `saved` runs after
// a save ends, whatever its outcome. Returns the open dialog.
LocationPickerDialog* pickAndSaveLocation(QWidget* parent, FeatureServices& services, const Property& property,
                                          std::function<void()> saved = {});

}  // namespace dv
