/*
 * Runs the work on templates, outbox rows and automation rules as database jobs and hands the
 * results back as futures or live queries. The outbox writes share one path: read or update the
 * row while it may still change, return NotFoundFailure when none matches, write the journal, then
 * settle the other copies of its rule and record, all in one transaction. The queue readers share
 * one condition for what is waiting, so list, count, groups and single draft agree on it. The walk
 * that counts the groups also fills the shared anchors which the window queries are given.
 */
#include "features/comms/data/comms_repository.h"

#include "core/db/app_database.h"
#include "core/db/mapped_rows.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/seed/message_template_seeds.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/data/variable_resolver.h"
#include "features/comms/domain/template_language.h"
#include "features/comms/domain/template_variables.h"

#include <algorithm>
#include <map>

namespace dv {
namespace {

const QString kOutbox = QStringLiteral("message_outbox");
const QString kTemplates = QStringLiteral("message_templates");
const QString kRules = QStringLiteral("automation_rules");
// The journal's mark for a changed row; draft_composer writes "I" for an inserted one.
const QString kUpdate = QStringLiteral("U");

// Wraps a result known without the database in a finished future, so saveTemplate can refuse a
// body before starting a job.
template <typename T>
QFuture<Result<T>> ready(Result<T> r) {
    return QtFuture::makeReadyFuture(std::move(r));
}

// The stored waiting rows alone: the settling of every write decided them.
SelectQuery<MessageOutboxTable> queueQuery(const MessageOutboxTable& t) {
    // Callers may narrow this further, as queueDraftNow does with an id. Rule before age is also
    // the order in which watchQueueGroups walks the rows; the two must stay alike for groups and
    // drafts to line up.
    auto q = select(t).where(queue_drafts::waitingSql());
    q.orderBy(QStringLiteral("rule_key ASC")).orderBy(QStringLiteral("created_at ASC"));
    return q;
}

}  // namespace

// A plain run is enough although this writes: compose opens its own transaction around the insert,
// the journal entry and the settling.
QFuture<Result<std::optional<MessageOutboxData>>> CommsRepository::composeDraft(const QString& audience,
                                                                                const QString& locale,
                                                                                const ComposeRefs& refs,
                                                                                const QString& templateKey,
                                                                                const DraftOptions& options) const {
    // Held as a pointer because [=] would copy the tables object itself if this were a reference.
    // The other parameters are references too, and are copied into the job on purpose, as it may
    // run after the caller's values are gone.
    const AppDatabaseTables* t = &db_.tables();
    return db_.run<std::optional<MessageOutboxData>>([=](DbSession& s) {
        return draft_composer::compose(s, *t, audience, locale, refs, templateKey, options);
    });
}

QFuture<Result<ResolvedContext>> CommsRepository::resolveContext(const QString& audience, const QString& locale,
                                                                  const ComposeRefs& refs) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.run<ResolvedContext>([=](DbSession& s) -> Result<ResolvedContext> {
        return draft_composer::resolveContext(s, *t, audience, locale, refs);
    });
}

QFuture<Result<ComposeRefs>> CommsRepository::withTenantLease(const ComposeRefs& refs) const {
    // The date is taken when the call is made, not when the job runs. The dv:: is needed because
    // this member hides the free function of the same name.
    return db_.run<ComposeRefs>(
        [refs, today = db_.dates().todayIso()](DbSession& s) -> Result<ComposeRefs> { return dv::withTenantLease(s, refs, today); });
}

