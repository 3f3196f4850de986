/*
 * Builds the page once in the constructor and then keeps it current from live queries: showOwner
 * copies the owner's row into row_ and redraws the header, the tab counts and the details from it.
 * While row_ is empty the page is hidden, and editing and deleting do nothing. Writes go through
 * OwnersRepository and do not touch the widgets; the page follows when the queries report a
 * change. The statement is the one tab body not built up front: selectTab creates it anew whenever
 * its tab is shown.
 */
#include "features/owners/presentation/owner_detail_screen.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "features/comms/application/message_composer.h"
#include "features/owners/data/owner_insights_repository.h"
#include "features/owners/data/owners_repository.h"
#include "features/owners/presentation/owner_edit_dialog.h"
#include "features/owners/presentation/owner_labels.h"
#include "features/owners/presentation/owner_statement_tab.h"
#include "features/owners/presentation/owner_tab_bodies.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "l10n/bi_text.h"
#include "l10n/left_to_right.h"
#include "ui/components/elided_label.h"
#include "ui/components/back_button.h"
#include "ui/components/detail_header.h"
#include "ui/components/detail_page.h"
#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_confirm.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_tabs.h"
#include "ui/components/progress_ring.h"
#include "ui/components/snack_bars.h"
#include "ui/components/start_label.h"
#include "ui/components/titled_card.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace dv {

namespace {

QPushButton* outlined(DvIcon icon, const QString& text) {
    auto* b = new QPushButton(dvIcon(icon, &AppColorTokens::textPrimary, 16), text);
    return b;
}

// A card of one tab's lines that scrolls on its own.
QWidget* scrolling(QWidget* body) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    // The stretch takes the spare height, so a short body stays at the top instead of being spread
    // out.
    column->addStretch();
    return plainScroll(inner);
}

}  // namespace

