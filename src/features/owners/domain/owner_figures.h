#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// Occupied units as a whole percentage, halves rounded away from zero (3 of 7
// is 43); none without units.
std::optional<std::int64_t> occupancyPercent(std::int64_t occupied, std::int64_t units);

// One line of an owner's statement: a payment received for one of the
// owner's contracts, or an expense of one of the owner's properties.
struct OwnerLedgerEntry {
    QString date{};  // ISO
    QString kind{};  // "payment" or "expense"
    QString label{};  // Arabic
    std::int64_t inMinor = 0;
    std::int64_t outMinor = 0;
    std::int64_t netMinor = 0;  // the running net after this line
    QString labelEn{};          // the label in English: an expense's category by its English name
    bool operator==(const OwnerLedgerEntry&) const = default;
};

// Fills the running net of lines already in date order, starting from 0:
// nothing is carried in from before the period.
std::vector<OwnerLedgerEntry> withRunningNet(std::vector<OwnerLedgerEntry> lines);

}  // namespace dv
