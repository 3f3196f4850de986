#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace dv {

// The lead days of a reminder rule: brackets and white space dropped, split at
// commas, empty pieces dropped. A piece that is no integer gives `fallback`;
// a text holding no number at all gives an empty list.
std::vector<int> parseReminderLeads(const QString& leadDays, const std::vector<int>& fallback);

// The lead days a reminder rule uses when it has none of its own (none for a
// rule without leads).
std::vector<int> defaultReminderLeads(const QString& ruleKey);

// The lead days of the rule `ruleKey` whose lead_days is `leadDays`: its own
// as parsed, its defaults when it has none or they cannot be read.
std::vector<int> reminderLeads(const QString& ruleKey, const std::optional<QString>& leadDays);

}  // namespace dv