OwnerDetailScreen::OwnerDetailScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent), services_(context.services), id_(context.match.id) {
    // The queries are made before the widgets, because the figures and the tab bodies below are
    // built from references to them.
    auto& insights = services_.get<OwnerInsightsRepository>();
    rowQuery_ = insights.watchListRow(id_);
    financials_ = insights.watchFinancials(id_);
    propertiesQuery_ = insights.watchProperties(id_);
    paymentsQuery_ = insights.watchPayments(id_);
    expensesQuery_ = insights.watchExpenses(id_);
    historyQuery_ = insights.watchHistory(id_);

    // The header.
    QToolButton* back = backButton();
    title_ = elidedTitle({}, DvTextStyle::TitleLarge);
    pill_ = new DvPill(defaultOwnerLabel(), DvPillTone::ok);
    contacts_ = new DetailSubtitle;
    makeDefault_ = new QPushButton(bi(QStringLiteral("تعيين كافتراضي"), QStringLiteral("Make default")));
    send_ = outlined(DvIcon::Messages, bi(QStringLiteral("إرسال رسالة"), QStringLiteral("Send message")));
    edit_ = outlined(DvIcon::Edit, bi(QStringLiteral("تعديل"), QStringLiteral("Edit")));
    delete_ = new QToolButton;
    delete_->setIcon(dvIcon(DvIcon::Delete, &AppColorTokens::danger, 18));
    delete_->setToolTip(bi(QStringLiteral("حذف"), QStringLiteral("Delete")));
    delete_->setAccessibleName(delete_->toolTip());  // an icon alone says nothing to a screen reader
    delete_->setAutoRaise(true);
    QLayout* names = makeDetailTitle(title_, {pill_}, contacts_);
    auto* header = new DetailHeaderLayout;
    header->addLead(back);
    header->setNames(names);
    for (QWidget* action : std::initializer_list<QWidget*>{makeDefault_, send_, edit_, delete_}) header->addAction(action);

    // Starts without tabs; showOwner supplies their titles and counts at each redraw.
    tabs_ = new DvTabs({}, Overview);

    // The overview: figures, then the owner's details.
    figures_ = new OwnerFigures(*financials_);
    auto* detailsEdit = outlined(DvIcon::Edit, bi(QStringLiteral("تعديل"), QStringLiteral("Edit")));
    // Only this holder's layout is kept as a member, so showOwner can swap the detail lines inside
    // the card without rebuilding the card.
    auto* detailsHolder = new QWidget;
    detailsBody_ = new QVBoxLayout(detailsHolder);
    detailsBody_->setContentsMargins(0, 0, 0, 0);
    details_ = titledCard(bi(QStringLiteral("بيانات المالك"), QStringLiteral("Owner details")), detailsEdit, detailsHolder);
    auto* overview = new QWidget;
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(0, 0, 0, 0);
    overviewColumn->setSpacing(12);
    overviewColumn->addWidget(titledCard(bi(QStringLiteral("الملخص المالي"), QStringLiteral("Financial summary")), nullptr, figures_));
    overviewColumn->addWidget(details_);

    properties_ = ownerPropertiesTab(*propertiesQuery_, services_.navigator());
    payments_ = ownerPaymentsTab(*paymentsQuery_);
    expenses_ = ownerExpensesTab(*expensesQuery_);
    history_ = ownerHistoryTab(*historyQuery_);
    // Stays empty until selectTab puts an OwnerStatementTab in it.
    auto* statementHolder = new QWidget;
    statementBody_ = new QVBoxLayout(statementHolder);
    statementBody_->setContentsMargins(0, 0, 0, 0);

    // One body shown at a time.
    auto* bodies = new QWidget;
    auto* bodiesColumn = new QVBoxLayout(bodies);
    bodiesColumn->setContentsMargins(0, 0, 0, 0);
    // The order must match the Tab enum, because selectTab shows the body whose position equals
    // the tab's index: Statement is 4, and statementHolder is the fifth body.
    for (QWidget* body : {scrolling(overview), scrolling(properties_), scrolling(payments_), scrolling(expenses_),
                          scrolling(statementHolder), scrolling(history_)}) {
        bodies_ << body;
        bodiesColumn->addWidget(body);
    }

    page_ = makeDetailPage(header, nullptr, tabs_, bodies);
    status_ = startLabel(QString(), DvTextStyle::BodyMedium, QStringLiteral("danger"));
    status_->setAlignment(Qt::AlignCenter);
    loading_ = makeLoadingBox();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Page, status and loading box are alternatives stacked in one layout; showOwner makes at most
    // one of them visible.
    layout->addWidget(page_);
    layout->addWidget(status_);
    layout->addWidget(loading_);

    connect(back, &QToolButton::clicked, this, [this] { services_.navigator().go(QStringLiteral("/owners")); });
    connect(makeDefault_, &QPushButton::clicked, this, &OwnerDetailScreen::makeDefault);
    connect(send_, &QPushButton::clicked, this, &OwnerDetailScreen::sendMessage);
    connect(edit_, &QPushButton::clicked, this, &OwnerDetailScreen::openEdit);
    connect(detailsEdit, &QPushButton::clicked, this, &OwnerDetailScreen::openEdit);
    connect(delete_, &QToolButton::clicked, this, &OwnerDetailScreen::askDelete);
    connect(tabs_, &DvTabs::tabClicked, this, &OwnerDetailScreen::selectTab);
    // The financials and history queries are left out because showOwner reads neither; their
    // widgets were given the queries directly. The properties, payments and expenses queries are
    // here for the counts on their tabs.
    for (LiveQueryBase* q : std::initializer_list<LiveQueryBase*>{rowQuery_.get(), propertiesQuery_.get(), paymentsQuery_.get(), expensesQuery_.get()})
        connect(q, &LiveQueryBase::changed, this, &OwnerDetailScreen::showOwner);
    // Must come before selectTab: it fills the tab strip, and it fills row_ if the owner has
    // already been read, which selectTab needs to build a statement.
    showOwner();
    // Statement is the only starting tab taken from the route; other values open the overview.
    selectTab(context.match.initialTab == Statement ? Statement : Overview);
}

OwnerDetailScreen::~OwnerDetailScreen() = default;

