#pragma once

#include "core/geo/tile_config.h"
#include "core/time/clock.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace dv {

class AppFolders;

// Fetches map tiles over the injected HTTP client and keeps them in memory and in a
// folder on disk. One loader can serve every map of the application.
class DvTileLoader : public QObject {
    Q_OBJECT
public:
    // Tiles on disk younger than this are used without asking the server again;
    // older ones are still shown while a fresh copy is fetched.
    static constexpr qint64 kFreshForMs = 7LL * 24 * 3600 * 1000;
    // A tile that failed is not asked for again before this much time has passed.
    static constexpr qint64 kRetryAfterMs = 10'000;
    static constexpr int kTransferTimeoutMs = 15'000;

    // `network` may be null: then only tiles already on disk are shown. An empty
    // `cacheDir` keeps tiles in memory only.
    DvTileLoader(QNetworkAccessManager* network, QString cacheDir, const Clock& clock,
                 QObject* parent = nullptr);
    ~DvTileLoader() override;

    // The tile folder of the application: under its data folder.
    static QString cacheDirIn(const AppFolders& folders);
    // The map's product token followed by the application's identifier in parentheses.
    static QByteArray userAgentHeader(const TileConfig& config);

    struct Lookup {
        QImage image;           // null while the tile is not available
        bool fetching = false;  // a request for it is in flight
    };
    // The tile from memory or disk; a network fetch is started when it is missing or old.
    Lookup tile(const TileConfig& config, const TileKey& key);
    // Only what is already in memory, never fetching (to fill gaps with coarser tiles).
    QImage cachedTile(const TileConfig& config, const TileKey& key) const;

    QString cacheFile(const TileConfig& config, const TileKey& key) const;

    // The tile server could not be reached at all the last time a tile was
    // asked for (no network, no name lookup, a refused connection, a transfer
    // that timed out). Any answer of a server, an error status too, clears it.
    bool unreachable() const { return unreachable_; }

signals:
    void tileLoaded(const QString& url);
    void tileFailed(const QString& url);

private:
    void fetch(const TileConfig& config, const TileKey& key, const QString& url);
    void finished(QNetworkReply* reply, const QString& url, const QString& file);

    QNetworkAccessManager* network_;
    QString cacheDir_;
    const Clock& clock_;
    QCache<QString, QImage> memory_;
    QHash<QString, QNetworkReply*> inFlight_;
    QHash<QString, qint64> failedAtMs_;
    bool unreachable_ = false;
};

}  // namespace dv
