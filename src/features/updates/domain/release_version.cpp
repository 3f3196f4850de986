/*
 * Compares versions part by part as numbers, and tests a version text against a small set of
 * characters.
 */
#include "features/updates/domain/release_version.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace dv {
namespace {

std::array<long long, 3> leadingParts(const QString& version) {
    const QString core = version.section(QLatin1Char('+'), 0, 0);
    const QStringList parts = core.split(QLatin1Char('.'));
    std::array<long long, 3> out{0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const long long n = parts[i].trimmed().toLongLong(&ok, 10);
        // Parts that are absent keep their 0, so "1.2" reads as 1, 2, 0.
        out[static_cast<std::size_t>(i)] = ok ? n : 0;
    }
    return out;
}

}  // namespace

bool isNewerVersion(const QString& candidate, const QString& current) {
    const auto a = leadingParts(candidate);
    const auto b = leadingParts(current);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The first difference decides: 0.10.0 is newer than 0.9.9 because 10 > 9 as numbers.
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

bool isFileNameSafeVersion(const QString& version) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z.+-]+$"));
    return allowed.match(version).hasMatch();
}

}  // namespace dv