namespace {

// A row the user may still send or skip: a draft, or a rule's draft the
// engine set aside while it was open or shown (a newer copy drafted, its day
// gone by). Sent, skipped and deleted rows are final.
QString sendableRowSql() {
    // Only the two statuses are put in as text; the id stays bound as ?1. A message without a
    // rule_key qualifies as a draft alone, since the set-aside statuses count only for a rule's
    // rows.
    return QStringLiteral("id = ?1 AND deleted_at IS NULL AND (status = 'draft' OR (rule_key IS NOT NULL AND status IN ('%1', '%2')))")
        .arg(queue_drafts::kSupersededStatus, queue_drafts::kLapsedStatus);
}

// Sent, skipped or given the user's text, a rule's draft changes what comes
// first for its rule and record: the other copies are settled against it.
void settleCopiesOf(DbSession& s, const MessageOutboxTable& t, const QString& id) {
    // Call this after the update and in the same transaction: the row is read again here, and the
    // update has just proved that it exists. A message without a rule has no copies, so nothing is
    // settled for it.
    const auto row = s.getSingle(select(t).where(QStringLiteral("id = ?1"), {id}));
    if (row.ruleKey) queue_drafts::settle(s, *row.ruleKey, row.entityTable, row.entityId, formatIsoDate(s.clock().today()));
}

}  // namespace

QFuture<VoidResult> CommsRepository::markSentManual(const QString& id, const std::optional<QString>& finalBody) const {
    const MessageOutboxTable* t = &db_.tables().messageOutbox();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // Read once, so updated_at and sent_at hold the same moment.
        const std::int64_t now = s.clock().nowMs();
        MessageOutboxCompanion change{.updatedAt = now, .status = outbox_status::kSentManual, .sentAt = now};
        // Without a final text the stored body stays as it is; an empty string, being a given
        // value, would replace it.
        if (finalBody) change.renderedBody = *finalBody;
        // The condition is part of the update, so a repeated call does no harm: the first turns
        // "draft" into "sent_manual", the second changes 0 rows and leaves here, before the
        // journal and the settling.
        if (s.update(*t, change, sendableRowSql(), {id}) == 0) return NotFoundFailure{kOutbox, id};
        s.journal(id, kOutbox, kUpdate, std::nullopt, QStringLiteral("comm.sent_manual"));
        settleCopiesOf(s, *t, id);
        return Unit{};
    });
}

// Works like markSentManual but leaves sent_at and the text alone, so the history still shows what
// was skipped.
QFuture<VoidResult> CommsRepository::cancelDraft(const QString& id) const {
    const MessageOutboxTable* t = &db_.tables().messageOutbox();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // As with a send: a rule's copy set aside since the queue showed it
        // (an engine run drafted a newer one) is still skipped, and its
        // settling then answers the copy that replaced it. Sent and skipped
        // rows stay as they are.
        if (s.update(*t, MessageOutboxCompanion{.updatedAt = s.clock().nowMs(), .status = outbox_status::kCancelled},
                     sendableRowSql(), {id}) == 0)
            return NotFoundFailure{kOutbox, id};
        s.journal(id, kOutbox, kUpdate, std::nullopt, QStringLiteral("comm.cancelled"));
        settleCopiesOf(s, *t, id);
        return Unit{};
    });
}

// Uses the same lookup as composing, so the template returned may be in another language than the
// one asked for, and a disabled one is not returned.
QFuture<Result<std::optional<MessageTemplate>>> CommsRepository::getTemplate(const QString& templateKey,
                                                                             const QString& locale) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.run<std::optional<MessageTemplate>>([=](DbSession& s) -> Result<std::optional<MessageTemplate>> {
        return draft_composer::findTemplate(s, *t, templateKey, locale);
    });
}

std::unique_ptr<LiveQuery<std::vector<MessageTemplate>>> CommsRepository::watchTemplates() const {
    auto q = select(db_.tables().messageTemplates()).where(QStringLiteral("deleted_at IS NULL"));
    q.orderBy(QStringLiteral("template_key ASC")).orderBy(QStringLiteral("locale ASC"));
    return db_.watch(q);
}

