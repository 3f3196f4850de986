#pragma once

#include "features/reports/domain/report_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// A report's result: rows of display texts in column order and an optional
// totals row of the same length (cells without a total are empty). Amounts
// are formatMoneyPlain texts, dates formatShortDate texts; stored keys
// (statuses, methods, "occupied", "output"…) stay keys for the screen to label.
struct ReportData {
    ReportTable rows;
    std::optional<QStringList> totals;
};

// Keeps only what belongs to one property and/or to the properties of one owner.
struct ReportFilters {
    std::optional<QString> propertyId{};
    std::optional<QString> ownerId{};
};

// An allocation's share of its installment's VAT in whole minor units:
// amount × vat ÷ (base + vat), halves away from zero. Exact for every int64
// input (a 128-bit product); 0 when the installment's total is not above 0.
std::int64_t vatShareOf(std::int64_t allocated, std::int64_t vat, std::int64_t total);

}  // namespace dv
