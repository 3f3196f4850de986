#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <utility>

namespace dv::test {

// Signing of release feeds as the release tooling does it, with keys made on
// the spot. Free of the test framework so the screenshot program can use it.
QByteArray base64Url(const QByteArray& bytes);
// A new Ed25519 pair: public key, secret key.
std::pair<QByteArray, QByteArray> newSigningKeyPair();
QByteArray signDetached(const QByteArray& message, const QByteArray& secretKey);
// The payload text of a payload object: base64url of its compact JSON.
QByteArray payloadText(const QJsonObject& payload);
// The feed document that carries a payload text and its signature.
QByteArray feedDocument(const QByteArray& payloadText, const QByteArray& signature);

}  // namespace dv::test
