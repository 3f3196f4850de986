/*
 * Provides the two payment tables, one of installments still to be followed up and one of
 * receipts. Each pairs a column description with a live model whose source is a repository query,
 * bounded by a row limit. User actions leave as signals: a header click asks for a sort, and the
 * new order comes back through setState, which replaces the query if the choices for that table
 * have changed. Receipts can also be highlighted by payment id, which may first require loading
 * more of the list.
 */
#include "features/payments/presentation/parts/payments_tables.h"

#include "core/async/continue_on.h"
#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payment_insights_repository.h"
#include "features/payments/presentation/parts/payment_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model.h"
#include "ui/table/row_highlight.h"
#include "ui/table/sort_header.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace dv {
namespace {

const QString kDash = QStringLiteral("—");
// The action keys link a button in the column lists to its branch in the signal handlers, so both
// sides must use the same constant.
const QString kRecord = QStringLiteral("record");
const QString kOpen = QStringLiteral("open");
const QString kSend = QStringLiteral("send");
const QString kNotify = QStringLiteral("notify");
const QString kVoid = QStringLiteral("void");

// No tone is returned when there is text, leaving the cell to its default look.
std::optional<CellTone> subtleWhenNone(const std::optional<QString>& text) {
    return text ? std::nullopt : std::optional<CellTone>(CellTone::subtle);
}

// Overpayment counts as paid too. The status badge, the remaining amount and the record button all
// depend on this one test.
bool fullyPaid(const InstallmentRowData& r) { return r.paidAmountMinor >= r.totalMinor; }

// The position of each column matters: worklistSortOf refers to them by number, from tenant at 0
// to the actions at 6. Inserting or moving a column means updating that mapping.
std::vector<TableColumn<InstallmentRowData>> worklistColumns() {
    using R = InstallmentRowData;
    return {
        {.headerAr = QStringLiteral("المستأجر"), .headerEn = QStringLiteral("Tenant"),
         .text = [](const R& r) { return r.tenantName.value_or(kDash); },
         .tone = [](const R& r) { return r.tenantName ? std::optional<CellTone>(CellTone::primary) : subtleWhenNone(r.tenantName); },
         .name = true},
        {.headerAr = QStringLiteral("الوحدة"), .headerEn = QStringLiteral("Unit"),
         // The unit's own name over its property's: two units of one name in two buildings read apart.
         .text = [](const R& r) { return r.unitLabels.value_or(kDash); },
         .subText = [](const R& r) { return r.unitPlaces.value_or(QString()); },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::muted); },
         .name = true},
        {.headerAr = QStringLiteral("العقد"), .headerEn = QStringLiteral("Contract"),
         // The installment under its contract: on one line a narrow window cut its number.
         .text = [](const R& r) { return r.contractNo; },
         .subText = [](const R& r) { return bi(QStringLiteral("القسط "), QStringLiteral("Installment ")) + QString::number(r.seqNo); },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::subtle); },
         .whole = true,
         .elide = Qt::ElideMiddle},
        {.headerAr = QStringLiteral("الاستحقاق"), .headerEn = QStringLiteral("Due"),
         .text = [](const R& r) { return shortDateCellLine(r.dueDate, 0); },
         .subText = [](const R& r) { return shortDateCellLine(r.dueDate, 1); },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::muted); },
         .whole = true},
        {.headerAr = QStringLiteral("الحالة"), .headerEn = QStringLiteral("Status"),
         .text = [](const R& r) { return installmentStateLabel(r.state()); },
         .pill = [](const R& r) { return std::optional<DvPillTone>(installmentStateTone(r.state())); },
         .subText = [](const R& r) {
             // The badge needs both an open amount and at least one day of delay, so an
             // installment paid late shows none.
             return !fullyPaid(r) && r.daysLate > 0 ? CurrentLanguage::catalogue().daysLateBadge(r.daysLate) : QString();
         },
         .subTone = [](const R&) { return std::optional<CellTone>(CellTone::danger); }},
        {.headerAr = QStringLiteral("المتبقي"), .headerEn = QStringLiteral("Remaining"),
         .text = [](const R& r) { return fullyPaid(r) ? kDash : formatMoneyPlain(Money(r.remainingMinor())); },
         .align = Qt::AlignTrailing,
         .tone = [](const R& r) {
             if (fullyPaid(r)) return std::optional<CellTone>(CellTone::subtle);
             // Zero days late keeps the primary tone; from one day on the amount turns to danger.
             return std::optional<CellTone>(r.daysLate < 1 ? CellTone::primary : CellTone::danger);
         }},
        {.headerAr = QString(), .headerEn = QString(),
         .align = Qt::AlignTrailing,
         .actions = [](const R& r) {
             QList<CellAction> actions;
             // A paid installment gets an empty action list, hence no button.
             if (!fullyPaid(r))
                 actions << CellAction{.key = kRecord, .label = bi(QStringLiteral("تسجيل دفعة"), QStringLiteral("Record payment"))};
             return actions;
         }},
    };
}

