#pragma once

#include "core/geo/map_camera.h"
#include "core/geo/tile_config.h"
#include "core/time/clock.h"
#include "ui/map/dv_map_marker.h"
#include "ui/map/dv_map_style.h"
#include "ui/map/tile_error_window.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace dv {

class DvMapController;
class DvTileLoader;
class MapMarkerHost;
class MapOverlay;

// What a screen gives the map on each build.
struct DvMapInputs {
    GeoPoint center;                 // first centre
    double zoom = 0.0;               // first zoom
    QList<GeoPoint> initialFit;      // when not empty, the first camera shows these instead
    std::optional<GeoPoint> pin;
    QList<DvMapMarker> markers;
    bool interactive = true;
    std::function<void(const GeoPoint&)> onTap;
    std::function<void(double)> onZoomChanged;  // after the user changed the view
    DvMapController* controller = nullptr;      // attached when the map is first shown
    TileConfig tileConfig;
    // Tiles keep failing to load; at once when the tile server cannot be
    // reached at all (offline), also for a map shown while it is so.
    std::function<void()> onTilesUnavailable;
};

// What the application gives every map.
struct DvMapServices {
    DvTileLoader* tiles = nullptr;  // null: no tiles, markers over the background only
    const Clock* clock = nullptr;   // null: the system clock
    std::optional<DvMapStyle> style;  // none: the current theme's, following its changes
};

// A slippy map: Web Mercator raster tiles, the caller's markers, an optional
// location pin and the tile attribution, with drag, wheel, pinch and double-click zoom.
class DvMap : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFitMargin = 48.0;
    static constexpr double kInitialFitMaxZoom = 15.0;
    static constexpr double kMinZoom = 0.0;
    static constexpr double kMaxZoom = 22.0;
    static constexpr double kWheelZoomPerNotch = 0.5;

    DvMap(DvMapInputs inputs, DvMapServices services, QWidget* parent = nullptr);
    ~DvMap() override;

    // A rebuild: every input is read again, but the first camera, the first fit and
    // the controller count only before the map is first shown.
    void setInputs(DvMapInputs inputs);
    const DvMapInputs& inputs() const { return inputs_; }
    // A fixed style from now on; the map no longer follows the theme.
    void setStyle(const DvMapStyle& style);
    const DvMapStyle& style() const { return style_; }

    const MapCamera& camera() const { return camera_; }
    QPointF toView(const GeoPoint& p) const { return camera_.toView(p, size()); }
    GeoPoint fromView(const QPointF& pos) const { return camera_.fromView(pos, size()); }

    // The marker views in the order of the inputs, and where the overlay draws.
    QList<QWidget*> markerWidgets() const;
    QRectF pinRect() const;
    QRectF attributionRect() const;

    QSize sizeHint() const override { return {400, 300}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool event(QEvent*) override;

private:
    friend class DvMapController;
    void fit(const QList<GeoPoint>& points, double maxZoom);
    void setCamera(const MapCamera& camera);
    void applyFirstFitIfReady();
    void rebuildMarkers();
    void placeLayers();
    void reportZoom();
    void tileFailed(const QString& url);
    void tileLoaded(const QString& url);
    // Once per map: the tile server cannot be reached, which needs no count.
    void reportUnreachable();
    void flingStep();
    int markerAt(const QPoint& pos) const;

    DvMapInputs inputs_;
    DvMapServices services_;
    DvMapStyle style_;
    QPointer<DvTileLoader> tiles_;
    MapCamera camera_;
    TileErrorWindow errors_;
    QPointer<DvMapController> controller_;
    QList<MapMarkerHost*> hosts_;
    MapOverlay* overlay_;
    QSet<QString> pending_;  // tiles this map asked for that are still on their way

    bool shown_ = false;
    bool firstFitPending_ = false;
    bool unreachableReported_ = false;

    // Pointer state.
    QPoint pressPos_;
    QPointF lastPos_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool afterDoubleClick_ = false;
    int pressedMarker_ = -1;
    QTimer tapTimer_;
    GeoPoint tapPoint_;
    QElapsedTimer moveClock_;
    QPointF velocity_;  // pixels per millisecond, for the fling after a drag
    QTimer flingTimer_;
};

}  // namespace dv