QFuture<VoidResult> CommsRepository::saveTemplate(const QString& body, const QString& id) const {
    // Trimming serves this test only: a body of three spaces is refused, while the spaces around a
    // real text are kept when it is stored.
    if (body.trimmed().isEmpty()) return ready<Unit>(ValidationFailure::of(QStringLiteral("body"), QStringLiteral("requiredField")));
    // An unknown variable and an unbalanced section are both reported on the body field under the
    // same message key.
    if (!lintTemplate(body, allTemplateVariables()).isEmpty() || hasUnbalancedSections(body))
        return ready<Unit>(ValidationFailure::of(QStringLiteral("body"), QStringLiteral("msgUnknownVariables")));
    const MessageTemplatesTable* t = &db_.tables().messageTemplates();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // The body exactly as typed; is_system stays, so an edited system template can still be restored.
        if (s.update(*t, MessageTemplatesCompanion{.updatedAt = s.clock().nowMs(), .body = body}, QStringLiteral("id = ?1"),
                     {id}) == 0)
            return NotFoundFailure{kTemplates, id};
        s.journal(id, kTemplates, kUpdate, std::nullopt, QStringLiteral("comm.template_edited"));
        return Unit{};
    });
}

QFuture<VoidResult> CommsRepository::restoreDefault(const QString& id) const {
    const MessageTemplatesTable* t = &db_.tables().messageTemplates();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        const auto row = s.getSingleOrNull(select(*t).where(QStringLiteral("id = ?1"), {id}));
        // The row has to be read first, as its key and language pick the seed. A missing row, a
        // template that is not a system one and a pair without a seed all end as a null seed, and
        // so as the same NotFoundFailure.
        const MessageTemplateSeed* seed =
            row && row->isSystem ? findMessageTemplateSeed(row->templateKey, row->locale) : nullptr;
        if (!seed) return NotFoundFailure{kTemplates, id};
        // The number of changed rows needs no check, as the row was found in this same
        // transaction. Only the body goes back; whether the template is enabled stays as the user
        // set it.
        s.update(*t, MessageTemplatesCompanion{.updatedAt = s.clock().nowMs(), .body = seed->body}, QStringLiteral("id = ?1"),
                 {id});
        s.journal(id, kTemplates, kUpdate, std::nullopt, QStringLiteral("comm.template_restored"));
        return Unit{};
    });
}

std::unique_ptr<LiveQuery<std::vector<AutomationRule>>> CommsRepository::watchRules() const {
    auto q = select(db_.tables().automationRules()).where(QStringLiteral("deleted_at IS NULL"));
    q.orderBy(QStringLiteral("rule_key ASC"));
    return db_.watch(q);
}

QFuture<VoidResult> CommsRepository::setRule(const QString& ruleKey, const std::optional<bool>& enabled,
                                             const std::optional<QString>& leadDays) const {
    const AutomationRulesTable* t = &db_.tables().automationRules();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // A field not set here is left out of the change, which is how an absent argument keeps
        // its stored value. With neither argument given, updated_at still moves and the journal
        // still gets its entry.
        AutomationRulesCompanion change{.updatedAt = s.clock().nowMs()};
        if (enabled) change.enabled = *enabled;
        if (leadDays) change.leadDays = *leadDays;
        // Rules are addressed by their key, so the journal entry below carries the key where the
        // other writes carry a row id.
        if (s.update(*t, change, QStringLiteral("rule_key = ?1"), {ruleKey}) == 0) return NotFoundFailure{kRules, ruleKey};
        s.journal(ruleKey, kRules, kUpdate, std::nullopt, QStringLiteral("comm.rule_changed"));
        return Unit{};
    });
}

std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> CommsRepository::watchQueue() const {
    using Drafts = std::vector<MessageOutboxData>;
    const AppDatabaseTables* t = &db_.tables();
    // Made again after a payment, a void or an edit of the records the texts
    // quote, and on a new date.
    return db_.watchDated<Drafts>(queue_drafts::currentTextTables(), [t](QDate) {
        return [t, q = queueQuery(t->messageOutbox())](DbSession& s) -> Result<Drafts> {
            Drafts drafts = s.get(q);
            // Each row is moved out and put back in its own place, so the order and number of
            // drafts stay as the query gave them; only what withCurrentText changes differs from
            // the stored row.
            for (MessageOutboxData& d : drafts) d = queue_drafts::withCurrentText(s, *t, std::move(d));
            return drafts;
        };
    });
}

