#pragma once

#include "core/geo/geo_point.h"
#include "core/geo/maps_link_settings.h"

#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace dv {

// Turns a pasted maps link into a point. A full link is read without any
// request. A short link is followed by hand, and only on the maps service's
// own hosts: the first request goes out only when the link's host is exactly a
// configured short-link host (http is upgraded to https); each "location" is
// read for coordinates, and followed only when it is https on an allowlisted
// host, at most settings.maxRequests requests in all. No cookies, no
// credentials, TLS errors are never ignored; each response is dropped once its
// headers arrive, and every hop and the whole chain are timed out. Any failure
// gives none.
class MapsLinkResolver final : public QObject {
public:
    using NetworkFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // `tls` carries the trusted certificates (the system's by default).
    MapsLinkResolver(MapsLinkSettings settings, NetworkFactory http,
                     QSslConfiguration tls = QSslConfiguration::defaultConfiguration(), QObject* parent = nullptr);

    QFuture<std::optional<GeoPoint>> resolve(const QString& text);

    // The https address the first request of a short link would go to, or none
    // when the link's scheme or host is not one to request.
    std::optional<QUrl> firstRequestUrl(const QString& text) const;
    // Whether a redirect target may be requested: https on an allowlisted host.
    bool mayFollow(const QUrl& target) const;

    const MapsLinkSettings& settings() const { return settings_; }

private:
    friend class MapsLinkChain;

    MapsLinkSettings settings_;
    NetworkFactory http_;
    QSslConfiguration tls_;
};

}  // namespace dv
