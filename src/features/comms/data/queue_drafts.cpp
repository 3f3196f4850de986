#include "features/comms/data/queue_drafts.h"

#include "core/db/db_session.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "features/comms/data/draft_composer.h"
#include "features/comms/data/variable_resolver.h"
#include "features/comms/domain/draft_rules.h"
#include "features/contracts/data/installment_sql.h"

#include <algorithm>

namespace dv::queue_drafts {

namespace {

// The lead a reminder before a day was drafted with, the last piece of its
// key ("msg/<rule>/<record id>/<lead>").
QString leadOf(const QString& d) {
    return QStringLiteral("CAST(NULLIF(substr(%1.dedup_key, length(%1.rule_key) + length(%1.entity_id) + 7), '') AS INTEGER)").arg(d);
}

// Today (?1) within `lead` days before `column`; a draft whose key tells no
// lead (not the engine's) is not held to one.
QString withinLead(const QString& d, const QString& column) {
    return QStringLiteral("%1 <= COALESCE(date(?1, '+' || %2 || ' days'), '9999-12-31')").arg(column, leadOf(d));
}

}  // namespace

QString waitingRowSql(const QString& d) {
    return QStringLiteral("%1.status = 'draft' AND %1.rule_key IS NOT NULL AND %1.deleted_at IS NULL").arg(d);
}

QString occasionHoldsSql(const QString& d) {
    // A rule's finding about a day holds only on the days its rule finds it,
    // with the lead it was drafted with: "due today" is not true the next day,
    // nor "overdue" or "due in 3 days" after the clock went back. A draft about
    // anything else (a rule of another kind) holds as it is.
    return QStringLiteral("CASE %7.entity_table "
                          "WHEN 'installments' THEN EXISTS (SELECT 1 FROM %1 "
                          "AND CASE %7.rule_key WHEN '%3' THEN i.due_date > ?1 AND %8 WHEN '%4' THEN i.due_date = ?1 "
                          "WHEN '%5' THEN i.due_date < ?1 ELSE 1 END) "
                          "WHEN 'contracts' THEN EXISTS (SELECT 1 FROM %2 "
                          "AND (%7.rule_key <> '%6' OR (c.end_date >= ?1 AND %9))) "
                          "ELSE 1 END")
        .arg(owingInstallmentByIdSql(QStringLiteral("i"), d + QStringLiteral(".entity_id")),
             runningContractByIdSql(QStringLiteral("c"), d + QStringLiteral(".entity_id")), draft_rule::kRentUpcoming,
             draft_rule::kRentDueToday, draft_rule::kRentOverdue, draft_rule::kLeaseExpiring, d,
             withinLead(d, QStringLiteral("i.due_date")), withinLead(d, QStringLiteral("c.end_date")));
}

namespace {

// Sent and skipped are final; a draft and the two set-aside statuses are not.
QString openSql(const QString& d) {
    return QStringLiteral("%1.status IN ('draft', '%2', '%3')").arg(d, kSupersededStatus, kLapsedStatus);
}

// Of row `d`: the journal's seq of its last act, its making, the user's edit,
// the send or the skip (idx_perf_change_log_outbox holds those entries alone);
// none for a row written without its journal.
QString lastActSql(const QString& d) {
    return QStringLiteral("(SELECT max(j.seq) FROM change_log j INDEXED BY idx_perf_change_log_outbox WHERE j.entity_table = "
                          "'message_outbox' AND j.summary_key IN ('comm.drafted', 'comm.draft_edited', 'comm.sent_manual', "
                          "'comm.cancelled') AND j.entity_id = %1.id)")
        .arg(d);
}

// One copy of a rule and record as the settling reads it.
struct Copy {
    QString id, status;
    std::int64_t createdAt = 0, updatedAt = 0;
    std::optional<std::int64_t> act;  // the journal's seq of its last act
    bool holds = false;
    bool open() const { return status == QLatin1String("draft") || status == kSupersededStatus || status == kLapsedStatus; }
    bool edited() const { return open() && updatedAt != createdAt; }
    // Among open copies of one kind, the later change first, the id settling one instant.
    bool after(const Copy& o) const { return updatedAt != o.updatedAt ? updatedAt > o.updatedAt : id > o.id; }
};

// The copies that come first, gathered in one pass over those whose occasion
// holds: the last edited, the latest unedited, and the last answers (by the
// journal, and by the clock for rows written without it).
struct Leaders {
    const Copy* edited = nullptr;
    const Copy* plain = nullptr;
    std::optional<std::int64_t> answerAct, answerAtWithoutAct, answerAt;