// receiptsSortOf counts these columns from 0, the receipt number, to 6, the actions, so the order
// here and the numbers there have to agree.
std::vector<TableColumn<ReceiptRowData>> receiptColumns() {
    using R = ReceiptRowData;
    return {
        {.headerAr = QStringLiteral("السند"), .headerEn = QStringLiteral("Receipt"),
         .text = [](const R& r) { return r.receiptNo; },
         .tag = [](const R& r) -> std::optional<CellTag> {
             if (!r.voided) return std::nullopt;
             return CellTag{bi(QStringLiteral("ملغي"), QStringLiteral("VOID")), DvPillTone::bad};
         },
         .tone = [](const R& r) { return std::optional<CellTone>(r.voided ? CellTone::subtle : CellTone::primary); },
         .struck = [](const R& r) { return r.voided; },
         .monospace = true,
         .whole = true,
         .elide = Qt::ElideMiddle},
        {.headerAr = QStringLiteral("المستأجر"), .headerEn = QStringLiteral("Tenant"),
         .text = [](const R& r) { return r.tenantName.value_or(kDash); },
         .tone = [](const R& r) { return subtleWhenNone(r.tenantName); },
         .name = true},
        {.headerAr = QStringLiteral("العقد"), .headerEn = QStringLiteral("Contract"),
         .text = [](const R& r) { return r.contractNo; },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::subtle); },
         .whole = true,
         .elide = Qt::ElideMiddle},
        {.headerAr = QStringLiteral("تاريخ الدفع"), .headerEn = QStringLiteral("Payment date"),
         .text = [](const R& r) { return shortDateCellLine(r.paidOn, 0); },
         .subText = [](const R& r) { return shortDateCellLine(r.paidOn, 1); },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::muted); },
         .whole = true},
        {.headerAr = QStringLiteral("طريقة السداد"), .headerEn = QStringLiteral("Payment method"),
         .text = [](const R& r) {
             const QString method = methodShort(r.method);
             // A cheque with reference 1042 reads "Cheque · 1042" in English; a missing or empty
             // reference leaves the method alone, without the separator.
             return r.reference && !r.reference->isEmpty() ? method + QStringLiteral(" · ") + *r.reference : method;
         },
         .tone = [](const R&) { return std::optional<CellTone>(CellTone::muted); }},
        {.headerAr = QStringLiteral("المبلغ"), .headerEn = QStringLiteral("Amount"),
         .text = [](const R& r) { return formatMoneyPlain(Money(r.amountMinor)); },
         .align = Qt::AlignTrailing,
         .tone = [](const R& r) { return std::optional<CellTone>(r.voided ? CellTone::subtle : CellTone::success); },
         .struck = [](const R& r) { return r.voided; }},
        {.headerAr = QString(), .headerEn = QString(),
         .align = Qt::AlignTrailing,
         .actions = [](const R& r) {
             QList<CellAction> actions{{.key = kOpen, .icon = DvIcon::PdfFile, .tooltip = bi(QStringLiteral("فتح السند"), QStringLiteral("Open receipt"))}};
             // A voided receipt can still be opened, but it can no longer be sent, notified or
             // voided again.
             if (!r.voided)
                 actions << CellAction{.key = kSend, .icon = DvIcon::Messages, .tooltip = bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp"))}
                         << CellAction{.key = kNotify, .icon = DvIcon::Badge, .tooltip = bi(QStringLiteral("إشعار المالك"), QStringLiteral("Notify owner"))}
                         << CellAction{.key = kVoid, .icon = DvIcon::NoEntry, .tooltip = bi(QStringLiteral("إلغاء السند"), QStringLiteral("Void receipt")),
                                       .tone = CellTone::danger};
             return actions;
         }},
    };
}

