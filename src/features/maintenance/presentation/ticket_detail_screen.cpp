/*
 * Builds the page for one maintenance request and keeps it in step with two live queries, the
 * ticket list's rows and the request's events. The constructor lays out the header, the three tab
 * bodies and the loading, failure and empty pages, then connects the signals. A change from either
 * query runs showTicket, which looks up the row with id_ again and refills the widgets. Changes to
 * the ticket go the other way: a button calls the repository, or opens a dialog that does, and the
 * widgets wait for a query to report back. ticket_ links the two directions and is empty until the
 * row is found.
 */
#include "features/maintenance/presentation/ticket_detail_screen.h"

#include "core/domain/failure_text.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/presentation/attachment_gallery.h"
#include "features/comms/application/message_composer.h"
#include "features/custom_fields/application/custom_fields_providers.h"
#include "features/custom_fields/presentation/custom_field_editor.h"
#include "features/custom_fields/presentation/extra_fields_card.h"
#include "features/maintenance/data/maintenance_insights_repository.h"
#include "features/maintenance/data/maintenance_repository.h"
#include "features/maintenance/domain/ticket_codes.h"
#include "features/maintenance/presentation/ticket_dialogs.h"
#include "features/maintenance/presentation/ticket_labels.h"
#include "features/maintenance/presentation/ticket_tabs.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "l10n/bi_text.h"
#include "ui/components/detail_header.h"
#include "ui/components/detail_page.h"
#include "ui/components/dv_confirm.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_tabs.h"
#include "ui/components/elided_label.h"
#include "ui/components/progress_ring.h"
#include "ui/components/snack_bars.h"
#include "ui/components/start_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

