/*
 * Rebuilds a stored notification's title and body from its record's present figures. retold finds
 * the language the row was written in by comparing its stored title with the title told builds
 * from empty figures, then calls told again with the real ones.
 */
#include "features/notifications/domain/notification_retelling.h"

#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"

namespace dv {
namespace {

// The rule's text in `texts` with `now`; none for a rule without figures.
std::optional<NotificationText> told(const QString& rule, const NotificationTexts& texts, const CurrentFigures& now) {
    if (rule == QLatin1String("rent_upcoming"))
        return texts.rentUpcoming(now.name, formatMoney(now.remaining, texts.currencyWord), shortDateCell(now.date));
    if (rule == QLatin1String("rent_overdue"))
        return texts.rentOverdue(now.name, formatMoney(now.remaining, texts.currencyWord), now.days.value_or(0));
    if (rule == QLatin1String("contract_expiring")) return texts.contractExpiring(now.name, now.contractNo, now.days.value_or(0));
    if (rule == QLatin1String("document_expiry")) return texts.documentExpiry(now.name, shortDateCell(now.date));
    if (rule == QLatin1String("backup_stale")) return texts.backupStale(now.days);
    return std::nullopt;
}

}  // namespace

std::optional<NotificationText> retold(const Notification& row, const CurrentFigures& now,
                                       const std::vector<NotificationTexts>& languages, const NotificationTexts* shownIn) {
    for (const NotificationTexts& texts : languages) {
        // Without its values a title is the language's fixed part ("Overdue installment — ").
        const std::optional<NotificationText> blank = told(row.ruleKey, texts, CurrentFigures{});
        // Whether a rule has figures doesn't depend on the language, so the first language settles
        // it for the whole list.
        if (!blank) return std::nullopt;
        // The empty check is needed because startsWith("") is true for every title and would pick
        // the first language. The match relies on a title's values coming after its fixed words.
        if (!blank->title.isEmpty() && row.title.startsWith(blank->title)) return told(row.ruleKey, shownIn ? *shownIn : texts, now);
    }
    return std::nullopt;
}

}  // namespace dv
