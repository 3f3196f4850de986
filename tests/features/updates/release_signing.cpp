/*
 * Builds signed release feeds with libsodium. The calls run in one order: payloadText encodes the
 * JSON, signDetached signs that encoded text, base64Url encodes the signature, and feedDocument
 * sets the two side by side. The signature covers the text and not the JSON behind it, so even
 * dropped padding breaks it.
 */
#include "release_signing.h"

#include <QJsonDocument>

#include <sodium.h>

namespace dv::test {

QByteArray base64Url(const QByteArray& bytes) { return bytes.toBase64(QByteArray::Base64UrlEncoding); }

std::pair<QByteArray, QByteArray> newSigningKeyPair() {
    // A repeated start returns 1, so a negative result alone means failure, told to the caller by
    // two empty arrays.
    if (sodium_init() < 0) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    return {pk, sk};
}

QByteArray signDetached(const QByteArray& message, const QByteArray& secretKey) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

QByteArray payloadText(const QJsonObject& payload) {
    return base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

QByteArray feedDocument(const QByteArray& payloadText, const QByteArray& signature) {
    return QJsonDocument(QJsonObject{{"payload", QString::fromLatin1(payloadText)},
                                     {"sig", QString::fromLatin1(signature)}})
        .toJson();
}

}  // namespace dv::test
