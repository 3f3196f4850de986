#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace dv {

// Where map links come from and how far a short link may be followed. The
// defaults are the maps service's real hosts; tests point every host at a
// loopback server.
struct MapsLinkSettings {
    // The service's name as written in its web hosts, with the dot after it.
    QString domainLabel = QStringLiteral("google.");
    // The host that serves short links to maps places.
    QString mapsShortHost = QStringLiteral("maps.app.goo.gl");
    // The older general short-link host, a maps link only under the path "/maps".
    QString generalShortHost = QStringLiteral("goo.gl");
    // Hosts a redirect may lead the follower to (exact, lower-case); https only.
    QStringList redirectAllowlist = {QStringLiteral("maps.app.goo.gl"), QStringLiteral("goo.gl"),
                                     QStringLiteral("maps.google.com"), QStringLiteral("www.google.com"),
                                     QStringLiteral("google.com")};
    // Requests sent for one link, in all.
    int maxRequests = 5;
    // One request, connection to headers; and the whole chain.
    std::chrono::milliseconds hopTimeout{8'000};
    std::chrono::milliseconds totalTimeout{20'000};
    // Most of a response body ever buffered; the follower stops at the headers.
    qint64 maxBodyBytes = 64 * 1024;
    // The host of the service's web address that directions links open ("https://<host>/?q=lat,lng").
    QString directionsHost = QStringLiteral("maps.google.com");
    // The same name the map tiles are requested with.
    QString userAgent = QStringLiteral("dalvor-desktop");
};

}  // namespace dv