std::unique_ptr<LiveQuery<std::int64_t>> CommsRepository::watchQueueCount() const {
    const MessageOutboxTable* t = &db_.tables().messageOutbox();
    // A count renders no text, so it watches just the tables that decide what is waiting, not the
    // records the texts quote.
    return db_.watch<std::int64_t>(queue_drafts::waitingTables(),
                                   [q = queueQuery(*t)](DbSession& s) -> Result<std::int64_t> { return s.count(q); });
}

std::unique_ptr<LiveQuery<std::vector<QueueGroup>>> CommsRepository::watchQueueGroups() const {
    using Groups = std::vector<QueueGroup>;
    // One walk of the stored waiting drafts in their index's order (rule, then age):
    // each group's count, and every kEvery-th draft's key for the windows deep
    // in a group. Counted here rather than by window functions, which cost the
    // walk twice over.
    const QString sql = QStringLiteral("SELECT rule_key, created_at, id FROM message_outbox WHERE %1 ORDER BY rule_key, created_at, id")
                            .arg(queue_drafts::waitingSql());
    // The job holds its own share of the anchors, so they stay alive for it even if the repository
    // is gone.
    return db_.watch<Groups>(queue_drafts::waitingTables(), [sql, anchors = anchors_](DbSession& s) -> Result<Groups> {
        // SQLite's count of rows changed on this connection since it was opened. Read before the
        // walk and stored with the anchors, it ties them to the state they were read from.
        const std::int64_t writes = intCell(s.select(QStringLiteral("SELECT total_changes() AS n")).row(0), QStringLiteral("n"));
        const SqlRows rows = s.select(sql);
        Groups groups;
        std::map<QString, std::vector<QueueAnchors::Key>> keys;
        // Points into the map at the list of the group being walked. A std::map keeps its elements
        // in place when others are added, so the pointer holds; a container that moves them would
        // break this.
        std::vector<QueueAnchors::Key>* groupKeys = nullptr;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            // The rows come sorted by rule, so a changed key means a new group. The empty test
            // must come first, as back() needs an element.
            if (groups.empty() || groups.back().ruleKey != textCell(r, QStringLiteral("rule_key"))) {
                groups.push_back({.ruleKey = textCell(r, QStringLiteral("rule_key")), .count = 0});
                groupKeys = &keys[groups.back().ruleKey];
            }
            // The count is tested before it is raised, so the first draft of a group gets a key.
            // Were kEvery 100, a group of 250 would keep the keys of its drafts 0, 100 and 200 and
            // end with a count of 250.
            if (groups.back().count++ % QueueAnchors::kEvery == 0)
                groupKeys->push_back({.createdAt = intCell(r, QStringLiteral("created_at")), .id = textCell(r, QStringLiteral("id"))});
        }
        // Stored before the groups are returned, so the anchors for these counts are in place by
        // the time a view receives them.
        anchors->store(writes, std::move(keys));
        return groups;
    });
}

std::unique_ptr<QueueWindowQuery> CommsRepository::watchQueueWindow(QueueWindow window) const {
    // The same anchors that watchQueueGroups fills, shared rather than copied, so a later walk's
    // keys reach windows already open.
    return std::make_unique<QueueWindowQuery>(db_, std::move(window), anchors_);
}

QFuture<Result<std::optional<QueueDraft>>> CommsRepository::queueDraftNow(const QString& id) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.run<std::optional<QueueDraft>>([t, id](DbSession& s) -> Result<std::optional<QueueDraft>> {
        // The id narrows the waiting condition instead of replacing it, so a draft sent or set
        // aside meanwhile gives an empty result, which is a success and not a failure.
        auto draft = s.getSingleOrNull(queueQuery(t->messageOutbox()).where(QStringLiteral("id = ?1"), {id}));
        if (!draft) return std::optional<QueueDraft>();
        return std::optional(queue_drafts::current(s, *t, std::move(*draft)));
    });
}

