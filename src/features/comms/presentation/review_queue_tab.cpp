/*
 * Puts the queue on one of three stacked pages: an empty state, an error text or the list. The
 * groups query alone picks the page, through showState, while the model feeds the list by itself.
 * The view's signals come back here as work for the services: a skip cancels the draft in the
 * repository, a send opens the message dialog. Neither touches the model, whose lines change when
 * its queries report.
 */
#include "features/comms/presentation/review_queue_tab.h"

#include "core/domain/failure_text.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/application/message_composer.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/presentation/review_queue_model.h"
#include "features/comms/presentation/review_queue_view.h"
#include "features/seam/feature_services.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/hidden_page_hold.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dv {

ReviewQueueTab::ReviewQueueTab(FeatureServices& services, QWidget* parent)
    : QWidget(parent), services_(services), model_(new ReviewQueueModel(services.get<CommsServices>().repository, this)) {
    setObjectName(QStringLiteral("reviewQueueTab"));
    // Both of the model's queries are handed over, the counts as well as the drafts, so that
    // neither runs on alone behind a hidden tab.
    hold_ = new HiddenPageHold(this, {&model_->groupsQuery(), &model_->windowQuery()});
    stack_ = new QStackedWidget;
    auto* empty = new DvEmptyState(
        DvIcon::Inbox, bi(QStringLiteral("لا توجد رسائل بانتظار المراجعة"), QStringLiteral("No messages waiting for review")),
        bi(QStringLiteral("فعّل التذكيرات التلقائية من الإعدادات ← التواصل، وستظهر مسودات الرسائل هنا لمراجعتها وإرسالها."),
           QStringLiteral("Enable automatic reminders in Settings → Communication and drafted messages will appear here for "
                          "review and sending.")));
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("queueError"));
    error_->setProperty("dvTone", QStringLiteral("danger"));
    error_->setAlignment(Qt::AlignCenter);
    view_ = new ReviewQueueView(model_);
    // The empty state goes in first because showState reaches it as widget(0).
    stack_->addWidget(empty);
    stack_->addWidget(error_);
    stack_->addWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    connect(&model_->groupsQuery(), &LiveQueryBase::changed, this, &ReviewQueueTab::showState);
    connect(view_, &ReviewQueueView::skipRequested, this, [this](const QueueDraft& d) {
        // The live queue shows the row's true state; a failure needs no text.
        services_.get<CommsServices>().repository.cancelDraft(d.draft.id);
    });
    connect(view_, &ReviewQueueView::sendRequested, this, &ReviewQueueTab::send);
    showState();  // the first run may have ended before the connection
}

// Asks the page and not the model, which keeps its last groups when the query fails.
int ReviewQueueTab::groupCount() const { return stack_->currentWidget() == view_ ? model_->rowCount() : 0; }

void ReviewQueueTab::showState() {
    const auto& groups = model_->groupsQuery();
    // Checked first, as failure() is read only in this state.
    if (groups.state() == LiveQueryBase::State::Error) {
        error_->setText(failureText(*groups.failure()));
        stack_->setCurrentWidget(error_);
        return;
    }
    // Before the first result there is no value, so the empty page stands in for loading too.
    const bool any = groups.state() == LiveQueryBase::State::Data && groups.value() && !groups.value()->empty();
    stack_->setCurrentWidget(any ? static_cast<QWidget*>(view_) : stack_->widget(0));
}

// Only fills in a request from the queued draft and opens the dialog; the draft's line stays in
// the queue until the live query says otherwise.
void ReviewQueueTab::send(const QueueDraft& queued) {
    const MessageOutboxData& d = queued.draft;
    SendMessageRequest r;
    r.audience = d.audience;
    r.refs = queue_drafts::refsFor(d);
    // No body: the dialog reads the draft's text of the moment as it opens.
    r.existingDraftId = d.id;
    r.existingTemplateKey = d.templateKey;
    r.attachmentPath = d.attachmentRef;
    // window() is the top-level window holding this tab, so the dialog belongs to it and not to
    // the tab.
    services_.get<MessageComposer>().showSendMessageDialog(window(), r);
}

}  // namespace dv
