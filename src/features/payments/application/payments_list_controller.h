#pragma once

#include "features/payments/application/payments_list_state.h"
#include "features/payments/data/payment_read_models.h"

#include <QObject>

#include <vector>

namespace dv {

// The visible worklist and receipts: the rows the state keeps, sorted by the
// view's one key. Pure; the input is not changed.
std::vector<InstallmentRowData> applyWorklistFilter(const std::vector<InstallmentRowData>& rows, const PaymentsListState& state);
std::vector<ReceiptRowData> applyReceiptsFilter(const std::vector<ReceiptRowData>& rows, const PaymentsListState& state);
// The same per row, for a table model's filter and order.
bool installmentPassesFilters(const InstallmentRowData& row, const PaymentsListState& state);
bool installmentSortsBefore(const InstallmentRowData& a, const InstallmentRowData& b, const PaymentsListState& state);
bool receiptPassesFilters(const ReceiptRowData& row, const PaymentsListState& state);
bool receiptSortsBefore(const ReceiptRowData& a, const ReceiptRowData& b, const PaymentsListState& state);
// The part of the state one list depends on (the rest at its defaults): two
// states that give the same one list the same rows.
PaymentsListState worklistChoicesOf(const PaymentsListState& state);
PaymentsListState receiptsChoicesOf(const PaymentsListState& state);

// Holds the payments page's choices for the run (`ListChoices`); each
// operation replaces the state, announces it and returns it.
class PaymentsListController : public QObject {
    Q_OBJECT
public:
    explicit PaymentsListController(QObject* parent = nullptr) : QObject(parent) {}

    const PaymentsListState& state() const { return state_; }

    PaymentsListState reset() { return replace(PaymentsListState{}); }  // back to the defaults
    PaymentsListState setView(PaymentsView view);
    PaymentsListState setQuery(const QString& query);
    PaymentsListState setProperty(const std::optional<QString>& property);
    PaymentsListState setMethod(const std::optional<QString>& method);
    PaymentsListState setInstallmentFilter(InstallmentFilter filter);
    // The current column flips its direction; another column starts ascending.
    PaymentsListState toggleWorklistSort(WorklistSortColumn column);
    PaymentsListState toggleReceiptsSort(ReceiptsSortColumn column);
    // Empties the search, property and method and shows the open installments;
    // the view and both sorts stay.
    PaymentsListState clearFilters();

signals:
    void stateChanged(const dv::PaymentsListState& state);

private:
    PaymentsListState replace(PaymentsListState next);

    PaymentsListState state_;
};

}  // namespace dv
