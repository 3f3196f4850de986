/*
 * Turns a test's release into something the real UpdateService can fetch and check.
 * publishInstaller serves the bytes and returns their release, payloadFor makes it JSON,
 * signedFeed signs that, and publishFeed puts it on the server. settings() points the service at
 * the same server and gives it the public half of the key used for signing. Warnings come back
 * through logRoot into logSink, where UpdateLogCapture reads them.
 */
#include "update_fixture.h"

#include "support/fixtures/release_signing.h"
#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDirIterator>

namespace dv::test {

QStringList UpdateLogCapture::warnings() const {
    QStringList out;
    // Starts at the record count noted when the capture was made, so earlier warnings stay out.
    for (std::size_t i = start_; i < sink_.records.size(); ++i) {
        const LogRecord& r = sink_.records[i];
        if (r.area != QLatin1String("updates") || r.level != LogLevel::Warning) continue;
        out.append(r.error.isEmpty() ? r.message : r.message + QStringLiteral(": ") + r.error);
    }
    return out;
}

UpdateFixture::UpdateFixture()
    : root(tempDir(QStringLiteral("updates")) + QStringLiteral("/case-XXXXXX")), folders(root.path()) {
    logRoot.init(false, {logSink});
    std::tie(publicKey, secretKey) = newSigningKeyPair();
    if (publicKey.isEmpty()) ADD_FAILURE() << "libsodium did not start";
}

UpdateSettings UpdateFixture::settings() const {
    UpdateSettings s;
    s.feedUrl = server.url(QString::fromLatin1(kFeedPath));
    s.releasePublicKey = QString::fromLatin1(base64Url(publicKey));
    s.feedTimeout = stallTimeout;
    s.downloadStallTimeout = stallTimeout;
    s.allowLoopbackHttp = true;
    return s;
}

UpdateService& UpdateFixture::service() {
    // Settings are taken on the first call; a test that needs others passes them to newService().
    if (!service_) service_ = newService(settings());
    return *service_;
}

std::unique_ptr<UpdateService> UpdateFixture::newService(const UpdateSettings& s) const {
    return std::make_unique<UpdateService>(
        s, folders, [] { return std::make_unique<QNetworkAccessManager>(); }, launcher,
        AppLogger(QStringLiteral("updates"), logRoot));
}

QByteArray UpdateFixture::signedFeed(const QJsonObject& payload, FeedOptions options) const {
    QByteArray text = payloadText(payload);
    const QByteArray key = options.signWithOtherKey ? newSigningKeyPair().second : secretKey;
    // Signed before any padding is stripped, so stripping the payload's changes signed text, while
    // stripping the signature's changes just its spelling.
    QByteArray sig = base64Url(signDetached(text, key));
    if (options.stripPayloadPadding) text.replace("=", "");
    if (options.stripSignaturePadding) sig.replace("=", "");
    return feedDocument(text, sig);
}

UpdateInfo UpdateFixture::publishInstaller(const QString& version, const QByteArray& bytes,
                                           LoopbackServer::Response response) {
    response.body = bytes;
    server.serve(QString::fromLatin1(kInstallerPath), response);
    // The digest is that of the full bytes, even if the response stalls or reports an error.
    return {version, server.url(QString::fromLatin1(kInstallerPath)).toString(), QString(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

QJsonObject UpdateFixture::payloadFor(const UpdateInfo& info) const {
    return {{"version", info.version}, {"url", info.url}, {"notes", info.notes}, {"sha256", info.sha256}};
}

QStringList UpdateFixture::temporaryFiles() const {
    QStringList files;
    // Hidden files and subfolders count too, so a partial download cannot go unnoticed under a
    // dotted name.
    QDirIterator it(folders.temporary(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(folders.temporary()).relativeFilePath(it.next()));
    return files;
}

}  // namespace dv::test
