#pragma once

#include "features/comms/domain/recipient_snapshot.h"

#include <QString>

#include <optional>

namespace dv {

// Where the web click-to-chat page lives; always reached over https.
struct ClickToChatSettings {
    QString host = QStringLiteral("wa.me");
};

// The international number WhatsApp expects: no "+", country code first, 8 to
// 15 digits. Saudi mobile numbers in their local forms are accepted; any other
// number only when stored with its "+". None when the number cannot be used.
std::optional<QString> waDigits(const QString& phone);

// Percent-encoding of the UTF-8 bytes as for a URI component: all but A-Z,
// a-z, 0-9 and - _ . ! ~ * ' ( ) escaped.
QString encodeUriComponent(const QString& text);

// "whatsapp://send?phone=<digits>&text=<encoded text>"
QString waDesktopUri(const QString& digits, const QString& text);
// "https://<host>/<digits>?text=<encoded text>"
QString waMeUri(const QString& digits, const QString& text, const ClickToChatSettings& settings = {});

// Whether the recipient has a phone WhatsApp can use.
bool isWhatsAppReachable(const RecipientSnapshot& recipient);

}  // namespace dv
