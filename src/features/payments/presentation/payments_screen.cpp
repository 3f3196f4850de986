/*
 * Builds the Payments page and keeps it in step with two sources: the list state held by the
 * controller, and live queries for rows, counts and property names. Toolbar clicks and header
 * sorts go to the controller, whose change signal runs showState(). That hands the state to both
 * tables and the toolbar, lets recount() replace the count queries that no longer fit, and ends in
 * refresh(). Signals from the row models and count queries go straight to refresh(), which picks
 * skeleton, error, empty state or table for the list in view.
 */
#include "features/payments/presentation/payments_screen.h"

#include "core/domain/failure_text.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payment_insights_repository.h"
#include "features/payments/presentation/parts/payment_summary_cards.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "core/formatting/unit_labels.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/seam/feature_services.h"
#include "features/seam/list_choices.h"
#include "features/seam/navigator.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/dv_page.h"
#include "ui/components/list_page_parts.h"
#include "ui/icons/dv_icons.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/dv_table_skeleton.h"
#include "ui/table/live_table_model.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

namespace dv {
namespace {

// The toolbar's state segments, in order; `partial` has none.
constexpr InstallmentFilter kFilters[5] = {InstallmentFilter::open, InstallmentFilter::overdue, InstallmentFilter::dueToday,
                                           InstallmentFilter::upcoming, InstallmentFilter::paid};

// The ids are enum values cast to int, so a click handler can cast the id it receives straight
// back to the enum. The group keeps one button checked at a time, as button groups are exclusive
// by default. The returned box has no parent until the caller puts it in a layout.
QWidget* segments(QButtonGroup* group, const QList<std::pair<int, QString>>& choices) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto& [id, text] : choices) {
        auto* b = new QPushButton(text);
        b->setCheckable(true);
        group->addButton(b, id);
        row->addWidget(b);
    }
    return box;
}

