#pragma once

#include "features/comms/domain/whatsapp_links.h"

#include <QFuture>
#include <QString>

class QObject;

namespace dv {

class UrlLauncher;

// Opens a WhatsApp chat with the number and the text filled in: the desktop
// application when a handler for its links is registered and takes the link,
// else the web click-to-chat page in the browser. True when one of them
// opened; nothing is retried, and an error counts as not opened. The steps
// after the handler check run on `context`'s thread and are dropped with it.
QFuture<bool> openWhatsAppChat(UrlLauncher& launcher, QObject* context, const QString& digits, const QString& text,
                               const ClickToChatSettings& settings = {});

}  // namespace dv
