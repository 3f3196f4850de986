/*
 * Reads a rule's stored lead days and builds the keys that tell one drafted message from another.
 * A key is "msg/", the rule key and the record's id, then the lead or week where one record can
 * have several occasions.
 */
#include "features/comms/domain/draft_rules.h"

namespace dv {

QList<int> parseLeadDays(const std::optional<QString>& leadDays, const QList<int>& defaults) {
    if (!leadDays) return defaults;
    QString text;
    for (QChar c : *leadDays)
        if (c != QLatin1Char('[') && c != QLatin1Char(']') && !c.isSpace()) text += c;
    QList<int> leads;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int lead = piece.toInt(&ok, 10);
        // One bad piece discards the leads already read: "3,x" gives the defaults, not {3}.
        if (!ok) return defaults;
        leads << lead;
    }
    return leads;
}

QList<int> defaultLeadDays(const QString& ruleKey) {
    if (ruleKey == draft_rule::kRentUpcoming) return {3};
    if (ruleKey == draft_rule::kLeaseExpiring) return {30};
    return {};
}

QString upcomingDedupKey(const QString& installmentId, int lead) {
    return QStringLiteral("msg/tnt.rent_upcoming/") + installmentId + QLatin1Char('/') + QString::number(lead);
}

QString dueTodayDedupKey(const QString& installmentId) {
    return QStringLiteral("msg/tnt.rent_due_today/") + installmentId;
}

QString overdueDedupKey(const QString& installmentId, qint64 daysLate) {
    // Integer division: 7 to 13 days late give 1, 14 gives 2, so the key changes once a week.
    return QStringLiteral("msg/tnt.rent_overdue/") + installmentId + QLatin1Char('/') + QString::number(daysLate / 7);
}

QString leaseExpiringDedupKey(const QString& contractId, int lead) {
    return QStringLiteral("msg/tnt.lease_expiring/") + contractId + QLatin1Char('/') + QString::number(lead);
}

}  // namespace dv