// Maps a column of worklistColumns to its sort. Unit, contract and actions have none, and the
// status column sorts by days late.
std::optional<WorklistSortColumn> worklistSortOf(int column) {
    switch (column) {
    case 0: return WorklistSortColumn::tenant;
    case 3: return WorklistSortColumn::dueDate;
    case 4: return WorklistSortColumn::daysLate;
    case 5: return WorklistSortColumn::remaining;
    default: return std::nullopt;
    }
}

// The counterpart for receiptColumns, where contract, method and actions cannot be sorted.
std::optional<ReceiptsSortColumn> receiptsSortOf(int column) {
    switch (column) {
    case 0: return ReceiptsSortColumn::receiptNo;
    case 1: return ReceiptsSortColumn::tenant;
    case 3: return ReceiptsSortColumn::paidOn;
    case 5: return ReceiptsSortColumn::amount;
    default: return std::nullopt;
    }
}

// Finds the column for a sort by trying the mapping on each one, so that no second table has to be
// kept in step. For the worklist, remaining gives 5.
template <typename Sort>
int columnOf(Sort sort, std::optional<Sort> (*of)(int)) {
    // Both tables have seven columns. One without a sort yields an empty optional, which is
    // unequal to any sort value.
    for (int c = 0; c < 7; ++c)
        if (of(c) == sort) return c;
    // A sort that no column maps to puts the arrow on the first column.
    return 0;
}

// The page draws its own empty states; the table's are never seen.
DvLiveTable* makeTable(LiveTableModelBase* model) {
    auto* table = new DvLiveTable(model, new DvEmptyState(DvIcon::Inbox, QString(), QString()));
    // Receipts use the worklist's row height as well, which keeps the two lists alike.
    table->setRowHeight(InstallmentsWorklistTable::kRowHeight);
    // The last column holds the actions and should not swallow the spare width.
    table->view()->horizontalHeader()->setStretchLastSection(false);
    return table;
}

