/*
 * Turns the typed VAT text into a rate and judges the passphrase, without keeping any state. Both
 * VAT functions share one parser, so what the wizard accepts and what it saves cannot drift apart.
 */
#include "features/onboarding/application/onboarding_rules.h"

#include "core/formatting/digits.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace dv {

namespace {

// "." is the only decimal separator; grouping is no number.
std::optional<double> typedPercentValue(const QString& typedPercent) {
    // With grouping rejected "1,000" fails to parse instead of becoming 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double percent = c.toDouble(foldDigits(typedPercent).trimmed(), &ok);
    // The parser also accepts "inf" and "nan", which are no usable rates.
    if (!ok || !std::isfinite(percent)) return std::nullopt;
    return percent;
}

}  // namespace

bool vatRateReadable(const QString& typedPercent) {
    return typedPercent.trimmed().isEmpty() || typedPercentValue(typedPercent).has_value();
}

std::int64_t vatRateBasisPoints(const QString& typedPercent) {
    double percent = typedPercentValue(typedPercent).value_or(15);
    // "150" gives 10000 and "-3" gives 0.
    percent = std::clamp(percent, 0.0, 100.0);
    return static_cast<std::int64_t>(std::round(percent * 100));
}

PassphraseProblem checkPassphrase(const QString& passphrase, const QString& confirmation, bool acknowledged) {
    // The length comes first, so "abc" with a different confirmation reports TooShort, not
    // Mismatch.
    if (passphrase.size() < kMinPassphraseLength) return PassphraseProblem::TooShort;
    if (confirmation != passphrase) return PassphraseProblem::Mismatch;
    if (!acknowledged) return PassphraseProblem::NotAcknowledged;
    return PassphraseProblem::None;
}

}  // namespace dv