QString noMatchTitle() { return bi(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("No matching results")); }
QString noMatchMessage() {
    return bi(QStringLiteral("جرّب تعديل البحث أو عوامل التصفية."), QStringLiteral("Try adjusting your search or filters."));
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here.
// insights_ and today_ must stay declared above propertyNames_, cards_ and the tables, whose
// initialisers read them.
PaymentsScreen::PaymentsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      services_(context.services),
      insights_(services_.get<PaymentInsightsRepository>()),
      today_(services_.dates().today()),
      highlight_(context.match.param(QStringLiteral("highlight"))),
      actions_(context.services, this),
      propertyNames_(insights_.watchWorklistPropertyNames()),
      controller_(&context.services.get<ListChoices<PaymentsListController>>().forPage(context.match)),
      cards_(new PaymentSummaryCards(insights_.watchSummary())),
      worklistTable_(new InstallmentsWorklistTable(insights_, today_)),
      receiptsTable_(new ReceiptsTable(insights_)) {
    // Empty states: the worklist's and the receipts', each without and with filters.
    const QString clear = bi(QStringLiteral("مسح التصفية"), QStringLiteral("Clear filters"));
    // Each filtered empty state gets a button of its own, since a widget can sit under only one
    // parent.
    QPushButton* clears[2];
    for (QPushButton*& b : clears) b = new QPushButton(clear);
    // The order is fixed by the index sum in refresh(): worklist first, receipts from 2, and the
    // filtered variant one after its unfiltered one.
    empties_[0] = new DvEmptyState(DvIcon::TaskDone, bi(QStringLiteral("لا توجد أقساط غير مسددة"), QStringLiteral("No open installments")), {});
    empties_[1] = new DvEmptyState(DvIcon::SearchOff, noMatchTitle(), noMatchMessage(), clears[0]);
    empties_[2] = new DvEmptyState(DvIcon::Receipt,
                                   bi(QStringLiteral("لا سندات بعد — سجِّل أول دفعة لإصدار سند."),
                                      QStringLiteral("No receipts yet — record the first payment to issue one.")),
                                   {});
    empties_[3] = new DvEmptyState(DvIcon::SearchOff, noMatchTitle(), noMatchMessage(), clears[1]);

    auto* viewsBox = new QWidget;
    views_ = new QStackedLayout(viewsBox);
    views_->addWidget(worklistTable_);
    views_->addWidget(receiptsTable_);
    for (DvEmptyState* e : empties_) views_->addWidget(e);

    count_ = makeCountLine();
    QWidget* content = makeListColumn(cards_, buildToolbar(), viewsBox, count_);

    error_ = new QLabel;
    error_->setAlignment(Qt::AlignCenter);
    error_->setProperty("dvTone", QStringLiteral("danger"));
    auto* skeleton = new QWidget;
    auto* skeletonColumn = new QVBoxLayout(skeleton);
    skeletonColumn->setContentsMargins(0, 0, 0, 0);
    skeletonColumn->addWidget(new DvTableSkeleton);
    skeletonColumn->addStretch();
    auto* bodyBox = new QWidget;
    // refresh() selects these pages by number: 0 is the skeleton, 1 the error line, 2 the content.
    // Adding a page anywhere but at the end shifts those numbers.
    body_ = new QStackedLayout(bodyBox);
    body_->addWidget(skeleton);
    body_->addWidget(error_);
    body_->addWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DvPage(bi(QStringLiteral("المدفوعات"), QStringLiteral("Payments")), bodyBox));

    for (QPushButton* b : clears) connect(b, &QPushButton::clicked, controller_, &PaymentsListController::clearFilters);
    connect(controller_, &PaymentsListController::stateChanged, this, &PaymentsScreen::showState);
    connect(&services_.dates(), &DateSource::dateChanged, this, &PaymentsScreen::showDay);
    connect(propertyNames_.get(), &LiveQueryBase::changed, this, &PaymentsScreen::rebuildPropertyOptions);
    for (LiveTableModelBase* m : {static_cast<LiveTableModelBase*>(worklistTable_->model()),
                                  static_cast<LiveTableModelBase*>(receiptsTable_->model())}) {
        // Both models are wired for the page's whole life, the hidden one too. refresh() reads
        // only the list in view, so a signal from the other merely works out the same picture
        // again.
        connect(m, &LiveTableModelBase::refreshed, this, &PaymentsScreen::refresh);
        connect(m, &LiveTableModelBase::stateChanged, this, &PaymentsScreen::refresh);
    }

    // Rows: a payment is recorded against the row's contract; links replace the location.
    connect(worklistTable_, &InstallmentsWorklistTable::recordRequested, this,
            [this](const InstallmentRowData& row) { actions_.showRecordDialog(recordTargetOf(row)); });
    connect(worklistTable_, &InstallmentsWorklistTable::sortRequested, controller_, &PaymentsListController::toggleWorklistSort);
    connect(receiptsTable_, &ReceiptsTable::sortRequested, controller_, &PaymentsListController::toggleReceiptsSort);
    // Queued, so the location changes from the event loop, once the table's own click handling has
    // returned, and not in the middle of it.
    connect(worklistTable_, &InstallmentsWorklistTable::contractOpened, this, [this](const QString& id) {
        services_.navigator().go(QStringLiteral("/contracts/") + id + QStringLiteral("?tab=installments"));
    }, Qt::QueuedConnection);
    connect(receiptsTable_, &ReceiptsTable::contractOpened, this, [this](const QString& id) {
        services_.navigator().go(QStringLiteral("/contracts/") + id + QStringLiteral("?tab=payments"));
    }, Qt::QueuedConnection);
    connect(receiptsTable_, &ReceiptsTable::openRequested, this, [this](const ReceiptRowData& r) { actions_.openReceipt(r.id); });
    connect(receiptsTable_, &ReceiptsTable::sendRequested, this, [this](const ReceiptRowData& r) { actions_.sendReceiptRow(r); });
    connect(receiptsTable_, &ReceiptsTable::notifyOwnerRequested, this, [this](const ReceiptRowData& r) { actions_.notifyOwnerFromRow(r); });
    connect(receiptsTable_, &ReceiptsTable::voidRequested, this, [this](const ReceiptRowData& r) { actions_.voidDialog(r.id); });

    // The controller signals only later changes, so the state it already holds is applied by hand.
    // This has to follow buildToolbar() and the connections above, because showState() uses the
    // toolbar's widgets and makes the first count queries.
    showState();
    // The view handover happens after the first frame, which may still show the
    // worklist; a page built again for the same location keeps the view chosen.
    if (context.match.param(QStringLiteral("view")) == QStringLiteral("receipts") &&
        context.services.get<ListChoices<PaymentsListController>>().startsAnew())
        QTimer::singleShot(0, this, [this] { controller_->setView(PaymentsView::receipts); });
}

