#pragma once

#include "core/db/live_query.h"
#include "features/payments/application/payments_list_state.h"
#include "features/payments/data/payment_insights_repository.h"
#include "features/payments/presentation/receipt_actions.h"
#include "features/seam/section_pages.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace dv {

class DvEmptyState;
class FeatureServices;
class InstallmentsWorklistTable;
class PaymentSummaryCards;
class PaymentsListController;
class ReceiptsTable;

// The Payments section: the figures, one toolbar and either the installment
// worklist (payments are recorded from it) or the receipts (opened, sent,
// announced to the owner and voided from it), with the count line. Both lists
// come a window at a time, their counts from queries of their own; the page
// keeps the day it was opened on. The route's "view=receipts" shows the
// receipts after the first frame; "highlight" marks one payment in them.
class PaymentsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PaymentsScreen(const PageContext& context, QWidget* parent = nullptr);
    ~PaymentsScreen() override;

    PaymentsListController* controller() const { return controller_; }
    PaymentSummaryCards* cards() const { return cards_; }
    InstallmentsWorklistTable* worklistTable() const { return worklistTable_; }
    ReceiptsTable* receiptsTable() const { return receiptsTable_; }
    QLabel* countLine() const { return count_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* propertyFilter() const { return property_; }
    QComboBox* methodFilter() const { return method_; }
    QPushButton* viewButton(PaymentsView view) const;
    QPushButton* filterButton(InstallmentFilter filter) const;
    QPushButton* clearButton() const { return clear_; }
    // What the body shows: the skeleton, the error, a table or an empty state.
    enum class Showing { Loading, Error, Worklist, Receipts, Empty };
    Showing showing() const { return showing_; }
    DvEmptyState* shownEmptyState() const;
    QLabel* errorLine() const { return error_; }
    ReceiptActions& actions() { return actions_; }

private:
    QWidget* buildToolbar();
    void showState();
    void refresh();
    void rebuildPropertyOptions();
    // New count queries for the lists whose choices changed.
    void recount(const PaymentsListState& state);
    void showDay(QDate today);
    void updateCountLine(bool worklist);

    FeatureServices& services_;
    const PaymentInsightsRepository& insights_;
    QDate today_;
    std::optional<QString> highlight_;
    ReceiptActions actions_;
    std::unique_ptr<LiveQuery<PaymentListCounts>> worklistCounts_;
    std::unique_ptr<LiveQuery<PaymentListCounts>> receiptsCounts_;
    std::unique_ptr<LiveQuery<QStringList>> propertyNames_;
    std::optional<PaymentsListState> countedWorklist_;
    std::optional<PaymentsListState> countedReceipts_;
    // Whether each list has shown its first rows and count (a value can stand
    // before its query reports: the rows decide, not the value).
    bool hadWorklist_ = false;
    bool hadReceipts_ = false;
    PaymentsListController* controller_;
    PaymentSummaryCards* cards_;
    InstallmentsWorklistTable* worklistTable_;
    ReceiptsTable* receiptsTable_;
    DvEmptyState* empties_[4];  // worklist unfiltered, worklist filtered, receipts unfiltered, receipts filtered
    QStackedLayout* body_;
    QStackedLayout* views_;
    QLabel* error_;
    QLineEdit* search_;
    QButtonGroup* viewGroup_;
    QButtonGroup* filterGroup_;
    QWidget* filterBox_;
    QComboBox* property_;
    QComboBox* method_;
    QPushButton* clear_;
    QLabel* count_;
    Showing showing_ = Showing::Loading;
    bool receiptsOnShow_ = false;
};

}  // namespace dv
