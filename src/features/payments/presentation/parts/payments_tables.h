#pragma once

#include "features/payments/application/payments_list_state.h"
#include "features/payments/data/payment_read_models.h"

#include <QDate>
#include <QWidget>

#include <optional>

namespace dv {

class DvLiveTable;
class PaymentInsightsRepository;
template <typename Row>
class LiveTableModel;

// The installment worklist: rows of 41 px, a window of the live worklist in
// the list state's filter and order on the page's day, a page more as the
// view scrolls to its end. A header click asks for a sort, the record button
// for a payment, a click elsewhere on a row opens its contract.
class InstallmentsWorklistTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;
    static constexpr int kPageSize = 100;

    InstallmentsWorklistTable(const PaymentInsightsRepository& insights, QDate today, QWidget* parent = nullptr);

    // A new window only when the worklist's own choices change, or the day.
    void setState(const PaymentsListState& state);
    void setToday(QDate today);
    DvLiveTable* table() const { return table_; }
    LiveTableModel<InstallmentRowData>* model() const { return model_; }
    int visibleRows() const;

signals:
    void sortRequested(dv::WorklistSortColumn column);
    void recordRequested(const dv::InstallmentRowData& row);
    void contractOpened(const QString& contractId);

private:
    void showWindow();

    const PaymentInsightsRepository& insights_;
    QDate today_;
    std::optional<PaymentsListState> listed_;
    LiveTableModel<InstallmentRowData>* model_;
    DvLiveTable* table_;
};

// The receipts: rows of 41 px with the receipt actions as icons, a window of
// the live receipts as the worklist's; marks one payment (primarySoft), jumps
// to it and clears the mark after 4 seconds.
class ReceiptsTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;
    static constexpr int kHighlightMs = 4000;
    static constexpr int kPageSize = 100;

    explicit ReceiptsTable(const PaymentInsightsRepository& insights, QWidget* parent = nullptr);

    // A new window only when the receipts' own choices change.
    void setState(const PaymentsListState& state);
    // Marks the payment and, after the next frame, scrolls to it; the mark
    // goes after kHighlightMs (highlightRow). For a payment beyond the rows
    // fetched, its position in the list is asked first and the window that
    // holds it fetched, however far down it is. Called each time the table is
    // shown afresh.
    void highlight(const QString& paymentId);
    QString highlighted() const;
    DvLiveTable* table() const { return table_; }
    LiveTableModel<ReceiptRowData>* model() const { return model_; }
    int visibleRows() const;

signals:
    void sortRequested(dv::ReceiptsSortColumn column);
    void openRequested(const dv::ReceiptRowData& row);
    void sendRequested(const dv::ReceiptRowData& row);
    void notifyOwnerRequested(const dv::ReceiptRowData& row);
    void voidRequested(const dv::ReceiptRowData& row);
    void contractOpened(const QString& contractId);

private:
    const PaymentInsightsRepository& insights_;
    std::optional<PaymentsListState> listed_;
    LiveTableModel<ReceiptRowData>* model_;
    DvLiveTable* table_;
    int highlightRun_ = 0;  // only the newest highlight() marks
};

}  // namespace dv
