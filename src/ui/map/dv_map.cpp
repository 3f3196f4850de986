/*
 * Shows a pannable, zoomable tile map with marker widgets and an overlay above it. The camera is
 * the shared state: gestures, fitting and flings go through setCamera, which clamps the zoom,
 * moves the layers and asks for a repaint. Painting looks up the visible tiles and notes the URLs
 * being fetched; the loader's signals later match against that set to repaint or report a failure.
 * The first fit waits until the map has been shown and has a size.
 */
#include "ui/map/dv_map.h"

#include "core/geo/tile_grid.h"
#include "ui/map/dv_map_controller.h"
#include "ui/map/dv_tile_loader.h"
#include "ui/map/map_layers.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace dv {

namespace {

// The static is created on first use and lives until the program exits, so the reference can be
// kept.
const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

constexpr int kFlingIntervalMs = 16;
constexpr double kFlingFriction = 0.90;      // velocity kept per step
constexpr double kFlingMinSpeed = 0.05;      // pixels per millisecond
constexpr double kFlingMaxSpeed = 4.0;
constexpr qint64 kFlingMaxPauseMs = 60;      // a drag that stopped before release does not fling

double clampZoom(double z) { return std::clamp(z, DvMap::kMinZoom, DvMap::kMaxZoom); }

}  // namespace

// The initialisers read inputs_ and services_, not the parameters they were moved from, so those
// two members must be declared before the ones that depend on them.
DvMap::DvMap(DvMapInputs inputs, DvMapServices services, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      services_(std::move(services)),
      tiles_(services_.tiles),
      camera_{inputs_.center, clampZoom(inputs_.zoom)},
      errors_(services_.clock ? *services_.clock : systemClock()),
      controller_(inputs_.controller),
      overlay_(new MapOverlay(this)) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    style_ = services_.style.value_or(DvMapStyle::fromTokens(DvTheme::tokens()));
    overlay_->setStyle(style_);
    connect(&DvTheme::instance(), &DvTheme::changed, this, [this] {
        // A style given by the caller wins over the theme, both here and after setStyle.
        if (services_.style) return;
        style_ = DvMapStyle::fromTokens(DvTheme::tokens());
        overlay_->setStyle(style_);
        update();
    });
    tapTimer_.setSingleShot(true);
    tapTimer_.setInterval(QApplication::styleHints()->mouseDoubleClickInterval());
    connect(&tapTimer_, &QTimer::timeout, this, [this] {
        if (inputs_.onTap) inputs_.onTap(tapPoint_);
    });
    flingTimer_.setInterval(kFlingIntervalMs);
    connect(&flingTimer_, &QTimer::timeout, this, &DvMap::flingStep);
    if (tiles_) {
        connect(tiles_, &DvTileLoader::tileLoaded, this, &DvMap::tileLoaded);
        connect(tiles_, &DvTileLoader::tileFailed, this, &DvMap::tileFailed);
    }
    setInputs(inputs_);
}

// The controller may outlive the map or already serve another one, so its pointer is cleared only
// if it still points here.
DvMap::~DvMap() {
    if (controller_ && controller_->map_ == this) controller_->map_ = nullptr;
}

// Once the map has been shown, a new centre, zoom or controller in the inputs has no effect on the
// camera or the controller in use. The inputs are stored before the markers are rebuilt and
// placed, because both steps read them.
void DvMap::setInputs(DvMapInputs inputs) {
    // Before the first show a rebuild may still change the first camera and the controller.
    if (!shown_) {
        camera_ = {inputs.center, clampZoom(inputs.zoom)};
        controller_ = inputs.controller;
    }
    inputs_ = std::move(inputs);
    setCursor(inputs_.interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);
    overlay_->setAttribution(inputs_.tileConfig.attribution);
    rebuildMarkers();
    placeLayers();
    update();
}

void DvMap::setStyle(const DvMapStyle& style) {
    services_.style = style;
    style_ = style;
    overlay_->setStyle(style);
    update();
}

QList<QWidget*> DvMap::markerWidgets() const {
    QList<QWidget*> out;
    for (MapMarkerHost* host : hosts_) out.append(host);
    return out;
}

QRectF DvMap::pinRect() const { return overlay_->pinRect(); }
QRectF DvMap::attributionRect() const { return overlay_->attributionRect(); }

