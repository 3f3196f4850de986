#pragma once

#include <QString>

#include <vector>

namespace dv {

// The lead days of a reminder rule: brackets and white space dropped, split at
// commas, empty pieces dropped. A piece that is no integer gives `fallback`;
// a text holding no number at all gives an empty list.
std::vector<int> parseReminderLeads(const QString& leadDays, const std::vector<int>& fallback);

}  // namespace dv
