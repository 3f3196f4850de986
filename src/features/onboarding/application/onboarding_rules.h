#pragma once

#include <QString>

#include <cstdint>

namespace dv {

// The VAT rate typed as a percentage, in basis points: digits of any script
// folded first, 15 when the text is no number, clamped to 0..100, times 100
// rounded half away from zero. "15" and "١٥" give 1500, "12.5" 1250.
std::int64_t vatRateBasisPoints(const QString& typedPercent);
// Whether vatRateBasisPoints reads the text as a number; a blank text passes
// (it stands for the usual 15 %). "١٢٫٥" and "abc" do not.
bool vatRateReadable(const QString& typedPercent);

// What is wrong with the backup passphrase of the last step, first problem first.
enum class PassphraseProblem { None, TooShort, Mismatch, NotAcknowledged };

inline constexpr int kMinPassphraseLength = 8;  // UTF-16 code units, as typed

PassphraseProblem checkPassphrase(const QString& passphrase, const QString& confirmation, bool acknowledged);

}  // namespace dv