// Shows one body and hides the others, and is the only place that creates or deletes the
// statement. Besides clicks, showOwner calls it when the owner's row arrives after the statement
// tab was chosen.
void OwnerDetailScreen::selectTab(int index) {
    tabs_->setSelected(index);
    for (int i = 0; i < bodies_.size(); ++i) bodies_[i]->setVisible(i == index);
    // The statement starts afresh, from this year, each time its tab is shown.
    delete statement_;
    // Cleared at once, since the return below would otherwise leave a pointer to the deleted tab,
    // and showOwner tests this pointer to decide whether a statement is needed.
    statement_ = nullptr;
    // The statement needs the owner's name, so without a row the body stays empty until showOwner
    // calls again.
    if (index != Statement || !row_) return;
    auto& insights = services_.get<OwnerInsightsRepository>();
    // A copy for the load function to hold, so that loading does not reach back through the page.
    const QString id = id_;
    OwnerStatementTab::Services services{
        .load = [&insights, id](const QString& from, const QString& to) { return insights.ownerLedger(id, from, to); },
        .folders = services_.folders(),
        .clock = services_.clock(),
        .snackBars = services_.snackBars(),
        .opener = services_.opener(),
        .branding = statementBrandingOf(services_),
        .send = [this](QWidget* over, const QString& path) {
            SendMessageRequest request{.audience = audience::kOwner,
                                       .refs = {.entityTable = QStringLiteral("owners"), .entityId = id_, .ownerId = id_},
                                       .initialTemplateKey = QStringLiteral("own.statement_ready"),
                                       .attachmentPath = path};
            // The registry is asked first because getting a composer that nobody registered
            // throws; sendMessage handles the same case by catching.
            if (services_.registry().has<MessageComposer>()) services_.get<MessageComposer>().showSendMessageDialog(over, request);
        }};
    // The name is taken as it stands now. A later rename reaches the statement when its tab is
    // next selected.
    statement_ = new OwnerStatementTab(std::move(services), row_->owner.name);
    statementBody_->addWidget(statement_);
}

// Runs once at construction and again on a change in one of the four connected queries. It
// re-reads everything it shows, so it does not matter which query changed.
void OwnerDetailScreen::showOwner() {
    row_.reset();
    // There are two levels of optional here: the outer is empty before a first result, the inner
    // when the result holds no such owner. Either way row_ stays empty.
    if (rowQuery_->value()) row_ = *rowQuery_->value();
    // Loading counts only before the first result, so a later reload does not hide an owner
    // already on screen.
    const bool loading = rowQuery_->state() == LiveQueryBase::State::Loading && !rowQuery_->value();
    page_->setVisible(row_.has_value());
    const bool failed = rowQuery_->state() == LiveQueryBase::State::Error && rowQuery_->failure();
    loading_->setVisible(!row_ && loading);
    // An error with a row still held leaves the page up with the last data; the error text appears
    // only when there is nothing else to show.
    status_->setVisible(!row_ && failed);
    status_->setText(failed ? failureText(rowQuery_->failure()) : QString());
    // The widgets below keep their former contents, which cannot be seen while the page is hidden.
    if (!row_) return;
    const Owner& o = row_->owner;
    title_->setText(o.name);
    pill_->setVisible(o.isDefault);
    makeDefault_->setVisible(!o.isDefault);
    QList<SubtitleFact> contacts;
    // The phone keeps its "+" on the left inside an Arabic line; an e-mail address gives way as a name does.
    const std::optional<QString>* parts[] = {&o.phone, &o.email, &o.nationalId};
    // Absent or blank parts are skipped, so a phone of two spaces adds nothing. Comparing
    // addresses singles out the e-mail: whole is false only for it, and the phone and the ID are
    // shown in full.
    for (const std::optional<QString>* part : parts)
        if (*part && !(*part)->trimmed().isEmpty()) contacts.append(SubtitleFact{.text = leftToRightEmbedded(**part), .whole = part != &o.email});
    contacts_->setFacts(contacts);

    // Read before the tabs are replaced and put back afterwards, so that a changed count does not
    // move the user to another tab.
    const int selected = tabs_->selected();
    tabs_->setTabs({{bi(QStringLiteral("نظرة عامة"), QStringLiteral("Overview")), std::nullopt},
                    {bi(QStringLiteral("العقارات"), QStringLiteral("Properties")), liveCountBadge(*propertiesQuery_)},
                    {bi(QStringLiteral("المدفوعات"), QStringLiteral("Payments")), liveCountBadge(*paymentsQuery_)},
                    {bi(QStringLiteral("المصروفات"), QStringLiteral("Expenses")), liveCountBadge(*expensesQuery_)},
                    {bi(QStringLiteral("كشف حساب المالك"), QStringLiteral("Owner statement")), std::nullopt},
                    {bi(QStringLiteral("السجل"), QStringLiteral("History")), std::nullopt}});
    tabs_->setSelected(selected);

    // The detail lines are rebuilt, not updated. Deleting the old widget also takes it out of the
    // layout; on the first pass the pointer is null, which delete ignores.
    delete detailItems_;
    detailItems_ = ownerDetailItems(o);
    detailsBody_->addWidget(detailItems_);
    // Covers a statement tab selected before the owner was read. An existing statement is left
    // alone, so a change in the owner's data does not reset the period the user chose.
    if (selected == Statement && !statement_) selectTab(Statement);
}

