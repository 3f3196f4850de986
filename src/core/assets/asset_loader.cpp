/*
 * Turns an asset path into bytes, either from Qt resources through a mutex-guarded cache or from a
 * map fixed at construction.
 */
#include "core/assets/asset_loader.h"

#include "core/logging/app_logger.h"

#include <QFile>

namespace dv {

Result<QByteArray> ResourceAssetLoader::load(const QString& assetPath) const {
    {
        std::lock_guard lock(mutex_);
        const auto it = cache_.constFind(assetPath);
        if (it != cache_.constEnd()) return *it;
    }
    QFile file(QStringLiteral(":/") + assetPath);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLogger::of(QStringLiteral("assets")).warn(QStringLiteral("asset missing: %1").arg(assetPath));
        return UnexpectedFailure{};
    }
    const QByteArray bytes = file.readAll();
    // The file was read unlocked, so two threads missing together both read it and the later
    // insert replaces equal bytes. Failures are not cached.
    std::lock_guard lock(mutex_);
    cache_.insert(assetPath, bytes);
    return bytes;
}

Result<QByteArray> MemoryAssetLoader::load(const QString& assetPath) const {
    const auto it = files_.constFind(assetPath);
    if (it == files_.constEnd()) return UnexpectedFailure{};
    return *it;
}

}  // namespace dv