    explicit Leaders(const std::vector<Copy>& copies) {
        const auto raise = [](std::optional<std::int64_t>& held, std::int64_t v) { held = std::max(held.value_or(v), v); };
        for (const Copy& c : copies) {
            if (!c.holds) continue;
            if (!c.open()) {
                if (c.act) raise(answerAct, *c.act);
                else raise(answerAtWithoutAct, c.updatedAt);
                raise(answerAt, c.updatedAt);
            } else if (c.edited()) {
                if (!edited || c.after(*edited)) edited = &c;
            } else if (!plain || c.after(*plain)) {
                plain = &c;
            }
        }
    }

    // An answer came after the copy's own last act.
    bool answered(const Copy& d) const {
        if (!d.act) return answerAt && *answerAt >= d.updatedAt;
        return (answerAct && *answerAct > *d.act) || (answerAtWithoutAct && *answerAtWithoutAct >= d.updatedAt);
    }
    // Another open copy, or an answer, comes before `d` (an open copy).
    bool outrank(const Copy& d) const {
        if (answered(d)) return true;
        if (edited && edited != &d && (!d.edited() || edited->after(d))) return true;
        return !d.edited() && plain && plain != &d && plain->after(d);
    }
};

}  // namespace

QHash<QString, QString> settle(DbSession& s, const QString& ruleKey, const QString& entityTable, const QString& entityId,
                               const QString& today) {
    // The record's own rows, every status (idx_perf_outbox_superseded), each
    // asked once whether its occasion holds and when it last acted.
    static const QString sql = QStringLiteral("SELECT d.id, d.status, d.created_at, d.updated_at, %1 AS holds, %2 AS act "
                                              "FROM message_outbox d INDEXED BY idx_perf_outbox_superseded WHERE d.rule_key = ?2 "
                                              "AND d.entity_table = ?3 AND d.entity_id = ?4 AND d.deleted_at IS NULL")
                                   .arg(occasionHoldsSql(QStringLiteral("d")), lastActSql(QStringLiteral("d")));
    const SqlRows rows = s.select(sql, {today, ruleKey, entityTable, entityId});
    std::vector<Copy> copies;
    copies.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SqlRow r = rows.row(i);
        copies.push_back({.id = readText(r.value(QStringLiteral("id"))).value_or(QString()),
                          .status = readText(r.value(QStringLiteral("status"))).value_or(QString()),
                          .createdAt = readInteger(r.value(QStringLiteral("created_at"))).value_or(0),
                          .updatedAt = readInteger(r.value(QStringLiteral("updated_at"))).value_or(0),
                          .act = readInteger(r.value(QStringLiteral("act"))),
                          .holds = readInteger(r.value(QStringLiteral("holds"))).value_or(0) != 0});
    }
    const Leaders leaders(copies);
    QHash<QString, QString> statuses;
    for (const Copy& c : copies) {
        statuses.insert(c.id, c.status);
        if (!c.open()) continue;
        QString wanted = c.status;
        if (c.holds && !leaders.outrank(c)) wanted = QStringLiteral("draft");
        // A copy set aside stays as it was set aside until it is picked; a draft
        // gives way to the copy that comes first, or off its day lapses.
        else if (c.status == QLatin1String("draft"))
            wanted = c.holds ? kSupersededStatus : kLapsedStatus;
        if (wanted == c.status) continue;
        // updated_at stays: it tells the user's text from the template's.
        s.execute(QStringLiteral("UPDATE message_outbox SET status = ?1 WHERE id = ?2"), {wanted, c.id});
        const QString summary = wanted == QLatin1String("draft") ? QStringLiteral("comm.waiting_again")
                                                                 : QStringLiteral("comm.") + wanted;  // comm.superseded, comm.lapsed
        s.journal(c.id, QStringLiteral("message_outbox"), QStringLiteral("U"), std::nullopt, summary);
        statuses.insert(c.id, wanted);
    }
    return statuses;
}

void settleRecord(DbSession& s, const QString& entityTable, const QString& entityId, const QString& today) {
    const QStringList rules = entityTable == QLatin1String("installments")
                                  ? QStringList{draft_rule::kRentUpcoming, draft_rule::kRentDueToday, draft_rule::kRentOverdue}
                              : entityTable == QLatin1String("contracts") ? QStringList{draft_rule::kLeaseExpiring}
                                                                          : QStringList{};
    for (const QString& rule : rules) settle(s, rule, entityTable, entityId, today);
}

QString waitingSql(const QString& outbox) { return waitingRowSql(outbox); }

QSet<QString> waitingTables() {
    return {QStringLiteral("message_outbox"), QStringLiteral("installments"), QStringLiteral("contracts")};
}

QSet<QString> currentTextTables() {
    return waitingTables() + variableSourceTables() + QSet<QString>{QStringLiteral("message_templates")};
}

