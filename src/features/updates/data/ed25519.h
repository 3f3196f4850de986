#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dv {

// base64url (RFC 4648, URL-safe alphabet) with or without its "=" padding;
// none when the text does not decode.
std::optional<QByteArray> decodeBase64Url(const QString& text);

// True when signature is a valid Ed25519 signature of message under the 32-byte
// public key. A key or signature of the wrong size does not verify.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

}  // namespace dv
