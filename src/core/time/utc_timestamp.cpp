/*
 * Converts to UTC first, then pads Qt's three millisecond digits to six.
 */
#include "core/time/utc_timestamp.h"

namespace dv {

QString utcIsoMicros(const QDateTime& moment) {
    const QDateTime utc = moment.toUTC();
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000Z");
}

}  // namespace dv
