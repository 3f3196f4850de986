/*
 * Looks a tile up in memory, then on disk, and asks the network when it is missing or old, without
 * making the caller wait for the server. A finished request updates the caches or the failure time
 * before it emits tileLoaded or tileFailed, so a slot that looks the tile up again sees the
 * settled state. Memory, running requests and failures all use the tile's URL as their key.
 */
#include "ui/map/dv_tile_loader.h"

#include "core/os/app_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

namespace dv {

namespace {

// Cache costs are counted in kilobytes: a 256 x 256 tile at 4 bytes a pixel costs 256, so 384 of
// them fit.
constexpr int kMemoryBudgetKb = 96 * 1024;

// Empty or undecodable bytes give a null image, which tile() and finished() both take to mean that
// there is no tile.
QImage decoded(const QByteArray& bytes) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

DvTileLoader::DvTileLoader(QNetworkAccessManager* network, QString cacheDir, const Clock& clock,
                           QObject* parent)
    : QObject(parent), network_(network), cacheDir_(std::move(cacheDir)), clock_(clock), memory_(kMemoryBudgetKb) {}

DvTileLoader::~DvTileLoader() {
    for (QNetworkReply* reply : std::as_const(inFlight_)) {
        // abort() emits finished at once, and the handler would remove the entry from inFlight_ in
        // the middle of this loop, so the reply is disconnected first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QString DvTileLoader::cacheDirIn(const AppFolders& folders) {
    return folders.applicationSupport() + QStringLiteral("/map_tiles");
}

QByteArray DvTileLoader::userAgentHeader(const TileConfig& config) {
    return "DvMap/1.0 (" + config.userAgent.toUtf8() + ")";
}

QString DvTileLoader::cacheFile(const TileConfig& config, const TileKey& key) const {
    if (cacheDir_.isEmpty()) return {};
    // One folder per template, so tiles of different servers never mix.
    const QByteArray server =
        QCryptographicHash::hash(config.urlTemplate.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/%2/%3/%4/%5.png")
        .arg(cacheDir_, QString::fromLatin1(server))
        .arg(key.z)
        .arg(key.x)
        .arg(key.y);
}

QImage DvTileLoader::cachedTile(const TileConfig& config, const TileKey& key) const {
    const QImage* image = memory_.object(config.tileUrl(key));
    return image ? *image : QImage();
}

DvTileLoader::Lookup DvTileLoader::tile(const TileConfig& config, const TileKey& key) {
    const QString url = config.tileUrl(key);
    Lookup out;
    bool fresh = false;
    if (const QImage* image = memory_.object(url)) {
        out.image = *image;
        fresh = true;  // fetched or checked during this run
    } else if (const QString file = cacheFile(config, key); !file.isEmpty() && QFileInfo::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) out.image = decoded(f.readAll());
        if (!out.image.isNull()) {
            const qint64 age = clock_.nowMs() - QFileInfo(file).lastModified().toMSecsSinceEpoch();
            fresh = age < kFreshForMs;
            // The cache owns this copy and may evict it at any later insert, so out.image stays a
            // separate handle.
            memory_.insert(url, new QImage(out.image), qMax<qsizetype>(1, out.image.sizeInBytes() / 1024));
        }
    }
    if (!fresh && network_) {
        const auto failed = failedAtMs_.constFind(url);
        // After a failure at 50,000 ms, a lookup at 59,999 still waits and one at 60,000 fetches
        // again.
        const bool waiting = failed != failedAtMs_.cend() && clock_.nowMs() - *failed < kRetryAfterMs;
        if (!inFlight_.contains(url) && !waiting) fetch(config, key, url);
    }
    // Read after fetch(), so it covers a request started just now as well as one already under
    // way.
    out.fetching = inFlight_.contains(url);
    return out;
}

void DvTileLoader::fetch(const TileConfig& config, const TileKey& key, const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgentHeader(config));
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    inFlight_.insert(url, reply);
    // The path is worked out now because config is only a reference and may be gone when the reply
    // ends.
    const QString file = cacheFile(config, key);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, file] { finished(reply, url, file); });
}

void DvTileLoader::finished(QNetworkReply* reply, const QString& url, const QString& file) {
    inFlight_.remove(url);
    reply->deleteLater();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // A body that is no image counts as a failure too, even when the server reported success.
    const QImage image = decoded(bytes);
    if (image.isNull()) {
        // No status at all: the request never reached a server. An answer, even an error, means it did.
        unreachable_ = !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        failedAtMs_.insert(url, clock_.nowMs());
        emit tileFailed(url);
        return;
    }
    unreachable_ = false;
    failedAtMs_.remove(url);
    memory_.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    if (!file.isEmpty() && QDir().mkpath(QFileInfo(file).path())) {
        // Written whole or not at all, so a crash never leaves a broken tile behind.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) {
            // The tile's age is judged by the injected clock, so it also dates the file.
            QFile written(file);
            // ReadWrite keeps the bytes just written, where WriteOnly alone would truncate the
            // file.
            if (written.open(QIODevice::ReadWrite))
                written.setFileTime(clock_.now(), QFileDevice::FileModificationTime);
        }
    }
    emit tileLoaded(url);
}

}  // namespace dv