void DvMap::rebuildMarkers() {
    QList<MapMarkerHost*> old;
    old.swap(hosts_);
    for (int i = 0; i < inputs_.markers.size(); ++i) {
        // Reparenting first keeps a child that the caller passes again alive.
        auto* host = new MapMarkerHost(inputs_.markers[i].child, i, this);
        host->show();
        hosts_.append(host);
    }
    // The old hosts go only after the new ones have taken over their children; deleting them
    // earlier would destroy a child that is used again.
    qDeleteAll(old);
    // New hosts are stacked on top of their siblings, so the overlay has to be raised again.
    overlay_->raise();
}

void DvMap::placeLayers() {
    const QSizeF view = size();
    for (MapMarkerHost* host : hosts_) {
        const DvMapMarker& m = inputs_.markers[host->index()];
        const QPointF c = camera_.toView(m.point, view);
        // The marker's centre, not its tip, sits on the point: size 40 at x = 100 spans 80 to 120.
        const int s = static_cast<int>(std::lround(m.size));
        host->setGeometry(static_cast<int>(std::lround(c.x() - m.size / 2.0)),
                          static_cast<int>(std::lround(c.y() - m.size / 2.0)), s, s);
    }
    overlay_->setGeometry(rect());
    overlay_->setPinTip(inputs_.pin ? std::optional<QPointF>(camera_.toView(*inputs_.pin, view)) : std::nullopt);
}

void DvMap::setCamera(const MapCamera& camera) {
    camera_ = {camera.center, clampZoom(camera.zoom)};
    placeLayers();
    update();
}

void DvMap::fit(const QList<GeoPoint>& points, double maxZoom) {
    if (points.isEmpty()) return;
    // A single point has no extent to fit, so it is centred at the largest zoom allowed.
    if (points.size() == 1) {
        setCamera({points.front(), maxZoom});
        return;
    }
    setCamera(fitCamera(points, size(), kFitMargin, kMinZoom, maxZoom));
}

void DvMap::applyFirstFitIfReady() {
    // Called on first show and on each resize, it does nothing until the widget has an area, then
    // runs once.
    if (!firstFitPending_ || size().isEmpty()) return;
    firstFitPending_ = false;
    fit(inputs_.initialFit, kInitialFitMaxZoom);
}

void DvMap::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    if (controller_) controller_->map_ = this;
    firstFitPending_ = !inputs_.initialFit.isEmpty();
    applyFirstFitIfReady();
}

void DvMap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyFirstFitIfReady();
    placeLayers();
}

void DvMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), style_.background);
    if (!tiles_) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const TileConfig& config = inputs_.tileConfig;
    bool missing = false;
    for (const TilePlacement& t : visibleTiles(camera_, size())) {
        const DvTileLoader::Lookup found = tiles_->tile(config, t.key);
        // Only URLs seen here count as this map's own when the loader reports a result.
        if (found.fetching) pending_.insert(config.tileUrl(t.key));
        if (!found.image.isNull()) {
            p.drawImage(t.rect, found.image);
            continue;
        }
        missing = true;
        // Until the tile arrives, a coarser one already in memory stands in for it.
        for (int up = 1; up <= std::min(4, t.key.z); ++up) {
            const QImage coarse = tiles_->cachedTile(config, t.key.ancestor(up));
            if (coarse.isNull()) continue;
            // A tile `up` levels coarser covers 2^up tiles a side. For x = 13, y = 6 and up = 2
            // there are 4 parts; the remainders 1 and 2 pick the second column and third row, each
            // 64 pixels wide in a 256 pixel image.
            const int parts = 1 << up;
            const double w = static_cast<double>(coarse.width()) / parts;
            const double h = static_cast<double>(coarse.height()) / parts;
            const QRectF source((t.key.x % parts) * w, (t.key.y % parts) * h, w, h);
            p.drawImage(t.rect, coarse, source);
            break;
        }
    }
    // A map opened while the server cannot be reached says so at once, not
    // after its own tiles have failed one by one. Not from inside the paint.
    if (missing && tiles_->unreachable() && !unreachableReported_) QTimer::singleShot(0, this, &DvMap::reportUnreachable);
}

void DvMap::tileLoaded(const QString& url) {
    unreachableReported_ = false;  // reachable again: a later loss is told again
    if (pending_.remove(url)) update();
}

void DvMap::tileFailed(const QString& url) {
    if (!pending_.remove(url)) return;
    if (tiles_ && tiles_->unreachable()) return reportUnreachable();
    if (errors_.recordFailure() && inputs_.onTilesUnavailable) inputs_.onTilesUnavailable();
}

void DvMap::reportUnreachable() {
    // Several paints may each have queued this call, and the server may be back by the time it
    // runs, so both conditions are tested again.
    if (unreachableReported_ || !tiles_ || !tiles_->unreachable()) return;
    unreachableReported_ = true;
    if (inputs_.onTilesUnavailable) inputs_.onTilesUnavailable();
}

