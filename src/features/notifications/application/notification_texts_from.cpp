/*
 * Turns a language catalogue into the functions that the reminder rules call to word their
 * notices. Each function captures the same shared catalogue, which lives until the last of them is
 * gone. They return title and body together and store nothing.
 */
#include "features/notifications/application/notification_texts_from.h"

#include "core/formatting/money_text.h"

#include <memory>

namespace dv {

NotificationTexts textsFrom(const AppLocalizations& catalogue) {
    std::shared_ptr<const AppLocalizations> l = lookupAppLocalizations(catalogue.localeName());
    NotificationTexts t;
    t.rentUpcoming = [l](const QString& tenant, const QString& amount, const QString& date) {
        return NotificationText{l->notifRentUpcomingTitle(tenant), l->notifRentUpcomingBody(amount, date)};
    };
    t.rentOverdue = [l](const QString& tenant, const QString& amount, qint64 days) {
        return NotificationText{l->notifRentOverdueTitle(tenant), l->notifRentOverdueBody(amount, days)};
    };
    t.contractExpiring = [l](const QString& tenant, const QString& number, qint64 days) {
        return NotificationText{l->notifContractExpiringTitle(tenant), l->notifContractExpiringBody(number, days)};
    };
    t.contractExpired = [l](const QString& tenant, const QString& number) {
        return NotificationText{l->notifContractExpiredTitle(tenant), l->notifContractExpiredBody(number)};
    };
    t.documentExpiry = [l](const QString& name, const QString& date) {
        return NotificationText{l->notifDocExpiryTitle(), l->notifDocExpiryBody(name, date)};
    };
    // The ticket's own title becomes the body as the user typed it; only the heading is
    // translated.
    t.maintenanceDue = [l](const QString& title) { return NotificationText{l->notifMaintenanceDueTitle(), title}; };
    // No days means that no backup was ever recorded; the catalogue words both cases.
    t.backupStale = [l](std::optional<qint64> days) {
        return NotificationText{l->notifBackupStaleTitle(), l->notifBackupStaleBody(days)};
    };
    // The engine formats amounts with this word before passing them to the functions above, so it
    // must come from the same language.
    t.currencyWord = currencyWordFor(catalogue.localeName());
    return t;
}

std::vector<NotificationTexts> textsOfEveryLanguage() {
    std::vector<NotificationTexts> out;
    for (const QString& locale : AppLocalizationsDelegate::supportedLocales()) out.push_back(textsFrom(*lookupAppLocalizations(locale)));
    return out;
}

}  // namespace dv
