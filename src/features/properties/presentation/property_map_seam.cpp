#include "features/properties/presentation/property_map_seam.h"

#include "features/seam/feature_services.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"

namespace dv {

QWidget* makePropertiesMapView(FeatureServices&, VisiblePropertyRows&) {
    auto* panel = new DvEmptyState(DvIcon::Map, bi(QStringLiteral("خريطة"), QStringLiteral("Map")), QString());
    panel->setObjectName(QStringLiteral("propertiesMap"));
    return panel;
}

void pickLocation(QWidget*, FeatureServices&, std::optional<GeoPoint>, const QString&,
                  std::function<void(std::optional<LocationPick>)>) {}

void pickAndSaveLocation(QWidget*, FeatureServices&, const Property&) {}

DvMapServices mapServicesOf(FeatureServices& services) { return DvMapServices{nullptr, &services.clock(), {}}; }

}  // namespace dv
