#pragma once

#include <QString>

#include <array>
#include <optional>

namespace dv {

// The nine reports. Each selects one fixed statement; the key is what the
// screen, the exports and the file names use.
enum class ReportKind { Income, Expenses, Vat, CashFlow, Overdue, Contracts, Tenants, Vacancy, Maintenance };

inline constexpr std::array kAllReportKinds = {ReportKind::Income,   ReportKind::Expenses,  ReportKind::Vat,
                                               ReportKind::CashFlow, ReportKind::Overdue,   ReportKind::Contracts,
                                               ReportKind::Tenants,  ReportKind::Vacancy,   ReportKind::Maintenance};

// "income", "expenses", "vat", "cash_flow", "overdue", "contracts", "tenants", "vacancy", "maintenance".
QString reportKey(ReportKind kind);
std::optional<ReportKind> reportKindFromKey(const QString& key);

// Reports that take `to` as their as-of date and ignore `from`.
bool isAsOfReport(ReportKind kind);

}  // namespace dv
