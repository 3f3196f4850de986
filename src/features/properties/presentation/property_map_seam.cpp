/*
 * Joins the properties screens to the map code: it builds the portfolio map and the location
 * picker, and reads preview services, link settings and place look-ups from PropertyMapAccess.
 * Nothing is kept here between calls. The picker answers later through its callback, while the
 * other functions return their result at once.
 */
#include "features/properties/presentation/property_map_seam.h"

#include "features/properties/application/properties_providers.h"
#include "features/properties/application/visible_property_rows.h"
#include "features/properties/data/geo/maps_link_resolver.h"
#include "features/properties/presentation/location_picker/location_picker_dialog.h"
#include "features/properties/presentation/map/directions_link.h"
#include "features/properties/presentation/map/properties_map_view.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "features/seam/feature_services.h"
#include "ui/map/dv_map_controller.h"

#include <QPointer>

namespace dv {

QWidget* makePropertiesMapView(FeatureServices& services, VisiblePropertyRows& rows) {
    // Rows that have not loaded yet count as an empty list, so the map can be built before the
    // first data arrives.
    auto* view = new PropertiesMapView(services, rows.value().value_or(std::vector<PropertyListRow>{}));
    view->setObjectName(QStringLiteral("propertiesMap"));
    // With the view as context, the connection ends when either the view or the rows object is
    // destroyed.
    QObject::connect(&rows, &VisiblePropertyRows::changed, view,
                     [view, &rows] { view->setRows(rows.value().value_or(std::vector<PropertyListRow>{})); });
    return view;
}

void pickLocation(QWidget* over, FeatureServices& services, std::optional<GeoPoint> start, const QString& city,
                  std::function<void(std::optional<LocationPick>)> done) {
    auto* dialog = new LocationPickerDialog(services.get<PropertyMapAccess>(), start,
                                            city.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(city), over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog may finish after its owner has gone, so the owner is watched through a QPointer
    // and tested before the callback runs.
    QPointer<QWidget> owner(over);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, owner, done] {
        if (!owner) return;
        const LocationPickOutcome& outcome = dialog->outcome();
        // A pick and a clear both reach the caller as a LocationPick; any other outcome becomes
        // nullopt, meaning nothing is to change.
        if (const auto* picked = std::get_if<GeoPickResult>(&outcome)) return done(LocationPick(*picked));
        if (std::holds_alternative<GeoPickClear>(outcome)) return done(LocationPick(kGeoPickClear));
        done(std::nullopt);
    });
    dialog->open();
}

MapPreviewServices mapPreviewServices(FeatureServices& services) {
    const PropertyMapAccess& access = services.get<PropertyMapAccess>();
    return {access.map, access.tiles};
}

QString mapsPlaceUrl(FeatureServices& services, const GeoPoint& point) {
    return directionsUrl(point, services.get<PropertyMapAccess>().mapsLinks.settings().directionsHost).toString(QUrl::FullyEncoded);
}

GeoRepository& geoOf(FeatureServices& services) { return services.get<PropertyMapAccess>().geo; }

}  // namespace dv
