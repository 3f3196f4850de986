#include "core/formatting/byte_size.h"

namespace dv {
namespace {

// bytes / unit rounded half up to `decimals` places, written out; exact integer
// arithmetic, so ties always round up.
QString scaled(qint64 bytes, __int128 unit, int decimals) {
    const __int128 factor = decimals == 1 ? 10 : 1;
    const __int128 rounded = (__int128(bytes) * factor * 2 + unit) / (unit * 2);
    const qint64 whole = static_cast<qint64>(rounded / factor);
    if (decimals == 0) return QString::number(whole);
    return QString::number(whole) + QLatin1Char('.') + QString::number(static_cast<int>(rounded % factor));
}

}  // namespace

QString formatBytes(qint64 bytes) {
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = kKb * 1024;
    constexpr qint64 kGb = kMb * 1024;
    if (bytes < kKb) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < kMb) return scaled(bytes, kKb, bytes < 10 * kKb ? 1 : 0) + QStringLiteral(" KB");
    if (bytes < kGb) return scaled(bytes, kMb, 1) + QStringLiteral(" MB");
    return scaled(bytes, kGb, 1) + QStringLiteral(" GB");
}

}  // namespace dv
