#pragma once

#include <QString>

namespace dv {

// The name of one of the 13 Saudi administrative regions (ids 1..13), Arabic or
// English; "" for any other id.
QString saRegionName(int regionId, bool arabic);

}  // namespace dv
