#include "features/comms/data/queue_drafts.h"

#include "core/db/db_session.h"
#include "core/db/tables/app_database_tables.h"
#include "features/comms/data/draft_composer.h"
#include "features/comms/data/variable_resolver.h"
#include "features/comms/domain/draft_rules.h"
#include "features/contracts/data/installment_sql.h"

namespace dv::queue_drafts {

QString waitingSql() {
    // A rule's finding about the day holds only on the days its rule finds it:
    // "due today" is not true the next day, nor "overdue" after the clock went back.
    // A draft about anything else (a rule of another kind) waits as it is.
    return QStringLiteral("status = 'draft' AND rule_key IS NOT NULL AND deleted_at IS NULL AND CASE entity_table "
                          "WHEN 'installments' THEN EXISTS (SELECT 1 FROM installments i WHERE i.id = entity_id AND %1 "
                          "AND CASE rule_key WHEN '%3' THEN i.due_date > ?1 WHEN '%4' THEN i.due_date = ?1 "
                          "WHEN '%5' THEN i.due_date < ?1 ELSE 1 END) "
                          "WHEN 'contracts' THEN EXISTS (SELECT 1 FROM contracts c WHERE c.id = entity_id AND %2 "
                          "AND (rule_key <> '%6' OR c.end_date >= ?1)) "
                          "ELSE 1 END")
        .arg(owingInstallmentSql(QStringLiteral("i")), runningContractSql(QStringLiteral("c")), draft_rule::kRentUpcoming,
             draft_rule::kRentDueToday, draft_rule::kRentOverdue, draft_rule::kLeaseExpiring);
}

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

MessageOutboxData withCurrentText(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft) {
    if (editedByUser(draft)) return draft;
    const auto templ = draft_composer::findTemplate(s, t, draft.templateKey, draft.locale);
    if (!templ) return draft;
    draft.renderedBody = renderTemplate(templ->body, resolveVariables(s, t, RenderContext{templ->locale, refsFor(draft)}));
    draft.locale = templ->locale;
    return draft;
}

QueueDraft current(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft) {
    return QueueDraft{.draft = withCurrentText(s, t, std::move(draft))};
}

}  // namespace dv::queue_drafts
