#include "update_fixture.h"

#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>

#include <sodium.h>

namespace dv::test {
namespace {

QStringList& capturedWarnings() {
    static QStringList w;
    return w;
}
QtMessageHandler previousHandler = nullptr;

void captureUpdates(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && qstrcmp(context.category, "updates") == 0) capturedWarnings().append(message);
    if (previousHandler) previousHandler(type, context, message);
}

QByteArray base64Url(const QByteArray& bytes) { return bytes.toBase64(QByteArray::Base64UrlEncoding); }

QByteArray sign(const QByteArray& message, const QByteArray& secretKey) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

std::pair<QByteArray, QByteArray> newKeyPair() {
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    return {pk, sk};
}

}  // namespace

UpdateLogCapture::UpdateLogCapture() {
    capturedWarnings().clear();
    previousHandler = qInstallMessageHandler(captureUpdates);
}

UpdateLogCapture::~UpdateLogCapture() { qInstallMessageHandler(previousHandler); }

const QStringList& UpdateLogCapture::warnings() const { return capturedWarnings(); }

UpdateFixture::UpdateFixture()
    : root(tempDir(QStringLiteral("updates")) + QStringLiteral("/case-XXXXXX")), folders(root.path()) {
    if (sodium_init() < 0) ADD_FAILURE() << "libsodium did not start";
    std::tie(publicKey, secretKey) = newKeyPair();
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
    if (!service_) service_ = newService(settings());
    return *service_;
}

std::unique_ptr<UpdateService> UpdateFixture::newService(const UpdateSettings& s) const {
    return std::make_unique<UpdateService>(
        s, folders, [] { return std::make_unique<QNetworkAccessManager>(); }, launcher);
}

QByteArray UpdateFixture::signedFeed(const QJsonObject& payload, FeedOptions options) const {
    QByteArray payloadText = base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray key = options.signWithOtherKey ? newKeyPair().second : secretKey;
    QByteArray sig = base64Url(sign(payloadText, key));
    if (options.stripPayloadPadding) payloadText.replace("=", "");
    if (options.stripSignaturePadding) sig.replace("=", "");
    return QJsonDocument(QJsonObject{{"payload", QString::fromLatin1(payloadText)},
                                     {"sig", QString::fromLatin1(sig)}})
        .toJson();
}

UpdateInfo UpdateFixture::publishInstaller(const QString& version, const QByteArray& bytes,
                                           LoopbackServer::Response response) {
    response.body = bytes;
    server.serve(QString::fromLatin1(kInstallerPath), response);
    return {version, server.url(QString::fromLatin1(kInstallerPath)).toString(), QString(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

QJsonObject UpdateFixture::payloadFor(const UpdateInfo& info) const {
    return {{"version", info.version}, {"url", info.url}, {"notes", info.notes}, {"sha256", info.sha256}};
}

QStringList UpdateFixture::temporaryFiles() const {
    QStringList files;
    QDirIterator it(folders.temporary(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(folders.temporary()).relativeFilePath(it.next()));
    return files;
}

}  // namespace dv::test
