#pragma once

#include "core/geo/geo_point.h"
#include "core/db/live_query.h"
#include "core/geo/map_clustering.h"
#include "features/properties/domain/property_list_row.h"
#include "features/properties/presentation/map/property_map_extras.h"
#include "ui/map/dv_map_controller.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class ClusterChip;
class DvMap;
class FeatureServices;
class MapNotice;
class PropertyMapPanel;
class PropertyMapPopup;
class PropertyMarkerChip;
struct PropertyMapAccess;

// The properties section as a map: every located row as a marker in its
// state's colour, overlapping ones as numbered clusters, a card for the
// selected property, and beside the map the figures of all rows, the rows
// without a location and the legend. The host hands it the rows that pass its
// filters (setRows); the map extras come from the properties feature's
// providers, the map and its tiles from the registry's PropertyMapAccess.
class PropertiesMapView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kInitialZoom = 11.0;
    static constexpr double kReclusterStep = 0.25;
    static constexpr double kClusterFitMaxZoom = 16.0;
    static inline const GeoPoint kDefaultCentre{24.7136, 46.6753};

    // `controller` replaces the view's own camera controller (tests record its calls).
    PropertiesMapView(FeatureServices& services, std::vector<PropertyListRow> rows, QWidget* parent = nullptr,
                      std::unique_ptr<DvMapController> controller = nullptr);
    ~PropertiesMapView() override;

    void setRows(std::vector<PropertyListRow> rows);
    // The view follows propertyMapExtrasProvider; while it loads or has failed
    // every property counts as having no extras.
    void setExtras(PropertyMapExtrasById extras);
    bool extrasLoading() const;

    // What the view shows, for its host and tests.
    DvMap* map() const { return map_; }
    double clusteringZoom() const { return zoom_; }
    const std::optional<QString>& selectedId() const { return selected_; }
    QList<PropertyMarkerChip*> markerChips() const;
    QList<ClusterChip*> clusterChips() const;
    PropertyMapPopup* popup() const;
    MapNotice* notice() const;
    QWidget* emptyCard() const { return empty_; }
    PropertyMapPanel* panel() const { return panel_; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QList<PropertyListRow> located() const;
    static GeoPoint pointOf(const PropertyListRow& row);
    QSet<QString> locatedIds() const;
    void recluster();
    void fitToVisible();
    void onClusterTap(const QList<GeoPoint>& points);
    void toggle(const QString& id);
    void clearSelection();
    void showSelection();
    void layoutStage();
    void setTilesFailed(bool failed);
    void openDirections(const GeoPoint& point);

    FeatureServices& services_;
    std::shared_ptr<LiveQuery<PropertyMapExtrasById>> extrasQuery_;
    PropertyMapAccess& access_;
    std::unique_ptr<DvMapController> controller_;
    std::vector<PropertyListRow> rows_;
    PropertyMapExtrasById extras_;
    double zoom_ = kInitialZoom;
    std::optional<QString> selected_;
    bool tilesFailed_ = false;
    QSet<QString> fittedIds_;
    QList<GeoPoint> initialFit_;

    QWidget* stage_;
    DvMap* map_;
    QWidget* empty_;
    PropertyMapPanel* panel_;
    QPointer<MapNotice> notice_;
    QPointer<PropertyMapPopup> popup_;
    QHash<QString, QPointer<PropertyMarkerChip>> chips_;
    QList<QPointer<ClusterChip>> clusters_;
};

}  // namespace dv