// Returns the open dialog, or null while there is no owner. open() does not block, and the dialog
// destroys itself when closed, so a caller must not keep the pointer beyond that.
OwnerEditDialog* OwnerDetailScreen::openEdit() {
    if (!row_) return nullptr;
    auto* dialog = new OwnerEditDialog(services_.get<OwnersRepository>(), services_.snackBars(), row_->owner, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Decides from row_ alone, without a new read. Null means that nothing was asked: either no owner
// is loaded or a refusal was shown.
QMessageBox* OwnerDetailScreen::askDelete() {
    if (!row_) return nullptr;
    if (row_->owner.isDefault) {
        services_.snackBars().show(bi(QStringLiteral("لا يمكن حذف المالك الافتراضي"), QStringLiteral("The default owner can't be deleted")));
        return nullptr;
    }
    // Tested after the default flag, so a default owner with properties gets the first message
    // only.
    if (row_->propertiesCount > 0) {
        services_.snackBars().show(bi(QStringLiteral("لا يمكن حذف مالك لديه عقارات — انقل عقاراته أولًا"),
                                      QStringLiteral("This owner still has properties — reassign them first")));
        return nullptr;
    }
    const QString name = row_->owner.name;
    return askToConfirm(this, bi(QStringLiteral("حذف"), QStringLiteral("Delete")),
                        bi(QStringLiteral("حذف المالك «") + name + QStringLiteral("»؟ لن يظهر بعدها في القوائم."),
                           QStringLiteral("Delete owner \"") + name + QStringLiteral("\"? They will no longer appear in lists.")),
                        bi(QStringLiteral("حذف"), QStringLiteral("Delete")), ConfirmYes::Destructive, [this] { remove(); });
}

// Reached only through the yes in askDelete. Success leaves for the owners list, since this page's
// owner is gone; failure keeps the page and tells the reason.
void OwnerDetailScreen::remove() {
    continueOn(services_.get<OwnersRepository>().deleteOwner(id_), this, [this](const VoidResult& r) {
        if (r.isOk()) services_.navigator().go(QStringLiteral("/owners"));
        else services_.snackBars().showFailure(r.failure());
    });
}

// On success the pill and this button change places in showOwner, once the row query reports the
// new flag.
void OwnerDetailScreen::makeDefault() {
    // The page redraws through its live queries; only a failure is told.
    continueOn(services_.get<OwnersRepository>().setDefault(id_), this, [this](const VoidResult& r) {
        if (r.isErr()) services_.snackBars().showFailure(r.failure());
    });
}

// Needs only id_, not the loaded row. Unlike the statement's request it names no template and
// attaches no file.
void OwnerDetailScreen::sendMessage() {
    SendMessageRequest request{.audience = audience::kOwner,
                               .refs = {.entityTable = QStringLiteral("owners"), .entityId = id_, .ownerId = id_}};
    try {
        services_.get<MessageComposer>().showSendMessageDialog(this, request);
    } catch (const std::logic_error&) {
        // No messages feature joined this run: say so rather than fail.
        services_.snackBars().show(QStringLiteral("messagesUnavailable"));
    }
}

}  // namespace dv
