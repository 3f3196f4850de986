#pragma once

#include "core/db/live_query.h"
#include "features/payments/application/payments_list_state.h"
#include "features/payments/data/payment_read_models.h"

#include <QWidget>

#include <optional>
#include <vector>

class QTimer;

namespace dv {

class DvLiveTable;
template <typename Row>
class LiveTableModel;

// Where the receipts list jumps to show a highlighted row third from the top:
// (index − 2) × row height, clamped to [0, maximum]; none for an index under 4.
std::optional<int> highlightScrollOffset(int index, int rowHeight, int maximum);

// The installment worklist: rows of 41 px over the page's live worklist, in
// the list state's filter and order. A header click asks for a sort, the
// record button for a payment, a click elsewhere on a row opens its contract.
class InstallmentsWorklistTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;

    explicit InstallmentsWorklistTable(LiveQuery<std::vector<InstallmentRowData>>& rows, QWidget* parent = nullptr);

    void setState(const PaymentsListState& state);
    DvLiveTable* table() const { return table_; }
    LiveTableModel<InstallmentRowData>* model() const { return model_; }
    int visibleRows() const;

signals:
    void sortRequested(dv::WorklistSortColumn column);
    void recordRequested(const dv::InstallmentRowData& row);
    void contractOpened(const QString& contractId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LiveTableModel<InstallmentRowData>* model_;
    DvLiveTable* table_;
};

// The receipts: rows of 41 px with the receipt actions as icons; marks one
// payment (primarySoft), jumps to it once and clears the mark after 4 seconds.
class ReceiptsTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;
    static constexpr int kHighlightMs = 4000;

    explicit ReceiptsTable(LiveQuery<std::vector<ReceiptRowData>>& rows, QWidget* parent = nullptr);

    void setState(const PaymentsListState& state);
    // Marks the payment and, after the next frame, scrolls to it; the mark
    // goes after kHighlightMs. Called each time the table is shown afresh.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void jumpToHighlight();

    LiveTableModel<ReceiptRowData>* model_;
    DvLiveTable* table_;
    QTimer* clear_;
};

}  // namespace dv
