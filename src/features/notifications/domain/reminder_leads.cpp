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
        if (!ok) return fallback;
        leads.push_back(lead);
    }
    return leads;
}

}  // namespace dv
