#pragma once

#include "features/updates/domain/update_info.h"

#include <QByteArray>
#include <QString>

namespace dv {

// What a release feed document says, once its signature is checked.
struct FeedReading {
    enum class Kind {
        NoRelease,         // empty or null document, or a version that is not newer
        SignatureInvalid,  // the release key did not sign this payload
        Malformed,         // anything else wrong with the document; see error
        Release,           // a newer release: see info
    };
    Kind kind = Kind::NoRelease;
    UpdateInfo info;
    QString error;
};

// Reads a feed body {"payload": base64url(JSON), "sig": base64url(Ed25519)}.
// The signature covers the payload's text as it stands in the document.
FeedReading readSignedFeed(const QByteArray& body, const QString& publicKeyBase64Url,
                           const QString& currentVersion);

}  // namespace dv