ComposeRefs refsFor(const MessageOutboxData& d) {
    ComposeRefs r;
    r.entityTable = d.entityTable;
    r.entityId = d.entityId;
    if (d.audience == audience::kTenant) r.tenantId = d.audienceId;
    if (d.audience == audience::kOwner) r.ownerId = d.audienceId;
    if (d.entityTable == QLatin1String("installments")) r.installmentId = d.entityId;
    else if (d.entityTable == QLatin1String("contracts")) r.contractId = d.entityId;
    else if (d.entityTable == QLatin1String("maintenance_tickets")) r.ticketId = d.entityId;
    return r;
}

bool editedByUser(const MessageOutboxData& d) { return d.updatedAt != d.createdAt; }

namespace {

// The draft's template rendered from the records now, in its language (the
// other one when that template is missing or disabled); none without either.
std::optional<MessageOutboxData> renderedNow(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft) {
    const auto templ = draft_composer::findTemplate(s, t, draft.templateKey, draft.locale);
    if (!templ) return std::nullopt;
    draft.renderedBody = renderTemplate(templ->body, resolveVariables(s, t, RenderContext{templ->locale, refsFor(draft)}));
    draft.locale = templ->locale;
    return draft;
}

std::int64_t integer(const SqlRow& row, const char* label) {
    return readInteger(row.value(QLatin1String(label))).value_or(0);
}

// What the records a draft quotes say now that they did not when the user
// kept its text at `editedAt`.
struct SinceEdit {
    bool changed = false;
    std::optional<Money> owedNow{};
};

// The installment: receipts allocated to it after the edit, less those counted
// then and voided since, change what is owed; its row changed other than by a
// receipt or a void (an amount prorated at a termination) changes its figures.
// Allocations are never rewritten but voided, so they tell what was paid at any
// moment; both arms read an index of their own.
SinceEdit installmentSince(DbSession& s, const QString& id, std::int64_t editedAt) {
    const SqlRows row = s.select(QStringLiteral("SELECT base_amount_minor + vat_amount_minor - paid_amount_minor AS owed, updated_at "
                                                "FROM installments WHERE id = ?1"),
                                 {id});
    if (row.empty()) return {};
    const std::int64_t owed = integer(row.row(0), "owed");
    const std::int64_t updatedAt = integer(row.row(0), "updated_at");
    const SqlRows allocations = s.select(
        QStringLiteral("SELECT created_at, deleted_at, amount_minor FROM payment_allocations WHERE installment_id = ?1 "
                       "AND deleted_at IS NULL UNION ALL SELECT created_at, deleted_at, amount_minor FROM payment_allocations "
                       "WHERE installment_id = ?1 AND deleted_at IS NOT NULL"),
        {id});
    std::int64_t paidSince = 0;
    bool rowChangedByReceipt = false;
    for (std::size_t i = 0; i < allocations.size(); ++i) {
        const SqlRow a = allocations.row(i);
        const std::int64_t created = integer(a, "created_at");
        const std::optional<std::int64_t> voided = readInteger(a.value(QStringLiteral("deleted_at")));
        const bool countedThen = created <= editedAt && (!voided || *voided > editedAt);
        const bool countedNow = !voided;
        if (countedNow != countedThen) paidSince += countedNow ? integer(a, "amount_minor") : -integer(a, "amount_minor");
        if (created == updatedAt || voided == updatedAt) rowChangedByReceipt = true;
    }
    if (paidSince != 0) return {.changed = true, .owedNow = Money(owed)};
    return {.changed = updatedAt > editedAt && !rowChangedByReceipt};
}

SinceEdit contractSince(DbSession& s, const QString& id, std::int64_t editedAt) {
    const SqlRows row = s.select(QStringLiteral("SELECT updated_at FROM contracts WHERE id = ?1"), {id});
    return {.changed = !row.empty() && integer(row.row(0), "updated_at") > editedAt};
}

}  // namespace

MessageOutboxData withCurrentText(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft) {
    if (editedByUser(draft)) return draft;
    if (auto now = renderedNow(s, t, draft)) return std::move(*now);
    return draft;
}

QueueDraft current(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft) {
    if (!editedByUser(draft)) return QueueDraft{.draft = withCurrentText(s, t, std::move(draft))};
    // The user's text stays; the current one is only offered beside it.
    SinceEdit since;
    if (draft.entityTable == QLatin1String("installments")) since = installmentSince(s, draft.entityId, draft.updatedAt);
    else if (draft.entityTable == QLatin1String("contracts")) since = contractSince(s, draft.entityId, draft.updatedAt);
    if (!since.changed) return QueueDraft{.draft = std::move(draft)};
    const auto now = renderedNow(s, t, draft);
    if (!now || now->renderedBody == draft.renderedBody) return QueueDraft{.draft = std::move(draft)};
    return QueueDraft{.draft = std::move(draft), .currentText = now->renderedBody, .owedNow = since.owedNow};
}

}  // namespace dv::queue_drafts
