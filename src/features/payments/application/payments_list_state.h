#pragma once

#include <QString>

#include <optional>

namespace dv {

enum class PaymentsView { worklist, receipts };
enum class InstallmentFilter { open, overdue, dueToday, partial, upcoming, paid };
enum class WorklistSortColumn { dueDate, tenant, remaining, daysLate };
enum class ReceiptsSortColumn { paidOn, receiptNo, amount, tenant };

// What the user has chosen on the payments page: the view shown, the search,
// the filters and each view's own sort. A value: the controller replaces it
// whole on every change. The worklist starts with the open installments,
// earliest due first; the receipts with the latest payment date first.
struct PaymentsListState {
    PaymentsView view = PaymentsView::worklist;
    QString query{};                    // as typed, not trimmed
    std::optional<QString> property{};  // a property name, the worklist's filter
    InstallmentFilter installmentFilter = InstallmentFilter::open;
    std::optional<QString> method{};    // a method code, the receipts' filter
    WorklistSortColumn worklistSort = WorklistSortColumn::dueDate;
    ReceiptsSortColumn receiptsSort = ReceiptsSortColumn::paidOn;
    bool ascending = true;           // the worklist's direction
    bool receiptsAscending = false;  // the receipts' direction

    // Whether the page offers "Clear filters": a query of spaces counts, and a
    // filter of either view keeps both filtered.
    bool isFiltered() const {
        return !query.isEmpty() || property || method || installmentFilter != InstallmentFilter::open;
    }
    bool operator==(const PaymentsListState&) const = default;
};

}  // namespace dv