QVBoxLayout* bare(QWidget* w) {
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

// The repository is held by reference and read again whenever the source runs, so it must outlive
// this widget. The first query uses a default state, and listed_ records the same choices so that
// a first setState with defaults does not query again.
InstallmentsWorklistTable::InstallmentsWorklistTable(const PaymentInsightsRepository& insights, QDate today, QWidget* parent)
    : QWidget(parent),
      insights_(insights),
      today_(today),
      model_(new LiveTableModel<InstallmentRowData>(
          [&insights, today](int limit) { return insights.watchWorklist(PaymentsListState{}, today, limit); }, worklistColumns(),
          kPageSize, {}, this)),
      table_(makeTable(model_)) {
    listed_ = worklistChoicesOf(PaymentsListState{});
    bare(this)->addWidget(table_);
    // Clicking a header sorts nothing here. The request goes out as a signal, and columns without
    // a sort are ignored.
    sortByController(table_->view(), this, [this](int column) {
        if (auto sort = worklistSortOf(column)) emit sortRequested(*sort);
    });
    // Recording is the one action in this table, so its key is not checked. The id is looked up
    // again because the row may have left the list in the meantime.
    connect(table_, &DvLiveTable::actionTriggered, this, [this](const QString& id, const QString&) {
        if (const int r = model_->rowOfId(id); r >= 0) emit recordRequested(model_->row(r));
    });
    connect(table_, &DvLiveTable::rowClicked, this, [this](const QString& id) {
        if (const int r = model_->rowOfId(id); r >= 0) emit contractOpened(model_->row(r).contractId);
    });
}

// Reduces the state to the choices that concern this list, so a change meant for the receipts does
// not restart its query. The arrow is set on each call regardless.
void InstallmentsWorklistTable::setState(const PaymentsListState& state) {
    const PaymentsListState choices = worklistChoicesOf(state);
    if (choices != listed_) {
        listed_ = choices;
        showWindow();
    }
    showSortArrow(table_->view(), columnOf(state.worklistSort, &worklistSortOf), state.ascending);
}

void InstallmentsWorklistTable::setToday(QDate today) {
    // Skips the restart of the query when the day has not changed.
    if (today == today_) return;
    today_ = today;
    showWindow();
}

void InstallmentsWorklistTable::showWindow() {
    // The day and the choices are copied into the source, so later changes to the members have no
    // effect until this runs again.
    model_->setSource([&insights = insights_, today = today_, choices = listed_.value_or(PaymentsListState{})](int limit) {
        return insights.watchWorklist(choices, today, limit);
    });
}

// Counts the rows loaded in the model, not those within the scrolled view.
int InstallmentsWorklistTable::visibleRows() const { return model_->rowCount(); }

// Set up like the worklist, but without a day, since the receipts query does not take one.
ReceiptsTable::ReceiptsTable(const PaymentInsightsRepository& insights, QWidget* parent)
    : QWidget(parent),
      insights_(insights),
      model_(new LiveTableModel<ReceiptRowData>([&insights](int limit) { return insights.watchReceipts(PaymentsListState{}, limit); },
                                                receiptColumns(), kPageSize, {}, this)),
      table_(makeTable(model_)) {
    listed_ = receiptsChoicesOf(PaymentsListState{});
    bare(this)->addWidget(table_);
    sortByController(table_->view(), this, [this](int column) {
        if (auto sort = receiptsSortOf(column)) emit sortRequested(*sort);
    });
    connect(table_, &DvLiveTable::actionTriggered, this, [this](const QString& id, const QString& action) {
        const int r = model_->rowOfId(id);
        if (r < 0) return;
        // Copied, not referenced, so the row stays intact if a receiver of the signal causes the
        // list to refresh.
        const ReceiptRowData row = model_->row(r);
        if (action == kOpen) emit openRequested(row);
        else if (action == kSend) emit sendRequested(row);
        else if (action == kNotify) emit notifyOwnerRequested(row);
        else if (action == kVoid) emit voidRequested(row);
    });
    connect(table_, &DvLiveTable::rowClicked, this, [this](const QString& id) {
        if (const int r = model_->rowOfId(id); r >= 0) emit contractOpened(model_->row(r).contractId);
    });
}

void ReceiptsTable::setState(const PaymentsListState& state) {
    const PaymentsListState choices = receiptsChoicesOf(state);
    if (choices != listed_) {
        listed_ = choices;
        model_->setSource([&insights = insights_, choices](int limit) { return insights.watchReceipts(choices, limit); });
    }
    // Receipts have their own direction flag, separate from the worklist's.
    showSortArrow(table_->view(), columnOf(state.receiptsSort, &receiptsSortOf), state.receiptsAscending);
}

// Marks a receipt at once if it is loaded; otherwise it asks for the receipt's position, widens
// the window to reach it and marks it after the refresh. Each call takes a new run number, and a
// step that finds a newer number gives up, so the latest request wins.
void ReceiptsTable::highlight(const QString& paymentId) {
    const int mine = ++highlightRun_;
    // Holds its own copy of the id, because it may run long after the caller's string is gone.
    const auto mark = [this, paymentId] { highlightRow(table_, paymentId, std::chrono::milliseconds(kHighlightMs)); };
    if (model_->rowOfId(paymentId) >= 0 || !listed_) return mark();
    // Further down the list: where it stands, then the window that holds it.
    continueOn(insights_.receiptPosition(*listed_, paymentId), this, [this, paymentId, mine, mark](const Result<std::optional<int>>& at) {
        if (mine != highlightRun_) return;  // marked again since
        // An error or a missing position ends the search here. The row may also have arrived while
        // the position was being looked up, and then no fetch is needed.
        if (at.isErr() || !at.value() || model_->rowOfId(paymentId) >= 0) return mark();  // not listed: nothing to mark
        model_->fetchTo(*at.value());
        // With no fetch under way there may be no refresh to wait for, so the mark is set
        // directly.
        if (!model_->isFetching()) return mark();
        // The handler has to disconnect itself, but the connection exists only after connect
        // returns; the shared pointer lets it read the value later.
        auto next = std::make_shared<QMetaObject::Connection>();
        *next = connect(model_, &LiveTableModelBase::refreshed, this, [this, paymentId, mine, mark, next] {
            // Waits on while the row is absent and a fetch is still running. Once the fetch is
            // over, the wait ends even if the row did not turn up.
            if (model_->rowOfId(paymentId) < 0 && model_->isFetching()) return;  // a refresh of the old window
            // Disconnects before checking the run number, so an outdated request does not leave
            // its handler attached.
            disconnect(*next);
            if (mine == highlightRun_) mark();
        });
    });
}

QString ReceiptsTable::highlighted() const { return model_->highlightedId(); }

int ReceiptsTable::visibleRows() const { return model_->rowCount(); }

}  // namespace dv
