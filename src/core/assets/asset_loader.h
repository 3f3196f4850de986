#pragma once

#include "core/domain/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>

namespace dv {

// Reads files that ship with the application by their path in the source tree,
// such as "assets/reference/sa_cities.json". Injected so tests can hand in
// small files of their own. Safe to call from any thread.
class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // The file's bytes; a missing or unreadable file is an UnexpectedFailure.
    virtual Result<QByteArray> load(const QString& assetPath) const = 0;
};

// The application's own assets, embedded as Qt resources under ":/assets/…";
// each file is read once and kept.
class ResourceAssetLoader final : public AssetLoader {
public:
    Result<QByteArray> load(const QString& assetPath) const override;

private:
    mutable std::mutex mutex_;
    mutable QHash<QString, QByteArray> cache_;
};

// Files held in memory, for tests and tools.
class MemoryAssetLoader final : public AssetLoader {
public:
    explicit MemoryAssetLoader(QHash<QString, QByteArray> files) : files_(std::move(files)) {}
    Result<QByteArray> load(const QString& assetPath) const override;

private:
    QHash<QString, QByteArray> files_;
};

}  // namespace dv
