#pragma once

#include <QDate>

#include <utility>

namespace dv {

enum class ReportPreset { ThisMonth, LastMonth, ThisYear, Last12Months };

// The period a preset chip sets, from `today` (calendar arithmetic, both days included):
// this month and this year run to today; last month is the whole previous
// month; the last 12 months start on the same day a year before (1 March
// when that day is 29 February).
std::pair<QDate, QDate> presetPeriod(ReportPreset preset, QDate today);

}  // namespace dv