PaymentsScreen::~PaymentsScreen() = default;

// Creates the widgets and button groups that showState() later sets; it only wires them to the
// controller and applies no state itself.
QWidget* PaymentsScreen::buildToolbar() {
    viewGroup_ = new QButtonGroup(this);
    QWidget* viewSwitch = segments(viewGroup_, {{int(PaymentsView::worklist), bi(QStringLiteral("الأقساط"), QStringLiteral("Installments"))},
                                                {int(PaymentsView::receipts), bi(QStringLiteral("السندات"), QStringLiteral("Receipts"))}});
    search_ = makeSearchField(bi(QStringLiteral("ابحث بالمستأجر أو العقد أو رقم السند"), QStringLiteral("Search by tenant, contract, or receipt no.")), 300);
    filterGroup_ = new QButtonGroup(this);
    // Runs parallel to kFilters, and the loop below pairs them by index: i = 1 gives the overdue
    // id the text "Overdue". A new segment needs an entry in both, at the same place, and a higher
    // loop bound.
    const QString filterTexts[5][2] = {{QStringLiteral("الكل"), QStringLiteral("All")},
                                       {QStringLiteral("متأخر"), QStringLiteral("Overdue")},
                                       {QStringLiteral("مستحق اليوم"), QStringLiteral("Due today")},
                                       {QStringLiteral("قادم"), QStringLiteral("Upcoming")},
                                       {QStringLiteral("مدفوع"), QStringLiteral("Paid")}};
    QList<std::pair<int, QString>> filterChoices;
    for (int i = 0; i < 5; ++i) filterChoices.append({int(kFilters[i]), bi(filterTexts[i][0], filterTexts[i][1])});
    filterBox_ = segments(filterGroup_, filterChoices);
    property_ = makeFilterCombo(bi(QStringLiteral("العقارات"), QStringLiteral("Properties")), 190);
    method_ = makeFilterCombo(bi(QStringLiteral("طريقة السداد"), QStringLiteral("Payment method")), 120);
    fillFilterChoices(method_,
                      {{bi(QStringLiteral("نقدًا"), QStringLiteral("Cash")), QStringLiteral("cash")},
                       {bi(QStringLiteral("تحويل"), QStringLiteral("Transfer")), QStringLiteral("bank_transfer")},
                       {bi(QStringLiteral("شيك"), QStringLiteral("Cheque")), QStringLiteral("cheque")},
                       {bi(QStringLiteral("بطاقة"), QStringLiteral("Card")), QStringLiteral("card")}},
                      std::nullopt);
    clear_ = makeClearFiltersButton();

    QWidget* toolbar = makeToolbar({viewSwitch, search_, filterBox_, property_, method_, clear_});

    // idClicked comes from a click, not from setChecked(), so showState() can check a button
    // without sending the choice back to the controller.
    connect(viewGroup_, &QButtonGroup::idClicked, controller_, [this](int id) { controller_->setView(PaymentsView(id)); });
    // textEdited reports typing only. The setText() in showState() therefore does not come back as
    // a new query.
    connect(search_, &QLineEdit::textEdited, controller_, &PaymentsListController::setQuery);
    connect(filterGroup_, &QButtonGroup::idClicked, controller_,
            [this](int id) { controller_->setInstallmentFilter(InstallmentFilter(id)); });
    onFilterChosen(property_, controller_, [this](std::optional<QString> name) { controller_->setProperty(name); });
    onFilterChosen(method_, controller_, [this](std::optional<QString> method) { controller_->setMethod(method); });
    connect(clear_, &QPushButton::clicked, controller_, &PaymentsListController::clearFilters);
    return toolbar;
}

