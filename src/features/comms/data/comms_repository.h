#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/automation_rules_table.h"
#include "core/db/tables/message_outbox_table.h"
#include "core/db/tables/message_templates_table.h"
#include "core/db/tables/owners_table.h"
#include "core/domain/result.h"
#include "features/comms/data/draft_composer.h"
#include "features/comms/data/queue_draft.h"
#include "features/comms/data/queue_window.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class DbSession;

// What the message history shows; every part optional.
struct HistoryFilter {
    std::optional<QString> audience{};
    std::optional<QString> status{};
    std::optional<QString> text{};  // trimmed; matched with LIKE in the body and the recipient
    bool operator==(const HistoryFilter&) const = default;
};

// Outbox statuses.
namespace outbox_status {
inline const QString kDraft = QStringLiteral("draft");
inline const QString kSentManual = QStringLiteral("sent_manual");
inline const QString kCancelled = QStringLiteral("cancelled");
}  // namespace outbox_status

// The only reader and writer of message_templates, message_outbox and
// automation_rules. Each call is one job on the database worker; no cache
// but where the queue's groups stand (QueueAnchors).
// Nothing is ever sent from here: a draft becomes "sent_manual" only when the
// user confirms having sent it.
class CommsRepository {
public:
    explicit CommsRepository(AppDatabase& db) : db_(db), anchors_(std::make_shared<QueueAnchors>()) {}

    // Renders the template (the other language when the requested one is
    // missing or disabled) for the records and stores a draft. Ok without a
    // row when the dedup key is already taken; NotFoundFailure without a
    // template; ValidationFailure {"recipient": "msgNoRecipient"} without a
    // recipient.
    QFuture<Result<std::optional<MessageOutboxData>>> composeDraft(const QString& audience, const QString& locale,
                                                                   const ComposeRefs& refs, const QString& templateKey,
                                                                   const DraftOptions& options = {}) const;
    // The refs of a message about a tenant alone, made about their lease
    // (withTenantLease in variable_resolver.h); others as they are.
    QFuture<Result<ComposeRefs>> withTenantLease(const ComposeRefs& refs) const;
    // The variables and the recipient, for a preview.
    QFuture<Result<ResolvedContext>> resolveContext(const QString& audience, const QString& locale,
                                                    const ComposeRefs& refs) const;

    // -> "sent_manual" with the text finally sent (when given): a draft, or a
    // rule's draft set aside while the user had it open; the copies of its
    // rule and record still waiting are set aside, so nobody is reminded
    // twice. Sent, skipped or deleted: NotFoundFailure.
    QFuture<VoidResult> markSentManual(const QString& id, const std::optional<QString>& finalBody) const;
    // A draft, or a rule's draft set aside since it showed (a newer copy
    // drafted by a run), -> "cancelled": the copies of its rule and record
    // still waiting give way, as for a send. Sent, skipped or deleted:
    // NotFoundFailure.
    QFuture<VoidResult> cancelDraft(const QString& id) const;

    QFuture<Result<std::optional<MessageTemplate>>> getTemplate(const QString& templateKey, const QString& locale) const;
    // Live templates (enabled or not) by key, then language.
    std::unique_ptr<LiveQuery<std::vector<MessageTemplate>>> watchTemplates() const;
    // A new body: not blank, known variables only, balanced sections.
    QFuture<VoidResult> saveTemplate(const QString& body, const QString& id) const;
    // Brings back the shipped body of a system template.
    QFuture<VoidResult> restoreDefault(const QString& id) const;

    std::unique_ptr<LiveQuery<std::vector<AutomationRule>>> watchRules() const;
    // Switches a rule and/or sets its lead days ("[3,1]"); what is not given stays.
    QFuture<VoidResult> setRule(const QString& ruleKey, const std::optional<bool>& enabled,
                                const std::optional<QString>& leadDays) const;

    // The drafts of the rules waiting for review, by rule then age, and their
    // number: the rows the settling left waiting, as stored (queue_drafts.h),
    // each with its text of the moment. The whole list renders every draft: a
    // view reads by window (watchQueueWindow).
    std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> watchQueue() const;
    std::unique_ptr<LiveQuery<std::int64_t>> watchQueueCount() const;
    // What a view of the queue reads: the groups by rule key with their
    // counts (one walk), and the drafts of the
    // window it shows, each with its text of the moment.
    std::unique_ptr<LiveQuery<std::vector<QueueGroup>>> watchQueueGroups() const;
    std::unique_ptr<QueueWindowQuery> watchQueueWindow(QueueWindow window) const;
    // One draft of the queue with its text of the moment (and, for the user's
    // text, the current one when its figures changed: queue_drafts::current);
    // none when it is no longer waiting (sent, skipped, superseded or lapsed).
    QFuture<Result<std::optional<QueueDraft>>> queueDraftNow(const QString& id) const;
    // Keeps the text the user edited on a draft (or on one set aside while
    // open, as markSentManual takes), from then on shown as it is; the user's
    // copy comes first, so its rule and record are settled with it.
    // NotFoundFailure when it was sent, skipped or deleted.
    QFuture<VoidResult> saveDraftText(const QString& id, const QString& text) const;
    // Newest first, at most 500 rows.
    std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> watchHistory(const HistoryFilter& filter) const;

    // Inside another repository's transaction that may have changed whether a
    // record's occasion holds (a receipt recorded or voided, a lease
    // terminated, renewed or expired, an installment cancelled or prorated,
    // what was paid mended): its rules' drafts are settled
    // (queue_drafts::settleRecord), so the queue follows with that commit.
    // Throws as the job's SQL does.
    static void settleDraftsInTransaction(DbSession& s, const QString& entityTable, const QString& entityId);

    // The outside owner of the contract's units; none when they all belong to
    // the office's own default owner.
    QFuture<Result<std::optional<Owner>>> thirdPartyOwnerForContract(const QString& contractId) const;

    static constexpr int kHistoryLimit = 500;

private:
    AppDatabase& db_;
    // Where the queue's groups stand, found by their count for its windows.
    std::shared_ptr<QueueAnchors> anchors_;
};

}  // namespace dv
