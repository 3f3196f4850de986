/*
 * Turns a template and the records it is about into a stored draft. The template is found first,
 * because its language decides how the variables are formatted; the variables come next, because a
 * tenant's name is taken from them for the recipient. Only when both template and recipient exist
 * is a row inserted, journaled and, for a rule's draft with other copies, settled in one
 * transaction. The functions work on the session they are given, so a caller can run many of them
 * in one job.
 */
#include "features/comms/data/draft_composer.h"

#include "core/db/db_session.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/tenant_phones_table.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/data/variable_resolver.h"

namespace dv::draft_composer {
namespace {

// Field and message key of the ValidationFailure that compose returns when no recipient was found.
const QString kNoRecipientField = QStringLiteral("recipient");
const QString kNoRecipientKey = QStringLiteral("msgNoRecipient");

// The tenant's WhatsApp number, else its primary number, else its first one.
std::optional<QString> tenantPhone(DbSession& s, const AppDatabaseTables& t, const QString& tenantId) {
    const auto phones =
        s.get(select(t.tenantPhones()).where(QStringLiteral("tenant_id = ?1 AND deleted_at IS NULL"), {tenantId}));
    if (phones.empty()) return std::nullopt;
    // Separate passes make the label win over the order of the rows: with a primary home number
    // listed before a WhatsApp one, the WhatsApp number is returned.
    for (const TenantPhone& p : phones)
        if (p.label == QLatin1String("whatsapp")) return p.numberE164;
    for (const TenantPhone& p : phones)
        if (p.isPrimary) return p.numberE164;
    return phones.front().numberE164;
}

// `refs` widened: the tenant is the given one or the contract's primary tenant.
std::optional<RecipientSnapshot> recipientOf(DbSession& s, const AppDatabaseTables& t, const QString& audience,
                                             const ComposeRefs& refs, const TemplateVars& vars) {
    // The parameter does not hide the namespace of the same name, as a lookup before :: passes
    // over variables.
    if (audience == audience::kTenant) {
        if (!refs.tenantId) return std::nullopt;
        // A tenant without a phone is still a recipient, only without a number, so the message can
        // be drafted all the same.
        return RecipientSnapshot{vars.value(QStringLiteral("tenantName")), tenantPhone(s, t, *refs.tenantId)};
    }
    if (audience == audience::kOwner) {
        if (!refs.ownerId) return std::nullopt;
        const auto owner = s.getSingleOrNull(select(t.owners()).where(QStringLiteral("id = ?1"), {*refs.ownerId}));
        if (!owner) return std::nullopt;
        return RecipientSnapshot{owner->name, owner->phone};
    }
    if (audience == audience::kContractor) {
        // Either a name or a phone is enough. A missing name becomes an empty string, while a
        // missing phone stays absent.
        if (!refs.contractorName && !refs.contractorPhone) return std::nullopt;
        return RecipientSnapshot{refs.contractorName.value_or(QString()), refs.contractorPhone};
    }
    // An audience other than these three has no recipient, so compose refuses it.
    return std::nullopt;
}

}  // namespace

std::optional<MessageTemplate> findTemplate(DbSession& s, const AppDatabaseTables& t, const QString& templateKey,
                                            const QString& locale) {
    // Applied to both lookups, so a disabled template counts as missing: with "ar" disabled and
    // "en" enabled, asking for "ar" returns the "en" one.
    const QString live = QStringLiteral("deleted_at IS NULL AND enabled = 1");
    if (auto exact = s.getSingleOrNull(select(t.messageTemplates())
                                           .where(QStringLiteral("template_key = ?1 AND locale = ?2"), {templateKey, locale})
                                           .where(live)))
        return exact;
    return s.getSingleOrNull(
        select(t.messageTemplates()).where(QStringLiteral("template_key = ?1"), {templateKey}).where(live).limit(1));
}

ResolvedContext resolveContext(DbSession& s, const AppDatabaseTables& t, const QString& audience, const QString& locale,
                               const ComposeRefs& refs) {
    const RenderContext ctx = RenderContext{locale, refs};
    ResolvedContext out;
    // Must be filled before the recipient, which reads tenantName from it.
    out.vars = resolveVariables(s, t, ctx);
    // The tenant is found as the variables found it: given, or the primary
    // tenant of the contract (given or the installment's).
    out.recipient = recipientOf(s, t, audience, widenContext(s, ctx).refs, out.vars);
    return out;
}

namespace {

// Another live row of the draft's rule and record (idx_perf_outbox_superseded).
bool hasOtherCopy(DbSession& s, const MessageOutboxData& row) {
    // INDEXED BY makes SQLite refuse the statement if it cannot use that index, so the index and
    // this condition have to change together. Copies of any status count, but not the row itself.
    // The caller must have checked that ruleKey is set.
    return !s.select(QStringLiteral("SELECT 1 AS x FROM message_outbox INDEXED BY idx_perf_outbox_superseded WHERE rule_key = ?1 "
                                    "AND entity_table = ?2 AND entity_id = ?3 AND id <> ?4 AND deleted_at IS NULL LIMIT 1"),
                     {*row.ruleKey, row.entityTable, row.entityId, row.id})
                .empty();
}

}  // namespace

Result<std::optional<MessageOutboxData>> compose(DbSession& s, const AppDatabaseTables& t, const QString& audience,
                                                 const QString& locale, const ComposeRefs& refs,
                                                 const QString& templateKey, const DraftOptions& options) {
    const auto templ = findTemplate(s, t, templateKey, locale);
    if (!templ) return NotFoundFailure{QStringLiteral("message_templates"), templateKey};
    // Formatted in the language of the template found, which may be the other one.
    const ResolvedContext resolved = resolveContext(s, t, audience, templ->locale, refs);
    if (!resolved.recipient) return ValidationFailure::of(kNoRecipientField, kNoRecipientKey);
    // The user's text is stored without rendering, yet a template and a recipient are required for
    // it as well.
    const QString body = options.overrideBody ? *options.overrideBody : renderTemplate(templ->body, resolved.vars);

    // Used for both created_at and updated_at. Their being equal marks a text the user has not
    // edited; saveDraftText later moves updated_at past created_at.
    const std::int64_t now = s.clock().nowMs();
    // Stays empty for a contractor, who is known by name and phone and has no id in the refs.
    std::optional<QString> audienceId;
    if (audience == audience::kTenant) audienceId = refs.tenantId;
    if (audience == audience::kOwner) audienceId = refs.ownerId;
    // An option not given becomes an empty Slot, which is not the same as a Slot holding an empty
    // string.
    auto slot = [](const std::optional<QString>& v) { return v ? Slot<QString>::of(*v) : Slot<QString>(); };

    return s.transaction([&]() -> Result<std::optional<MessageOutboxData>> {
        auto row = s.insertOrIgnoreReturning(
            t.messageOutbox(),
            MessageOutboxCompanion::insert(newEntityId(), now, now, templateKey, templ->locale, audience, refs.entityTable,
                                           refs.entityId, body, resolved.recipient->toJson(),
                                           {.dedupKey = slot(options.dedupKey),
                                            .ruleKey = slot(options.ruleKey),
                                            .audienceId = slot(audienceId),
                                            .attachmentRef = slot(options.attachmentRef)}));
        // The dedup key was taken: the empty result goes back as a success, before anything is
        // journaled or settled.
        if (!row) return row;
        s.journal(row->id, QStringLiteral("message_outbox"), QStringLiteral("I"), std::nullopt, QStringLiteral("comm.drafted"));
        // One copy of a rule and record waits: the new one, or another the waiting rule puts first.
        // A first copy has nothing to settle against (settling leaves a lone draft as it is).
        if (row->ruleKey && hasOtherCopy(s, *row)) {
            const auto statuses =
                queue_drafts::settle(s, *row->ruleKey, row->entityTable, row->entityId, formatIsoDate(s.clock().today()));
            // The row was read before the settling, which may have changed its status. If an
            // earlier copy with the user's own text comes first, the new row is returned as set
            // aside and not as "draft"; a row the settling does not list keeps its status.
            row->status = statuses.value(row->id, row->status);
        }
        return row;
    });
}

}  // namespace dv::draft_composer
