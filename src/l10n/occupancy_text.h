#pragma once

#include <QString>

namespace dv {

class AppLocalizations;

// "2 of 7 units" / "2 من 7 وحدات": occupied of rentable units, the noun in the
// plural form of the total, never of the occupied count.
QString occupiedOfUnits(const AppLocalizations& l10n, qint64 occupied, qint64 total);

}  // namespace dv
