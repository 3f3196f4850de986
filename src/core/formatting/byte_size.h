#pragma once

#include <QString>

namespace dv {

// "1023 B", "1.0 KB", "10 KB", "1.0 MB", "1.0 GB": binary units, one decimal
// below 10 KB and from MB up, rounding half up (1280 bytes is "1.3 KB").
QString formatBytes(qint64 bytes);

}  // namespace dv