QPushButton* PaymentsScreen::viewButton(PaymentsView view) const { return qobject_cast<QPushButton*>(viewGroup_->button(int(view))); }

// Null for `partial`, which has no button in the group.
QPushButton* PaymentsScreen::filterButton(InstallmentFilter filter) const {
    return qobject_cast<QPushButton*>(filterGroup_->button(int(filter)));
}

// Looks at the inner stack alone. An empty state chosen earlier is still returned while the
// skeleton or the error covers it; showing() tells those cases apart.
DvEmptyState* PaymentsScreen::shownEmptyState() const {
    for (DvEmptyState* e : empties_)
        if (views_->currentWidget() == e) return e;
    return nullptr;
}

// Runs on each controller change and once from the constructor. recount() must come before
// refresh(), which reads the count queries that recount() may just have replaced.
void PaymentsScreen::showState() {
    const PaymentsListState& state = controller_->state();
    worklistTable_->setState(state);
    receiptsTable_->setState(state);
    const bool worklist = state.view == PaymentsView::worklist;
    viewGroup_->button(int(state.view))->setChecked(true);
    // setText() moves the cursor to the end, so writing back an equal text would disturb someone
    // typing in the middle of the field.
    if (search_->text() != state.query) search_->setText(state.query);
    if (auto* b = filterGroup_->button(int(state.installmentFilter))) b->setChecked(true);
    else if (auto* checked = filterGroup_->checkedButton()) {  // `partial` has no segment
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one call and restored at once.
        filterGroup_->setExclusive(false);
        checked->setChecked(false);
        filterGroup_->setExclusive(true);
    }
    // findData() gives -1 for a method the combo does not list; max() turns that into entry 0, the
    // same entry used when no method is chosen.
    method_->setCurrentIndex(state.method ? std::max(0, method_->findData(*state.method)) : 0);
    filterBox_->setVisible(worklist);
    property_->setVisible(worklist);
    method_->setVisible(!worklist);
    clear_->setVisible(state.isFiltered());
    recount(state);
    rebuildPropertyOptions();
    refresh();
}

// A new day: the worklist's window and counts are made on it.
void PaymentsScreen::showDay(QDate today) {
    // Set before recount(), which makes the new count query from today_.
    today_ = today;
    worklistTable_->setToday(today);
    // The choices have not changed, only the day, so recount() would see nothing to do. An empty
    // optional is unequal to any state and forces a new worklist query, while the receipts' query
    // stays.
    countedWorklist_.reset();
    recount(controller_->state());
    refresh();
}

// Compares just the part of the state that concerns each list, so a change to one list's choices
// leaves the other's query running. Callers follow with refresh(). It must not be called from
// refresh() itself, which runs inside a query's changed signal: replacing that query would destroy
// the signal's sender.
void PaymentsScreen::recount(const PaymentsListState& state) {
    if (const PaymentsListState w = worklistChoicesOf(state); w != countedWorklist_) {
        countedWorklist_ = w;
        worklistCounts_ = insights_.watchWorklistCounts(w, today_);
        // The assignment above destroyed the old query and its connection with it, so each new
        // query has to be connected again.
        connect(worklistCounts_.get(), &LiveQueryBase::changed, this, &PaymentsScreen::refresh);
    }
    if (const PaymentsListState r = receiptsChoicesOf(state); r != countedReceipts_) {
        countedReceipts_ = r;
        receiptsCounts_ = insights_.watchReceiptsCounts(r);
        connect(receiptsCounts_.get(), &LiveQueryBase::changed, this, &PaymentsScreen::refresh);
    }
}