int DvMap::markerAt(const QPoint& pos) const {
    // childAt gives the innermost widget, often something inside the marker, so the walk climbs
    // until it meets the host.
    for (QWidget* w = childAt(pos); w && w != this; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<MapMarkerHost*>(w)) return host->index();
    }
    return -1;
}

void DvMap::reportZoom() {
    if (inputs_.onZoomChanged) inputs_.onZoomChanged(camera_.zoom);
}

void DvMap::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    flingTimer_.stop();
    pressed_ = true;
    dragging_ = false;
    pressPos_ = e->position().toPoint();
    lastPos_ = e->position();
    pressedMarker_ = markerAt(pressPos_);
    velocity_ = {};
    moveClock_.start();
    e->accept();
}

void DvMap::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ || !inputs_.interactive) return;
    const QPointF pos = e->position();
    if (!dragging_ && (pos.toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    if (!dragging_) {
        dragging_ = true;
        tapTimer_.stop();
        setCursor(Qt::ClosedHandCursor);
    }
    // On the first move past the drag threshold lastPos_ is still the press position, so the map
    // catches up the whole distance.
    const QPointF delta = pos - lastPos_;
    // Two moves can fall within the same millisecond; the floor of 1 avoids dividing by zero.
    const qint64 ms = std::max<qint64>(1, moveClock_.restart());
    velocity_ = delta / static_cast<double>(ms);
    lastPos_ = pos;
    setCamera(camera_.panned(delta));
}

void DvMap::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        setCursor(inputs_.interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);
        reportZoom();
        const double speed = std::hypot(velocity_.x(), velocity_.y());
        if (moveClock_.elapsed() <= kFlingMaxPauseMs && speed > kFlingMinSpeed) {
            // Scales both axes alike to keep the direction: (6, 8) has speed 10 and becomes (2.4,
            // 3.2), speed 4.
            if (speed > kFlingMaxSpeed) velocity_ *= kFlingMaxSpeed / speed;
            flingTimer_.start();
        }
        return;
    }
    // A double click arrives as press, release, double click, release. The first release may start
    // the tap timer, the double click stops it, and this last release must not start it again.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
        return;
    }
    if (pressedMarker_ >= 0) {
        if (pressedMarker_ < inputs_.markers.size() && inputs_.markers[pressedMarker_].onTap)
            inputs_.markers[pressedMarker_].onTap();
        return;
    }
    if (inputs_.onTap) {
        // Held back for the double-click interval so a double click zooms without tapping.
        tapPoint_ = fromView(e->position());
        tapTimer_.start();
    }
}

void DvMap::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    tapTimer_.stop();
    pressed_ = true;  // the release that follows belongs to the double click
    afterDoubleClick_ = true;
    pressPos_ = e->position().toPoint();
    lastPos_ = e->position();
    if (!inputs_.interactive || markerAt(pressPos_) >= 0) return;
    setCamera(camera_.zoomedAround(clampZoom(camera_.zoom + 1.0), e->position(), size()));
    reportZoom();
}

void DvMap::wheelEvent(QWheelEvent* e) {
    if (!inputs_.interactive) return e->ignore();
    // Wheel angles come in eighths of a degree, 120 for a usual notch; finer devices send less, so
    // 60 counts as half a notch.
    const double notches = e->angleDelta().y() / 120.0;
    if (notches == 0) return;
    flingTimer_.stop();
    const double zoom = clampZoom(camera_.zoom + notches * kWheelZoomPerNotch);
    setCamera(camera_.zoomedAround(zoom, e->position(), size()));
    reportZoom();
    e->accept();
}

bool DvMap::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture && inputs_.interactive) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF at = mapFromGlobal(g->globalPosition());
            // The gesture gives a relative change of scale, while zoom is logarithmic: a value of
            // 1.0 doubles the scale and adds one level, 0.25 adds about 0.32.
            setCamera(camera_.zoomedAround(clampZoom(camera_.zoom + std::log2(1.0 + g->value())), at, size()));
            return true;
        }
        // The zoom is reported once as the gesture ends, not at every step of it.
        if (g->gestureType() == Qt::EndNativeGesture) {
            reportZoom();
            return true;
        }
    }
    return QWidget::event(e);
}

void DvMap::flingStep() {
    velocity_ *= kFlingFriction;
    if (std::hypot(velocity_.x(), velocity_.y()) < kFlingMinSpeed) {
        flingTimer_.stop();
        return;
    }
    setCamera(camera_.panned(velocity_ * kFlingIntervalMs));
}

}  // namespace dv