namespace dv {
namespace {

// Shows a dialog without blocking: open() returns at once, so the caller gets the dialog while it
// is still on screen. The template keeps the concrete type for the openers' return values. The
// dialog deletes itself on close, so the returned pointer must not be kept beyond that.
template <typename D>
D* opened(D* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace

// Members are initialised in the order the class declares them, so id_ is ready when watchEvents
// uses it, and events_ exists before the timeline below takes a reference to it. The widgets are
// made without a parent and get one when their layouts are installed on the page.
TicketDetailScreen::TicketDetailScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      services_(context.services),
      id_(context.match.id),
      rows_(services_.get<MaintenanceInsightsRepository>().watchListRows()),
      events_(services_.get<MaintenanceRepository>().watchEvents(id_)) {
    const AppColorTokens& t = DvTheme::tokens();
    // The header.
    auto* back = new QToolButton;
    // The arrow is chosen once, from the layout direction at construction: "back" points right in
    // a right-to-left interface.
    back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    back->setAutoRaise(true);
    title_ = elidedTitle({}, DvTextStyle::TitleLarge);
    title_->setMinimumWidth(120);
    // Open and medium are only starting values; showTicket sets the real ones before the page with
    // this header is put in front.
    pill_ = ticketStatusPill(ticket::kOpen);
    priority_ = new TicketPriorityChip(ticket::kMedium);
    // The property gives way with "…" (the place whole in its tooltip) before its unit, the status and the priority do.
    location_ = new ElidedLabel({}, textStyleSpec(DvTextStyle::BodySmall).size, &AppColorTokens::textSubtle);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(10);
    facts->addWidget(pill_);
    facts->addWidget(priority_);
    // The only stretch in the row goes to the location, so spare width lands there and not in the
    // pill or the chip.
    facts->addWidget(location_, 1);
    auto* names = new QVBoxLayout;
    names->setSpacing(6);
    names->addWidget(title_);
    names->addLayout(facts);

    start_ = new QPushButton(dvIcon(DvIcon::Play, &AppColorTokens::onPrimary, 16), bi(QStringLiteral("بدء التنفيذ"), QStringLiteral("Start work")));
    start_->setProperty("dvButton", QStringLiteral("filled"));
    complete_ = new QPushButton(dvIcon(DvIcon::Check, &AppColorTokens::onPrimary, 16), bi(QStringLiteral("إكمال"), QStringLiteral("Mark completed")));
    complete_->setProperty("dvButton", QStringLiteral("filled"));
    notify_ = new QPushButton(dvIcon(DvIcon::Messages, &AppColorTokens::textMuted, 16), bi(QStringLiteral("إشعار المقاول"), QStringLiteral("Notify contractor")));
    cost_ = new QPushButton(bi(QStringLiteral("تسجيل التكلفة"), QStringLiteral("Set cost")));
    edit_ = new QPushButton(bi(QStringLiteral("تعديل الطلب"), QStringLiteral("Edit ticket")));
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء الطلب"), QStringLiteral("Cancel request")));
    cancel_->setProperty("dvButton", QStringLiteral("text"));
    cancel_->setProperty("dvTone", QStringLiteral("danger"));
    auto* header = new DetailHeaderLayout;
    header->addLead(back);
    header->setNames(names);
    // All six actions are added once, in this order; showTicket then only shows or hides them, so
    // their sequence stays the same for every status.
    for (QPushButton* b : {start_, complete_, notify_, cost_, edit_, cancel_}) header->addAction(b);

    // The requested tab is clamped to the three that exist: 5 becomes 2 and -1 becomes 0. The tabs
    // get their labels in showTicket, since one of them carries the event count.
    tabs_ = new DvTabs({}, std::clamp(context.match.initialTab, 0, 2));
    overview_ = new TicketOverviewCard;
    auto* overview = new QWidget;
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(0, 0, 0, 0);
    overviewColumn->setSpacing(12);
    overviewColumn->addWidget(overview_);
    overviewColumn->addWidget(new ExtraFieldsCard(services_.get<CustomFieldsProviders>(), services_.clock(),
                                                  QStringLiteral("maintenance_tickets"), id_));
    overviewColumn->addStretch();
    timeline_ = new TicketTimeline(*events_);
    auto* timeline = new QWidget;
    auto* timelineColumn = new QVBoxLayout(timeline);
    timelineColumn->setContentsMargins(0, 0, 0, 0);
    timelineColumn->addWidget(timeline_);
    timelineColumn->addStretch();
    // The gallery is made when its tab is first shown.
    documents_ = new QWidget;
    new QVBoxLayout(documents_);
    documents_->layout()->setContentsMargins(0, 0, 0, 0);
    auto* bodies = new QWidget;
    auto* bodiesColumn = new QVBoxLayout(bodies);
    bodiesColumn->setContentsMargins(0, 0, 0, 0);
    // The order must match the Tab enum, because selectTab compares a tab's index with a position
    // in bodies_. The bodies share one column and all but the selected one are hidden.
    for (QWidget* body : {overview, timeline, documents_}) {
        bodies_ << body;
        bodiesColumn->addWidget(body);
    }
    // Takes up the height left over, so that a short body stays at the top of the scroll area.
    bodiesColumn->addStretch();

    page_ = makeDetailPage(header, nullptr, tabs_, plainScroll(bodies));
    // While the ticket loads, a spinner; a failed read, its code; an unknown ticket, an empty page.
    auto* waiting = new QWidget;
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new ProgressRing(32, &AppColorTokens::primary), 0, Qt::AlignCenter);
    failed_ = new QLabel;
    failed_->setAlignment(Qt::AlignCenter);
    failed_->setProperty("dvTone", QStringLiteral("danger"));
    // showTicket addresses these pages by number: 0 the ticket, 1 the spinner, 2 the failure text,
    // 3 the empty page. Adding or moving one means changing the numbers there too.
    body_ = new QStackedLayout(this);
    body_->addWidget(page_);
    body_->addWidget(waiting);
    body_->addWidget(failed_);
    body_->addWidget(new QWidget);
    // Applies the starting tab to the bodies as well, which are all still visible at this point,
    // and makes the gallery if the page opens on Documents.
    selectTab(tabs_->selected());

    connect(back, &QToolButton::clicked, this, [this] { services_.navigator().pop(); });
    connect(start_, &QPushButton::clicked, this, [this] { setStatus(ticket::kInProgress); });
    connect(complete_, &QPushButton::clicked, this, [this] { setStatus(ticket::kDone); });
    connect(notify_, &QPushButton::clicked, this, &TicketDetailScreen::notifyContractor);
    connect(cost_, &QPushButton::clicked, this, &TicketDetailScreen::openSetCost);
    connect(edit_, &QPushButton::clicked, this, &TicketDetailScreen::openEdit);
    connect(cancel_, &QPushButton::clicked, this, &TicketDetailScreen::confirmCancel);
    connect(timeline_, &TicketTimeline::addNoteClicked, this, &TicketDetailScreen::openAddNote);
    connect(tabs_, &DvTabs::tabClicked, this, &TicketDetailScreen::selectTab);
    // Both queries lead to the same refresh: the rows feed the header and the overview, the events
    // the count on the Timeline tab. The timeline listens to events_ by itself for its lines.
    connect(rows_.get(), &LiveQueryBase::changed, this, &TicketDetailScreen::showTicket);
    connect(events_.get(), &LiveQueryBase::changed, this, &TicketDetailScreen::showTicket);
    // A query may already hold a value, and otherwise the spinner has to be chosen. The call comes
    // last because showTicket touches nearly every widget made above.
    showTicket();
}

TicketDetailScreen::~TicketDetailScreen() = default;

int TicketDetailScreen::currentTab() const { return tabs_->selected(); }

// Serves both clicks and callers in code, so it sets the tab bar as well as the bodies. The
// gallery is made at most once, on the first visit to Documents, and only if AttachmentsAccess is
// registered; without it that tab stays blank and a later visit checks again.
void TicketDetailScreen::selectTab(int index) {
    tabs_->setSelected(index);
    if (index == Documents && !gallery_ && services_.registry().has<AttachmentsAccess>()) {
        gallery_ = new AttachmentGallery(services_.get<AttachmentsAccess>().services, QStringLiteral("maintenance_tickets"), id_);
        documents_->layout()->addWidget(gallery_);
    }
    for (int i = 0; i < bodies_.size(); ++i) bodies_[i]->setVisible(i == index);
}

// Runs on each change of either query and rebuilds everything from their current values, so it may
// be called at any time and any number of times.
void TicketDetailScreen::showTicket() {
    // Cleared first, so that a row gone from the list leaves no old copy behind for the dialogs to
    // use.
    ticket_.reset();
    for (const TicketRowData& r : rows_->value().value_or(std::vector<TicketRowData>{}))
        if (r.id == id_) ticket_ = r;
    // The error is tested before the value, so a failed read shows its text even if the query
    // still holds rows. No value yet means loading; a value without this id means the ticket is
    // unknown.
    if (rows_->state() == LiveQueryBase::State::Error) {
        failed_->setText(failureText(rows_->failure()));
        body_->setCurrentIndex(2);
    } else if (!rows_->value()) {
        body_->setCurrentIndex(1);
    } else {
        body_->setCurrentIndex(ticket_ ? 0 : 3);
    }
    // Counts as 0 until the events have been read.
    const int events = events_->value() ? int(events_->value()->size()) : 0;
    // The selection is noted before the tabs are replaced and put back afterwards, so a live
    // change leaves the user on the same tab.
    const int selected = tabs_->selected();
    tabs_->setTabs({{bi(QStringLiteral("نظرة عامة"), QStringLiteral("Overview")), std::nullopt},
                    {bi(QStringLiteral("السجل الزمني"), QStringLiteral("Timeline")), QString::number(events)},
                    {bi(QStringLiteral("المستندات"), QStringLiteral("Documents")), std::nullopt}});
    tabs_->setSelected(selected);
    // Without a ticket the header keeps its last content, which is out of sight because one of
    // pages 1 to 3 is in front.
    if (!ticket_) return;
    const TicketRowData& r = *ticket_;
    title_->setText(r.title);
    showTicketStatus(pill_, r.status);
    priority_->setPriority(r.priority);
    showTicketLocation(location_, r);
    const bool active = r.isActive();
    // The status allows one step forward at a time: an open ticket offers Start, one in progress
    // offers Complete, and any other status neither.
    start_->setVisible(r.status == ticket::kOpen);
    complete_->setVisible(r.status == ticket::kInProgress);
    // A phone of blanks only counts as none, so "  " hides the button just as a missing number
    // does.
    notify_->setVisible(active && r.contractorPhone && !r.contractorPhone->trimmed().isEmpty());
    for (QPushButton* b : {cost_, edit_, cancel_}) b->setVisible(active);
    // Today is read anew on each refresh, so the overdue mark is judged by the date of the latest
    // one.
    overview_->setTicket(r, formatIsoDate(services_.clock().today()));
    timeline_->setActive(active);
}

// Start, Complete and the confirmed cancellation all end here. It works from id_ alone and needs
// no loaded row.
void TicketDetailScreen::setStatus(const QString& status) {
    // The live row shows the change; a refusal leaves the ticket as it was.
    (void)services_.get<MaintenanceRepository>().setStatus(id_, status);
}

// Returns null while no ticket is loaded, since the dialog is prefilled from the row.
SetCostDialog* TicketDetailScreen::openSetCost() {
    if (!ticket_) return nullptr;
    return opened(new SetCostDialog(services_.get<MaintenanceRepository>(), *ticket_, this));
}

// Needs only the id, so unlike the cost and edit dialogs it opens without a loaded row.
AddNoteDialog* TicketDetailScreen::openAddNote() { return opened(new AddNoteDialog(services_.get<MaintenanceRepository>(), id_, this)); }

// Works on the row as it is now; the fields are filled once and do not follow later live changes.
EditTicketDialog* TicketDetailScreen::openEdit() {
    if (!ticket_) return nullptr;
    return opened(new EditTicketDialog(services_.get<MaintenanceRepository>(), *ticket_, services_.clock().today(), this));
}

// The status changes only in the callback handed over here, not when the box is opened. The box is
// returned so that a caller can reach it while it is shown.
QMessageBox* TicketDetailScreen::confirmCancel() {
    return askToConfirm(this, bi(QStringLiteral("إلغاء الطلب؟"), QStringLiteral("Cancel ticket?")),
                        bi(QStringLiteral("سيُغلق الطلب دون تنفيذ ويبقى في السجل بحالة «ملغي»."),
                           QStringLiteral("The ticket closes without completion and stays on record as cancelled.")),
                        bi(QStringLiteral("إلغاء الطلب"), QStringLiteral("Cancel request")), ConfirmYes::Destructive,
                        [this] { setStatus(ticket::kCancelled); }, backLabel());
}

void TicketDetailScreen::notifyContractor() {
    if (!ticket_) return;
    // The ticket's id is given twice, as the entity within its table and as the ticket reference.
    // Contractor name and phone come from the loaded row exactly as stored, without the trimming
    // used to decide on the button.
    SendMessageRequest request{.audience = audience::kContractor,
                               .refs = {.entityTable = QStringLiteral("maintenance_tickets"), .entityId = id_, .ticketId = id_,
                                        .contractorName = ticket_->contractorName, .contractorPhone = ticket_->contractorPhone},
                               .initialTemplateKey = QStringLiteral("mnt.contractor_scheduled")};
    // The lookup of the composer and the opening of its dialog are both inside, so a logic_error
    // from either ends in the snack bar; other kinds of exception pass through.
    try {
        services_.get<MessageComposer>().showSendMessageDialog(this, request);
    } catch (const std::logic_error&) {
        // No messages feature joined this run: say so rather than fail.
        services_.snackBars().show(QStringLiteral("messagesUnavailable"));
    }
}

}  // namespace dv
