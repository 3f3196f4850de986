#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace dv {

// Where updates come from and how long a transfer may stall. The defaults are
// the released build's; tests point them at a loopback server and their own key.
struct UpdateSettings {
    QUrl feedUrl{QStringLiteral(
        "https://releases.dalvor.example/storage/v1/object/public/releases/feed/windows.json")};
    // Ed25519 public key of the release signer, base64url of its 32 bytes.
    QString releasePublicKey{QStringLiteral("Cp4nCMcQjqC_IiAJS8NNuteXqSui3N-308lDYL_W5zI=")};
    // A transfer that receives nothing for this long is aborted.
    std::chrono::milliseconds feedTimeout{30'000};
    std::chrono::milliseconds downloadStallTimeout{60'000};
    // Installers are fetched over https only; tests may allow plain http to a
    // loopback address.
    bool allowLoopbackHttp = false;
};

}  // namespace dv
