#pragma once

#include "core/domain/result.h"
#include "core/logging/app_logger.h"
#include "features/updates/domain/update_info.h"

#include <QFile>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPromise>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkReply;

namespace dv {

// One installer transfer: streams the body into a private folder (0700) under
// the temporary folder, then checks the SHA-256. Whatever fails, nothing of it
// stays on disk. Deletes itself when done.
class InstallerDownload final : public QObject {
public:
    using OnProgress = std::function<void(DownloadProgress)>;

    InstallerDownload(std::unique_ptr<QNetworkAccessManager> http, UpdateInfo info, OnProgress onProgress,
                      AppLogger log, QObject* parent);

    // Starts the transfer; the future gives the installer's path.
    QFuture<Result<QString>> start(const QString& temporaryRoot, std::chrono::milliseconds stallTimeout);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString& reason);
    void succeed(const QString& path);
    std::optional<QString> verifyDigest();

    QNetworkAccessManager* http_;
    UpdateInfo info_;
    OnProgress onProgress_;
    AppLogger log_;
    QPromise<Result<QString>> promise_;
    std::unique_ptr<QTemporaryDir> folder_;
    QFile file_;
    QNetworkReply* reply_ = nullptr;
    QString writeError_;
    qint64 received_ = 0;
    qint64 total_ = -1;
};

}  // namespace dv
