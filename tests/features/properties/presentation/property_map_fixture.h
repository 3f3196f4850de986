/*
 * Runs the properties feature's map in tests against a loopback tile server and a short-link
 * resolver pointed at this machine. The constructor fills the link settings and registers a
 * factory for the map services. When the factory runs, it builds the city repository and the link
 * resolver, which the fixture then owns, and hands them out together with the tile loader and the
 * tile address. A test that wants other assets or link settings has to change the public fields
 * before that first request. The asset loader and map controller defined first are doubles for
 * tests that need a failed load or a record of camera moves.
 */
#pragma once

#include "core/assets/asset_loader.h"
#include "core/db/app_database.h"
#include "features/properties/data/geo/geo_repository.h"
#include "features/properties/data/geo/maps_link_resolver.h"
#include "features/properties/data/properties_repository.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "features/properties/properties_feature.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/loopback_tile_server.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/map/dv_map_controller.h"
#include "ui/map/dv_tile_loader.h"

#include "../geo/loopback_tls_identity.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

// Reference lists that fail to load, as when an asset is missing.
class FailingAssets final : public AssetLoader {
public:
    Result<QByteArray> load(const QString& path) const override {
        Q_UNUSED(path);
        return UnexpectedFailure{};
    }
};

// Records the camera moves a screen asks for, and still moves the camera.
class RecordingMapController final : public DvMapController {
public:
    struct Call {
        QList<GeoPoint> points;
        // Holds the maxZoom argument for fitPoints, but the requested zoom itself for moveTo.
        double zoom;
    };
    void fitPoints(const QList<GeoPoint>& points, double maxZoom) override {
        calls.append({points, maxZoom});
        DvMapController::fitPoints(points, maxZoom);
    }
    void moveTo(const GeoPoint& point, double zoom) override {
        // A move is kept as a list of one point, so both kinds of call can be compared in the same
        // way.
        calls.append({{point}, zoom});
        DvMapController::moveTo(point, zoom);
    }
    QList<Call> calls;
};

inline LoopbackTlsIdentity& mapsTlsIdentity() {
    // Made on the first call and shared by all tests of the process, so the certificate is
    // generated once.
    static LoopbackTlsIdentity id = LoopbackTlsIdentity::make();
    return id;
}

// The feature's services with the map's own: tiles from a loopback server, the
// shipped city lists (or `assets` when set before the first map opens), and
// short links followed only to 127.0.0.1 over a TLS certificate the test made.
struct PropertyMapFixture : ::testing::Test {
    PropertyMapFixture() {
        links.mapsShortHost = QStringLiteral("127.0.0.1");
        links.generalShortHost = QStringLiteral("localhost");
        links.redirectAllowlist = {QStringLiteral("127.0.0.1")};
        links.hopTimeout = std::chrono::milliseconds(3000);
        links.totalTimeout = std::chrono::milliseconds(6000);
        // The factory captures this and reads links, assets and tileServer when it runs, not here.
        f.registry().provide<PropertyMapAccess>([this](FeatureServices& s) {
            geo = std::make_unique<GeoRepository>(s.database(), assets);
            resolver = std::make_unique<MapsLinkResolver>(
                links, [] { return std::make_unique<QNetworkAccessManager>(); }, mapsTlsIdentity().trustingClient());
            TileConfig config;
            config.urlTemplate = tileServer.urlTemplate();
            return std::make_unique<PropertyMapAccess>(
                PropertyMapAccess{*geo, *resolver, DvMapServices{&loader, &f.clock(), {}}, config});
        });
        f.add(registerPropertiesFeature);
        CurrentLanguage::set(QStringLiteral("en"));
    }
    ~PropertyMapFixture() override { CurrentLanguage::set(QStringLiteral("ar")); }

    PropertyMapAccess& access() { return f.get<PropertyMapAccess>(); }
    QString snackText() {
        // Gives an empty string when no bar is up, so a test can compare the text without a null
        // check.
        return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString();
    }

    FeatureFixture f;
    LoopbackTileServer tileServer;
    QNetworkAccessManager network;
    // Built from network and from the clock of f, so both must stay declared above it: members are
    // initialised in declaration order.
    DvTileLoader loader{&network, QString(), f.clock()};
    std::shared_ptr<const AssetLoader> assets = std::make_shared<ResourceAssetLoader>();
    MapsLinkSettings links;
    // Null, like resolver below, until the factory has run.
    std::unique_ptr<GeoRepository> geo;
    std::unique_ptr<MapsLinkResolver> resolver;
    PropertiesRepository& repo() { return f.get<PropertiesRepository>(); }
};

}  // namespace dv::test
