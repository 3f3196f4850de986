/*
 * Turns the raw bytes of a release feed into one FeedReading. The outer document is opened only
 * far enough to get its two texts, the signature is checked over the payload text, and only then
 * is the payload decoded and parsed. The version inside decides whether the remaining fields are
 * looked at. The first step that does not hold ends the reading, with an error text when the kind
 * is Malformed.
 */
#include "features/updates/data/signed_feed.h"

#include "features/updates/data/ed25519.h"
#include "features/updates/domain/release_version.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

namespace dv {
namespace {

FeedReading malformed(const QString& error) {
    return {FeedReading::Kind::Malformed, {}, error};
}

// Writes to error only when it returns none, so the caller can use one string for both the outer
// document and the payload.
std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString* error) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

}  // namespace

FeedReading readSignedFeed(const QByteArray& body, const QString& publicKeyBase64Url,
                           const QString& currentVersion) {
    if (body.trimmed().isEmpty() || body.trimmed() == "null") return {};

    QString error;
    const auto document = parseObject(body, &error);
    if (!document) return malformed(QStringLiteral("feed: ") + error);
    const QJsonValue payloadValue = document->value(QStringLiteral("payload"));
    const QJsonValue sigValue = document->value(QStringLiteral("sig"));
    if (!payloadValue.isString()) return malformed(QStringLiteral("feed: \"payload\" is not text"));
    if (!sigValue.isString()) return malformed(QStringLiteral("feed: \"sig\" is not text"));
    const QString payloadText = payloadValue.toString();

    const auto signature = decodeBase64Url(sigValue.toString());
    if (!signature) return malformed(QStringLiteral("feed: \"sig\" is not base64url"));
    const auto key = decodeBase64Url(publicKeyBase64Url);
    if (!key) return malformed(QStringLiteral("release public key is not base64url"));
    // Must stay ahead of the decoding below, so that nothing inside the payload is acted on unless
    // the key signed it.
    if (!verifyEd25519(*key, payloadText.toUtf8(), *signature)) {
        return {FeedReading::Kind::SignatureInvalid, {}, {}};
    }

    const auto payloadBytes = decodeBase64Url(payloadText);
    if (!payloadBytes) return malformed(QStringLiteral("payload is not base64url"));
    // Stateless makes a multi-byte sequence cut off at the end count as an error, instead of being
    // kept for a next chunk.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString payloadJson = toUtf16(*payloadBytes);
    if (toUtf16.hasError()) return malformed(QStringLiteral("payload is not UTF-8"));
    const auto payload = parseObject(payloadJson.toUtf8(), &error);
    if (!payload) return malformed(QStringLiteral("payload: ") + error);

    const QJsonValue version = payload->value(QStringLiteral("version"));
    if (!version.isString()) return malformed(QStringLiteral("payload: \"version\" is not text"));
    // Compared before the other fields are checked: a feed that still announces the running
    // version gives NoRelease even if its url or sha256 is missing.
    if (!isNewerVersion(version.toString(), currentVersion)) return {};

    const QJsonValue url = payload->value(QStringLiteral("url"));
    const QJsonValue notes = payload->value(QStringLiteral("notes"));
    const QJsonValue sha256 = payload->value(QStringLiteral("sha256"));
    if (!url.isString()) return malformed(QStringLiteral("payload: \"url\" is not text"));
    // Notes are optional: a missing key (undefined) and a JSON null both end up as empty text,
    // while a number or an object is Malformed.
    if (!notes.isString() && !notes.isNull() && !notes.isUndefined()) {
        return malformed(QStringLiteral("payload: \"notes\" is not text"));
    }
    if (!sha256.isString()) return malformed(QStringLiteral("payload: \"sha256\" is not text"));

    UpdateInfo info{version.toString(), url.toString(), notes.isString() ? notes.toString() : QString(),
                    sha256.toString().toLower()};
    return {FeedReading::Kind::Release, std::move(info), {}};
}

}  // namespace dv