QFuture<VoidResult> CommsRepository::saveDraftText(const QString& id, const QString& text) const {
    const MessageOutboxTable* t = &db_.tables().messageOutbox();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // Read before writing, unlike a send, because the new updated_at depends on the row's
        // created_at.
        const auto draft = s.getSingleOrNull(select(*t).where(sendableRowSql(), {id}));
        if (!draft) return NotFoundFailure{kOutbox, id};
        // Off its created_at even under a clock that stands still: that is what marks the text the user's.
        const std::int64_t at = std::max<std::int64_t>(s.clock().nowMs(), draft->createdAt + 1);
        // The id alone is enough here, as the row's state was checked above in the same
        // transaction. The status is not touched: the settling below decides it.
        s.update(*t, MessageOutboxCompanion{.updatedAt = at, .renderedBody = text}, QStringLiteral("id = ?1"), {id});
        s.journal(id, kOutbox, kUpdate, std::nullopt, QStringLiteral("comm.draft_edited"));
        // The user's copy now comes first: one set aside while open waits again with this commit.
        settleCopiesOf(s, *t, id);
        return Unit{};
    });
}

// Shows the stored text, without the refresh the queue gives its drafts. With no status chosen,
// waiting and set-aside drafts are listed beside the sent and skipped ones.
std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> CommsRepository::watchHistory(const HistoryFilter& filter) const {
    auto q = select(db_.tables().messageOutbox()).where(QStringLiteral("deleted_at IS NULL"));
    // Each where call numbers its own parameters from ?1, and the conditions add up.
    if (filter.status) q.where(QStringLiteral("status = ?1"), {*filter.status});
    if (filter.audience) q.where(QStringLiteral("audience = ?1"), {*filter.audience});
    // A search of blanks alone counts as no search; " ali " is matched as "%ali%".
    const QString text = filter.text.value_or(QString()).trimmed();
    // "%" and "_" typed by the user act as wildcards, as LIKE has them.
    if (!text.isEmpty())
        q.where(QStringLiteral("(rendered_body LIKE ?1 OR recipient_snapshot LIKE ?1)"),
                {QStringLiteral("%") + text + QStringLiteral("%")});
    q.orderBy(QStringLiteral("created_at DESC")).limit(kHistoryLimit);
    return db_.watch(q);
}

// Works in the caller's session and opens no job of its own, so the settling is committed or
// rolled back together with the caller's change.
void CommsRepository::settleDraftsInTransaction(DbSession& s, const QString& entityTable, const QString& entityId) {
    queue_drafts::settleRecord(s, entityTable, entityId, formatIsoDate(s.clock().today()));
}

QFuture<Result<std::optional<Owner>>> CommsRepository::thirdPartyOwnerForContract(const QString& contractId) const {
    const OwnersTable* owners = &db_.tables().owners();
    return db_.run<std::optional<Owner>>([=](DbSession& s) -> Result<std::optional<Owner>> {
        // Goes from the contract's live units through their nodes and properties to the owners,
        // leaving out the default one. One match is enough, hence LIMIT 1.
        const SqlRows rows = s.select(
            QStringLiteral("SELECT o.id FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id "
                           "JOIN properties p ON p.id = n.property_id JOIN owners o ON o.id = p.owner_id "
                           "WHERE cu.contract_id = ?1 AND cu.deleted_at IS NULL AND o.deleted_at IS NULL "
                           "AND o.is_default = 0 LIMIT 1"),
            {contractId});
        if (rows.empty()) return std::optional<Owner>();
        // The join yields just the id; the full row is then loaded through the table's own select.
        return s.getSingleOrNull(select(*owners).where(QStringLiteral("id = ?1"), {rows.at(0, 0)}));
    });
}

}  // namespace dv
