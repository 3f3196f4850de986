/*
 * Runs the three steps of an update: asking the feed, fetching the installer and starting it. A
 * check sends one request on its own HTTP client and turns the reply into a release or nothing,
 * with the failures ending up in the log. A download is first screened by version text and
 * address, then handed to an InstallerDownload that lives on its own. The service holds only its
 * settings and collaborators, so the caller carries the UpdateInfo and the file path from one step
 * to the next.
 */
#include "features/updates/data/update_service.h"

#include "core/os/app_folders.h"
#include "features/updates/data/installer_download.h"
#include "features/updates/data/installer_launcher.h"
#include "features/updates/data/signed_feed.h"
#include "features/updates/domain/release_version.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

namespace dv {
namespace {

// Checks in the order transport, HTTP status, content, and each failure is logged once here. No
// release is a normal answer and is not logged.
std::optional<UpdateInfo> readFeedReply(QNetworkReply* reply, const UpdateSettings& settings, const AppLogger& log) {
    if (reply->error() != QNetworkReply::NoError) {
        log.warn(QStringLiteral("update check failed"), reply->errorString());
        return std::nullopt;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply that carries no HTTP status reads as 0 and fails here too. A 204 passes, and its
    // empty body then counts as no release.
    if (status < 200 || status > 299) {
        log.warn(QStringLiteral("update check failed"), QStringLiteral("HTTP %1").arg(status));
        return std::nullopt;
    }
    const FeedReading reading =
        readSignedFeed(reply->readAll(), settings.releasePublicKey, QString::fromLatin1(kAppVersion));
    switch (reading.kind) {
    case FeedReading::Kind::NoRelease:
        return std::nullopt;
    case FeedReading::Kind::SignatureInvalid:
        log.warn(QStringLiteral("update manifest signature invalid — ignoring"));
        return std::nullopt;
    case FeedReading::Kind::Malformed:
        log.warn(QStringLiteral("update check failed"), reading.error);
        return std::nullopt;
    case FeedReading::Kind::Release:
        return reading.info;
    }
    return std::nullopt;
}

}  // namespace

UpdateService::UpdateService(UpdateSettings settings, const AppFolders& folders, NetworkAccessFactory http,
                             InstallerLauncher& launcher, QObject* parent)
    : UpdateService(std::move(settings), folders, std::move(http), launcher,
                    AppLogger::of(QStringLiteral("updates")), parent) {}

UpdateService::UpdateService(UpdateSettings settings, const AppFolders& folders, NetworkAccessFactory http,
                             InstallerLauncher& launcher, AppLogger log, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), folders_(folders), http_(std::move(http)),
      launcher_(launcher), log_(std::move(log)) {}

QFuture<std::optional<UpdateInfo>> UpdateService::checkForUpdate() {
    // QPromise cannot be copied, so a shared pointer lets the slot below hold it and keeps it
    // alive after this function returns.
    auto promise = std::make_shared<QPromise<std::optional<UpdateInfo>>>();
    promise->start();
    QNetworkAccessManager* http = http_().release();
    // As a child of the service, the client is destroyed with it, and a pending reply goes with
    // the client.
    http->setParent(this);
    QNetworkRequest request(settings_.feedUrl);
    request.setTransferTimeout(static_cast<int>(settings_.feedTimeout.count()));
    QNetworkReply* reply = http->get(request);
    // Settings and log are captured by value, so the slot does not reach back into the service.
    connect(reply, &QNetworkReply::finished, http, [promise, reply, http, settings = settings_, log = log_] {
        promise->addResult(readFeedReply(reply, settings, log));
        promise->finish();
        // Deferred because this runs inside a signal of the reply, which belongs to the client.
        http->deleteLater();
    });
    return promise->future();
}

// Both checks come before a client is made, so a refusal costs no network traffic and returns a
// future that is already finished.
QFuture<Result<QString>> UpdateService::downloadInstaller(const UpdateInfo& info,
                                                          std::function<void(DownloadProgress)> onProgress) {
    QString refusal;
    if (!isFileNameSafeVersion(info.version)) {
        refusal = QStringLiteral("version text not fit for a file name");
    } else if (!isAllowedDownloadUrl(QUrl(info.url))) {
        refusal = QStringLiteral("installer address is not https");
    }
    if (!refusal.isEmpty()) {
        log_.warn(QStringLiteral("installer download refused"), refusal);
        return QtFuture::makeReadyFuture(Result<QString>(UnexpectedFailure{}));
    }
    // Not deleted here: the object deletes itself when done, and the parent covers the case where
    // the service goes first.
    auto* download = new InstallerDownload(http_(), info, std::move(onProgress), log_, this);
    return download->start(folders_.temporary(), settings_.downloadStallTimeout);
}

VoidResult UpdateService::launchInstaller(const QString& file) {
    VoidResult started = launcher_.startDetached(file, installerArguments());
    if (started.isErr()) log_.warn(QStringLiteral("installer could not be started: %1").arg(file));
    return started;
}

QStringList UpdateService::installerArguments() {
    return {QStringLiteral("/SILENT"), QStringLiteral("/NOCANCEL"), QStringLiteral("/FORCECLOSEAPPLICATIONS"),
            QStringLiteral("/RESTARTAPPLICATIONS")};
}

bool UpdateService::isAllowedDownloadUrl(const QUrl& url) const {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (!settings_.allowLoopbackHttp || url.scheme() != QLatin1String("http")) return false;
    return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

}  // namespace dv
