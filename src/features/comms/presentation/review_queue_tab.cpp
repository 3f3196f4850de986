#include "features/comms/presentation/review_queue_tab.h"

#include "core/domain/failure_text.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/application/message_composer.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/domain/message_labels.h"
#include "features/comms/domain/recipient_snapshot.h"
#include "features/comms/domain/whatsapp_links.h"
#include "features/comms/presentation/comms_widgets.h"
#include "features/seam/feature_services.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_pill.h"
#include "ui/components/elided_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

ReviewQueueTab::ReviewQueueTab(FeatureServices& services, QWidget* parent)
    : QWidget(parent), services_(services), queue_(services.get<CommsServices>().repository.watchQueue()) {
    setObjectName(QStringLiteral("reviewQueueTab"));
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
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget;
    groups_ = new QVBoxLayout(list_);
    groups_->setContentsMargins(0, 0, 0, 0);
    groups_->setSpacing(12);
    scroll->setWidget(list_);
    stack_->addWidget(empty);
    stack_->addWidget(error_);
    stack_->addWidget(scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    connect(queue_.get(), &LiveQueryBase::changed, this, &ReviewQueueTab::rebuild);
    rebuild();  // the first run may have ended before the connection
}

int ReviewQueueTab::groupCount() const { return stack_->currentIndex() == 2 ? groups_->count() - 1 : 0; }

void ReviewQueueTab::rebuild() {
    if (queue_->state() == LiveQueryBase::State::Error) {
        error_->setText(failureText(queue_->failure()));
        stack_->setCurrentIndex(1);
        shown_.reset();
        return;
    }
    // The queue runs again on every commit to the many tables it reads.
    if (queue_->state() != LiveQueryBase::State::Data) shown_.reset();
    else if (shown_ && queue_->value() == shown_) return;
    else shown_ = queue_->value();
    while (QLayoutItem* item = groups_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!queue_->value() || queue_->value()->empty()) {
        stack_->setCurrentIndex(0);
        return;
    }
    // Groups in the order their first draft arrives; the list is ordered by rule key.
    std::vector<std::pair<QString, std::vector<MessageOutboxData>>> groups;
    for (const MessageOutboxData& d : *queue_->value()) {
        const QString key = d.ruleKey.value_or(QString());
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (it == groups.end()) groups.push_back({key, {d}});
        else it->second.push_back(d);
    }
    for (const auto& [key, drafts] : groups) groups_->addWidget(groupCard(key, drafts));
    groups_->addStretch();
    stack_->setCurrentIndex(2);
}

QWidget* ReviewQueueTab::groupCard(const QString& ruleKey, const std::vector<MessageOutboxData>& drafts) {
    auto* card = new QFrame;
    card->setProperty("dvCard", true);
    card->setObjectName(QStringLiteral("queueGroup"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 12, 8);
    auto* header = new QToolButton;
    header->setObjectName(QStringLiteral("queueGroupHeader"));
    header->setCheckable(true);
    header->setAutoRaise(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setText(ruleLabel(CurrentLanguage::catalogue(), ruleKey));
    header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; font-weight: 600; padding: 2px; }"));
    auto* count = new QLabel(CurrentLanguage::catalogue().msgQueueCount(qint64(drafts.size())));
    count->setObjectName(QStringLiteral("queueGroupCount"));
    count->setProperty("dvTone", QStringLiteral("subtle"));
    auto* headRow = new QHBoxLayout;
    headRow->addWidget(header);
    headRow->addWidget(count);
    headRow->addStretch();
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const MessageOutboxData& d : drafts) rows->addWidget(row(d));
    col->addLayout(headRow);
    col->addWidget(content);
    // An icon, not the button's arrow: the style draws that arrow unmirrored, over a right-to-left text.
    const auto showOpen = [header, content](bool open) {
        content->setVisible(open);
        header->setIcon(dvIcon(open ? DvIcon::ExpandMore : DvIcon::ChevronForward, DvTheme::tokens().textMuted, 16));
    };
    // A group the user closed stays closed when the queue changes and the cards are made again.
    const bool open = !closedGroups_.contains(ruleKey);
    header->setChecked(open);
    showOpen(open);
    connect(header, &QToolButton::toggled, content, [this, ruleKey, showOpen](bool on) {
        if (on) closedGroups_.remove(ruleKey);
        else closedGroups_.insert(ruleKey);
        showOpen(on);
    });
    return card;
}

QWidget* ReviewQueueTab::row(const MessageOutboxData& d) {
    const auto& t = DvTheme::tokens();
    const RecipientSnapshot recipient = RecipientSnapshot::fromJson(d.recipientSnapshot);
    const bool usable = recipient.hasPhone() && waDigits(*recipient.phoneE164).has_value();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("queueRow"));
    w->setProperty("draftId", d.id);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 6, 4, 6);
    auto* icon = new QLabel;
    icon->setPixmap(dvIconPixmap(DvIcon::Messages, t.textMuted, 20, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    // Names and bodies take the width the window gives them and elide there.
    auto* name = new ElidedLabel(recipient.name, 14, &AppColorTokens::textPrimary);
    name->setObjectName(QStringLiteral("queueName"));
    titleRow->addWidget(name);
    if (!usable) {
        auto* pill = new DvPill(bi(QStringLiteral("بلا رقم"), QStringLiteral("No number")), DvPillTone::warn);
        pill->setObjectName(QStringLiteral("noNumberPill"));
        titleRow->addWidget(pill);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    auto* body = new ElidedLabel(oneLine(d.renderedBody, QStringLiteral(" · ")), 14, &AppColorTokens::textSubtle);
    body->setObjectName(QStringLiteral("queueBody"));
    texts->addWidget(body);
    row->addLayout(texts, 1);
    if (!usable) {
        auto* info = new QLabel;
        info->setPixmap(dvIconPixmap(DvIcon::Error, t.warning, 18, devicePixelRatioF()));
        info->setToolTip(bi(QStringLiteral("لا يوجد رقم واتساب — أضف رقماً لجهة الاتصال أولاً"),
                            QStringLiteral("No WhatsApp number — add a phone to this contact first")));
        row->addWidget(info);
    }
    auto* skip = new QPushButton(bi(QStringLiteral("تخطّي"), QStringLiteral("Skip")));
    skip->setObjectName(QStringLiteral("skip"));
    skip->setProperty("dvButton", QStringLiteral("text"));
    auto* send = new QPushButton(bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp")));
    send->setObjectName(QStringLiteral("send"));
    send->setIcon(dvIcon(DvIcon::Messages, t.primary, 16));
    send->setEnabled(usable);
    row->addWidget(skip);
    row->addWidget(send);
    const QString id = d.id;
    connect(skip, &QPushButton::clicked, this, [this, id] {
        // The live list shows the row's true state; a failure needs no text.
        services_.get<CommsServices>().repository.cancelDraft(id);
    });
    connect(send, &QPushButton::clicked, this, [this, d] {
        SendMessageRequest r;
        r.audience = d.audience;
        r.refs = queue_drafts::refsFor(d);
        // No body: the dialog reads the draft's text of the moment as it opens.
        r.existingDraftId = d.id;
        r.existingTemplateKey = d.templateKey;
        r.attachmentPath = d.attachmentRef;
        services_.get<MessageComposer>().showSendMessageDialog(window(), r);
    });
    return w;
}

}  // namespace dv
