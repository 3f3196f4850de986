/*
 * Reads a reminder rule's lead days from their stored text, or supplies built-in ones. The order
 * of the text is kept, which matters to firstLeads in the notification store: it takes the first
 * lead.
 */
#include "features/notifications/domain/reminder_leads.h"

#include <QStringList>

namespace dv {

std::vector<int> parseReminderLeads(const QString& leadDays, const std::vector<int>& fallback) {
    QString bare;
    for (const QChar c : leadDays)
        if (c != QLatin1Char('[') && c != QLatin1Char(']') && !c.isSpace()) bare += c;
    std::vector<int> leads;
    for (const QString& piece : bare.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int lead = piece.toInt(&ok);
        // One bad piece drops the leads already read: "[90, x]" gives the fallback, not {90}.
        if (!ok) return fallback;
        leads.push_back(lead);
    }
    // "[]" ends here as an empty list, not the fallback, so a caller must check before taking
    // front().
    return leads;
}

std::vector<int> defaultReminderLeads(const QString& ruleKey) {
    if (ruleKey == QLatin1String("rent_upcoming")) return {5};
    if (ruleKey == QLatin1String("contract_expiring")) return {90, 60, 30};
    if (ruleKey == QLatin1String("document_expiry")) return {30};
    if (ruleKey == QLatin1String("backup_stale")) return {7};
    return {};
}

std::vector<int> reminderLeads(const QString& ruleKey, const std::optional<QString>& leadDays) {
    const std::vector<int> defaults = defaultReminderLeads(ruleKey);
    return leadDays ? parseReminderLeads(*leadDays, defaults) : defaults;
}

}  // namespace dv
