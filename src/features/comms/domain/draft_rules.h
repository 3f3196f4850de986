#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace dv {

// The four automatic draft rules (automation_rules.rule_key); any other key is ignored.
namespace draft_rule {
inline const QString kRentUpcoming = QStringLiteral("tnt.rent_upcoming");
inline const QString kRentDueToday = QStringLiteral("tnt.rent_due_today");
inline const QString kRentOverdue = QStringLiteral("tnt.rent_overdue");
inline const QString kLeaseExpiring = QStringLiteral("tnt.lease_expiring");
}  // namespace draft_rule

// The lead days of a rule as stored ("[3, 1]"): brackets and white space
// dropped, split at ",", empty pieces skipped; none, or any piece that is not
// a whole number, gives `defaults`. "[]" gives the empty list. Order and
// repeats stay as written.
QList<int> parseLeadDays(const std::optional<QString>& leadDays, const QList<int>& defaults);

// The lead list a rule uses when its lead_days is none.
QList<int> defaultLeadDays(const QString& ruleKey);

// De-duplication keys of the outbox rows the rules draft: one per occasion.
QString upcomingDedupKey(const QString& installmentId, int lead);
QString dueTodayDedupKey(const QString& installmentId);
QString overdueDedupKey(const QString& installmentId, qint64 daysLate);  // by whole weeks late
QString leaseExpiringDedupKey(const QString& contractId, int lead);

}  // namespace dv
