/*
 * Prepares both links up front, asks the launcher about the desktop one, then picks in a
 * continuation that turns an exception from either launch into false.
 */
#include "features/comms/application/whatsapp_chat.h"

#include "core/async/continue_on.h"
#include "features/comms/data/url_launcher.h"

namespace dv {

QFuture<bool> openWhatsAppChat(UrlLauncher& launcher, QObject* context, const QString& digits, const QString& text,
                               const ClickToChatSettings& settings) {
    const QString desktop = waDesktopUri(digits, text);
    const QString web = waMeUri(digits, text, settings);
    // The launcher is captured by reference and must outlive the check; the links are captured by
    // value, since these locals are gone by then.
    return continueOn(launcher.canOpen(desktop), context, [&launcher, desktop, web](QFuture<bool> asked) {
        try {
            bool canOpenDesktop = false;
            try {
                canOpenDesktop = asked.result();
            } catch (...) {  // no answer: the web link is tried
            }
            if (canOpenDesktop && launcher.open(desktop)) return true;
            return launcher.open(web);
        } catch (...) {
            return false;
        }
    });
}

}  // namespace dv