// Decides in a fixed order: error, then loading, then empty or rows. It works only from current
// state, so repeated calls give the same result.
void PaymentsScreen::refresh() {
    // The first showState() hands the tables their state before recount() makes these queries, so
    // a model signal in between ends here.
    if (!worklistCounts_ || !receiptsCounts_) return;  // before the first showState()
    const PaymentsListState& state = controller_->state();
    const bool worklist = state.view == PaymentsView::worklist;
    const LiveTableModelBase& model = worklist ? static_cast<const LiveTableModelBase&>(*worklistTable_->model())
                                               : *receiptsTable_->model();
    const LiveQuery<PaymentListCounts>& counts = worklist ? *worklistCounts_ : *receiptsCounts_;
    // An error of the list (or of its count) stands for the whole body,
    // whenever it comes: rows shown before it would be out of date.
    bool& had = worklist ? hadWorklist_ : hadReceipts_;
    // When both the rows and the count have failed, the rows' failure is the one shown.
    const bool listFailed = model.state() == LiveQueryBase::State::Error;
    if (listFailed || counts.state() == LiveQueryBase::State::Error) {
        error_->setText(failureText(listFailed ? model.failure() : counts.failure()));
        body_->setCurrentIndex(1);
        showing_ = Showing::Error;
        // Cleared so that the receipts count as freshly shown, and are marked again, once the
        // error goes.
        receiptsOnShow_ = false;
        return;
    }
    // The body stays on the skeleton until the list's rows have come once,
    // with their count: never an empty state on the way.
    had = had || (model.state() == LiveQueryBase::State::Data && counts.value().has_value());
    // Once set, the flag is never cleared, so a later reload keeps the content page up and does
    // not return to the skeleton.
    if (!had) {
        body_->setCurrentIndex(0);
        showing_ = Showing::Loading;
        receiptsOnShow_ = false;
        return;
    }
    body_->setCurrentIndex(2);
    const int shown = model.rowCount();
    // For filtered receipts this is 2 + 1 = 3; for an unfiltered worklist 0 + 0 = 0.
    const int empty = (worklist ? 0 : 2) + (state.isFiltered() ? 1 : 0);
    if (shown == 0) {
        views_->setCurrentWidget(empties_[empty]);
        showing_ = Showing::Empty;
    } else {
        views_->setCurrentWidget(worklist ? static_cast<QWidget*>(worklistTable_) : receiptsTable_);
        showing_ = worklist ? Showing::Worklist : Showing::Receipts;
    }
    // A receipts table shown afresh (after the worklist or an empty list) marks the payment again.
    const bool receiptsNow = showing_ == Showing::Receipts;
    // Marks only on the change from not shown to shown. New rows arriving while the receipts are
    // already up find receiptsOnShow_ true and do not make the view jump again.
    if (receiptsNow && !receiptsOnShow_ && highlight_) receiptsTable_->highlight(*highlight_);
    receiptsOnShow_ = receiptsNow;
    updateCountLine(worklist);
}

// The rows the filters keep, all of them, not the window's: from the count
// query, left as it was while a new count is on its way.
void PaymentsScreen::updateCountLine(bool worklist) {
    const LiveQuery<PaymentListCounts>& counts = worklist ? *worklistCounts_ : *receiptsCounts_;
    if (!counts.value()) return;
    const PaymentListCounts n = *counts.value();
    const AppLocalizations& l10n = CurrentLanguage::catalogue();
    // Receipts give the matches alone, filtered or not. A filtered worklist with 12 matches of 40
    // passes 12 and 40; if the query brought no total, the matches stand in for it and both
    // numbers are 12.
    if (!worklist) count_->setText(l10n.receiptsCount(n.matching));
    else if (controller_->state().isFiltered()) count_->setText(shownOfTotal(n.matching, n.all.value_or(n.matching)));
    else count_->setText(l10n.installmentsCount(n.matching));
}

// Runs when the names change and on each state change. The list is empty until the names have
// come, and the chosen property is passed along with each refill so the combo can show it.
void PaymentsScreen::rebuildPropertyOptions() {
    fillFilterChoices(property_, propertyNames_->value() ? propertyNamesIn(*propertyNames_->value()) : QStringList(),
                      controller_->state().property);
}

}  // namespace dv
