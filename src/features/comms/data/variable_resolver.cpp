/*
 * Builds the name-to-text map that fills a message template, from the ids and receipt facts in a
 * RenderContext. resolveVariables first widens the context (installment to contract, contract to
 * primary tenant), then passes one shared TemplateVars map through the resolvers in a fixed order,
 * which decides whose value stays when a name is given twice. A resolver whose ref is absent or
 * whose record is not found adds nothing. withTenantLease stands apart: resolveVariables does not
 * call it, so a message about a tenant alone has contract and installment values only if the
 * caller has passed its refs through it first.
 */
#include "features/comms/data/variable_resolver.h"

#include "core/db/db_session.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/contracts_table.h"
#include "core/db/tables/installments_table.h"
#include "core/db/tables/maintenance_tickets_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/tenants_table.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/hijri_calendar.h"
#include "core/formatting/money_text.h"
#include "core/formatting/number_text.h"
#include "core/formatting/person_text.h"
#include "features/contracts/data/installment_sql.h"
#include "features/contracts/data/tenancy_sql.h"

#include <QHash>

namespace dv {
namespace {

// Gives a value only for a text cell; NULL and numbers both come out as none, so callers can fall
// back with value_or.
std::optional<QString> textOf(const SqlValue& v) {
    if (const auto* t = std::get_if<QString>(&v)) return *t;
    return std::nullopt;
}

// Reads the first column of the first row, with `bind` as ?1. No row and a NULL cell give the same
// none.
std::optional<QString> firstText(DbSession& s, const QString& sql, const QString& bind) {
    const SqlRows rows = s.select(sql, {bind});
    if (rows.empty()) return std::nullopt;
    return textOf(rows.at(0, 0));
}

// The condition is on the id alone; unlike orgVars it does not ask for deleted_at IS NULL.
template <typename D>
std::optional<typename D::Row> byId(DbSession& s, const D& table, const QString& id) {
    return s.getSingleOrNull(select(table).where(QStringLiteral("id = ?1"), {id}));
}

// Pads with a zero to two places, so 5 gives "05"; a longer number keeps all its digits.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// 05/03/2025
QString gregorianText(QDate d) {
    return twoDigits(d.day()) + QLatin1Char('/') + twoDigits(d.month()) + QLatin1Char('/') + QString::number(d.year());
}
// For dates stored as ISO text; a receipt's paidOn is already a QDate and takes the overload
// above.
QString gregorianText(const QString& isoDate) { return gregorianText(parseIsoDate(isoDate)); }

// The Umm al-Qura day of the same date, written the same way; the templates add "هـ".
QString hijriText(const QString& isoDate) {
    // For example, 2025-03-05 falls on 5 Ramadan 1446 and gives "05/09/1446".
    const HijriDate h = hijriFromGregorian(parseIsoDate(isoDate));
    return twoDigits(h.day) + QLatin1Char('/') + twoDigits(h.month) + QLatin1Char('/') + QString::number(h.year);
}

// The message's currency word, whatever the interface language.
QString moneyText(const RenderContext& ctx, std::int64_t minor) {
    // Amounts stay whole minor units up to this point, so the sums and differences made by callers
    // are exact.
    return formatMoney(Money(minor), ctx.isArabic() ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
}

// The English name when the message is not Arabic and it is not blank.
QString nameFor(const RenderContext& ctx, const QString& arabic, const std::optional<QString>& english) {
    // The trim serves only the blank test; the name goes out as stored.
    if (!ctx.isArabic() && english && !english->trimmed().isEmpty()) return *english;
    return arabic;
}

// Turns a stored salutation code into a title in the message's language. No code, or a blank one,
// gives the empty text, so a template section on tenantSalutation is left out.
QString salutationText(const RenderContext& ctx, const std::optional<QString>& code) {
    if (!code || code->trimmed().isEmpty()) return QString();
    static const QHash<QString, QString> english = {
        {QStringLiteral("mr"), QStringLiteral("Mr.")},     {QStringLiteral("mrs"), QStringLiteral("Mrs.")},
        {QStringLiteral("ust"), QStringLiteral("Mr.")},    {QStringLiteral("usta"), QStringLiteral("Ms.")},
        {QStringLiteral("dr"), QStringLiteral("Dr.")},     {QStringLiteral("dra"), QStringLiteral("Dr.")},
        {QStringLiteral("eng"), QStringLiteral("Eng.")},   {QStringLiteral("sheikh"), QStringLiteral("Sheikh")},
    };
    // Both branches give none for a code they do not know, which leaves one shared fallback for
    // the two languages.
    const std::optional<QString> title =
        ctx.isArabic() ? salutationAr(*code) : (english.contains(*code) ? std::optional(english.value(*code)) : std::nullopt);
    // Without a title the code itself is shown, trimmed: in an English message "prof" stays
    // "prof".
    return title.value_or(code->trimmed());
}

// Looks the method code up in a table of (Arabic, English) pairs; a code outside the table is
// shown as stored rather than dropped.
QString paymentMethodText(const RenderContext& ctx, const QString& code) {
    static const QHash<QString, std::pair<QString, QString>> labels = {
        {QStringLiteral("cash"), {QStringLiteral("نقداً"), QStringLiteral("Cash")}},
        {QStringLiteral("bank_transfer"), {QStringLiteral("تحويل بنكي"), QStringLiteral("Bank transfer")}},
        {QStringLiteral("cheque"), {QStringLiteral("شيك"), QStringLiteral("Cheque")}},
        {QStringLiteral("card"), {QStringLiteral("بطاقة"), QStringLiteral("Card")}},
    };
    const auto it = labels.constFind(code);
    if (it == labels.cend()) return code;
    return ctx.isArabic() ? it->first : it->second;
}

// Relies on the widened context: the tenant id may have come from the contract rather than from
// the caller.
void tenantVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.tenantId) return;
    const auto tenant = byId(s, t.tenants(), *ctx.refs.tenantId);
    if (!tenant) return;
    out.insert(QStringLiteral("tenantName"), nameFor(ctx, tenant->fullNameAr, tenant->fullNameEn));
    // Inserted even when empty. The template language treats an empty value and a missing one
    // alike, so neither shows a section.
    out.insert(QStringLiteral("tenantSalutation"), salutationText(ctx, tenant->salutation));
}

// The name is a single field with no English counterpart, so it is the same in both message
// languages.
void ownerVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.ownerId) return;
    if (const auto owner = byId(s, t.owners(), *ctx.refs.ownerId)) out.insert(QStringLiteral("ownerName"), owner->name);
}

// Needs no ref: the company values are present whatever the message is about, as long as there is
// an organization not marked deleted.
void orgVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    const auto org = s.getSingleOrNull(select(t.organizations()).where(QStringLiteral("deleted_at IS NULL")).limit(1));
    if (!org) return;
    out.insert(QStringLiteral("companyName"), nameFor(ctx, org->nameAr, org->nameEn));
    out.insert(QStringLiteral("companyPhone"), org->phone.value_or(QString()));
}

// Finds one unit and its property, through the contract if that gives a row, otherwise through the
// ticket. The contract wins when both are given.
void propertyVars(DbSession& s, const RenderContext& ctx, TemplateVars& out) {
    SqlRows rows;
    // With several units on the contract, LIMIT 1 names just one of them. A contract without a
    // live unit link gives no row and falls through to the ticket.
    if (ctx.refs.contractId)
        rows = s.select(QStringLiteral("SELECT n.name AS unit_name, p.name AS property_name FROM contract_units cu "
                                       "JOIN property_nodes n ON n.id = cu.node_id JOIN properties p ON p.id = n.property_id "
                                       "WHERE cu.contract_id = ?1 AND cu.deleted_at IS NULL LIMIT 1"),
                        {*ctx.refs.contractId});
    // The LEFT JOIN keeps a ticket that names a property but no unit: propertyName is filled and
    // unitName is empty. An inner join would lose both.
    if (rows.empty() && ctx.refs.ticketId)
        rows = s.select(QStringLiteral("SELECT p.name AS property_name, n.name AS unit_name FROM maintenance_tickets t "
                                       "JOIN properties p ON p.id = t.property_id LEFT JOIN property_nodes n ON n.id = t.node_id "
                                       "WHERE t.id = ?1"),
                        {*ctx.refs.ticketId});
    if (rows.empty()) return;
    const SqlRow row = rows.row(0);
    // Read by column name because the two queries list unit_name and property_name in opposite
    // order.
    out.insert(QStringLiteral("unitName"), textOf(row.value(QStringLiteral("unit_name"))).value_or(QString()));
    out.insert(QStringLiteral("propertyName"), textOf(row.value(QStringLiteral("property_name"))).value_or(QString()));
}

void contractVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.contractId) return;
    const auto c = byId(s, t.contracts(), *ctx.refs.contractId);
    if (!c) return;
    out.insert(QStringLiteral("contractNo"), c->contractNo);
    out.insert(QStringLiteral("leaseStartDate"), gregorianText(c->startDate));
    out.insert(QStringLiteral("leaseStartDateHijri"), hijriText(c->startDate));
    out.insert(QStringLiteral("leaseEndDate"), gregorianText(c->endDate));
    out.insert(QStringLiteral("leaseEndDateHijri"), hijriText(c->endDate));
    // The rent as written on the contract; what is due for one term, VAT included, comes from
    // installmentVars.
    out.insert(QStringLiteral("rentAmount"), moneyText(ctx, c->rentAmountMinor));
}

void installmentVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.installmentId) return;
    const auto i = byId(s, t.installments(), *ctx.refs.installmentId);
    if (!i) return;
    // The amount due includes VAT. With a base of 100000, VAT of 15000 and 40000 paid, all in
    // minor units, due is 115000 and the remaining balance 75000.
    const std::int64_t due = i->baseAmountMinor + i->vatAmountMinor;
    out.insert(QStringLiteral("dueDate"), gregorianText(i->dueDate));
    out.insert(QStringLiteral("dueDateHijri"), hijriText(i->dueDate));
    out.insert(QStringLiteral("installmentAmount"), moneyText(ctx, due));
    // The balance by the stored row; paymentVars runs later and may replace it.
    out.insert(QStringLiteral("remainingBalance"), moneyText(ctx, due - i->paidAmountMinor));
}

// Reads no table: the facts come with the refs, so the message states the payment as the caller
// described it.
void paymentVars(const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.receipt) return;
    const ReceiptVars& r = *ctx.refs.receipt;
    out.insert(QStringLiteral("paidAmount"), moneyText(ctx, r.amount.amount()));
    out.insert(QStringLiteral("paymentDate"), gregorianText(r.paidOn));
    out.insert(QStringLiteral("receiptNo"), r.receiptNo);
    out.insert(QStringLiteral("paymentMethod"), paymentMethodText(ctx, r.method));
    // Inserted only when known. Otherwise the balance installmentVars may have set stays, where an
    // empty text would wipe it out.
    if (r.remaining) out.insert(QStringLiteral("remainingBalance"), moneyText(ctx, r.remaining->amount()));
}

void ticketVars(DbSession& s, const AppDatabaseTables& t, const RenderContext& ctx, TemplateVars& out) {
    if (!ctx.refs.ticketId) return;
    const auto ticket = byId(s, t.maintenanceTickets(), *ctx.refs.ticketId);
    if (!ticket) return;
    out.insert(QStringLiteral("ticketTitle"), ticket->title);
    // An unset date or cost gives an empty text, which hides a section built on it. A cost of 0 is
    // set, so it is formatted like any other amount.
    out.insert(QStringLiteral("scheduledOn"), ticket->scheduledOn ? gregorianText(*ticket->scheduledOn) : QString());
    out.insert(QStringLiteral("ticketCost"), ticket->costMinor ? moneyText(ctx, *ticket->costMinor) : QString());
}

// Extra fields of the tenant, then the contract, then the ticket; the first
// value found under a name stays. Archived definitions still count.
void extraFieldVars(DbSession& s, const RenderContext& ctx, TemplateVars& out) {
    // The order is the precedence: if the tenant and the contract both have a field with key
    // "color", cf_color holds the tenant's value.
    const std::pair<QString, std::optional<QString>> owners[] = {
        {QStringLiteral("tenants"), ctx.refs.tenantId},
        {QStringLiteral("contracts"), ctx.refs.contractId},
        {QStringLiteral("maintenance_tickets"), ctx.refs.ticketId},
    };
    for (const auto& [table, id] : owners) {
        if (!id) continue;
        // The definition's entity_table must match as well as the id, so each pass reads only the
        // fields defined for that kind of record.
        const SqlRows rows = s.select(
            QStringLiteral("SELECT d.field_key, v.value_text, v.value_number, v.value_date FROM custom_field_values v "
                           "JOIN custom_field_defs d ON d.id = v.field_def_id WHERE d.entity_table = ?1 AND v.entity_id = ?2 "
                           "AND d.deleted_at IS NULL AND v.deleted_at IS NULL"),
            {table, *id});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow row = rows.row(i);
            // The prefix keeps extra fields apart from the built-in names, none of which starts
            // with "cf_"; lintTemplate accepts names by the same prefix.
            const QString name = QStringLiteral("cf_") + textOf(row.value(QStringLiteral("field_key"))).value_or(QString());
            // A name already present is kept even if its value is empty, so a later record does
            // not fill the gap.
            if (out.contains(name)) continue;
            QString value;
            // The first column that is not NULL wins: text, then number, then date. An empty text
            // counts as a value; with all three NULL the field is inserted empty. A number may
            // arrive as a double or as an integer, and both are formatted as a double.
            if (const auto text = textOf(row.value(QStringLiteral("value_text"))))
                value = *text;
            else if (const SqlValue& n = row.value(QStringLiteral("value_number")); !isNull(n))
                value = numberText(std::holds_alternative<double>(n) ? std::get<double>(n)
                                                                     : static_cast<double>(std::get<std::int64_t>(n)));
            else
                value = textOf(row.value(QStringLiteral("value_date"))).value_or(QString());
            out.insert(name, value);
        }
    }
}

}  // namespace

// Fills only the gaps, in two steps whose order matters: the tenant lookup uses the contract the
// first step may just have found. A context with only an installment id can so gain both.
RenderContext widenContext(DbSession& s, const RenderContext& ctx) {
    RenderContext wide = ctx;
    const ComposeRefs& r = ctx.refs;
    if (!r.contractId && r.installmentId)
        wide = wide.copyWith(firstText(s, QStringLiteral("SELECT contract_id FROM installments WHERE id = ?1"), *r.installmentId),
                             std::nullopt);
    // Tests the contract of the widened copy, not the caller's; with the caller's, an installment
    // alone would never lead to its tenant.
    if (!r.tenantId && wide.refs.contractId)
        wide = wide.copyWith(std::nullopt, firstText(s,
                                                     QStringLiteral("SELECT tenant_id FROM contract_tenants WHERE contract_id = ?1 "
                                                                    "AND role = 'primary' AND deleted_at IS NULL LIMIT 1"),
                                                     *wide.refs.contractId));
    return wide;
}

// Tries two queries over the same `leases` fragment, so both judge the tenancies by one rule:
// first for an owing installment, then for a contract alone. In both, ?1 is the tenant and ?2 is
// `today`.
ComposeRefs withTenantLease(DbSession& s, const ComposeRefs& refs, const QString& today) {
    if (!refs.tenantId || refs.contractId || refs.installmentId) return refs;
    // The tenancies the occupancy counts, and those still to come: after an
    // early renewal the renewed contract is still owed while its successor's
    // first installment is a term away.
    const QString leases = QStringLiteral(
        "FROM contracts c JOIN contract_tenants ct ON ct.contract_id = c.id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
        "WHERE ct.tenant_id = ?1 AND c.deleted_at IS NULL AND ") + holdsUnitsFromSql(QStringLiteral("c"), QStringLiteral("?2"));
    ComposeRefs out = refs;
    // The subquery narrows the contracts first and is named c again, so the outer query can read
    // c.id. Installments due on the same day are settled by rowid, which keeps the choice stable.
    SqlRows rows = s.select(QStringLiteral("SELECT c.id, i.id FROM installments i JOIN (SELECT c.id ") + leases +
                                QStringLiteral(") c ON c.id = i.contract_id WHERE ") + owingInstallmentSql(QStringLiteral("i")) +
                                QStringLiteral(" ORDER BY i.due_date, i.rowid LIMIT 1"),
                            {*refs.tenantId, today});
    // NULL stands in the installment's column so that both queries give rows of the same shape.
    // The first sort key is a condition, 1 when true, so DESC puts a lease holding its units today
    // ahead of one that starts next month, although the latter has the later start date.
    if (rows.empty())
        rows = s.select(QStringLiteral("SELECT c.id, NULL ") + leases + QStringLiteral(" ORDER BY (") +
                            holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?2")) +
                            QStringLiteral(") DESC, c.start_date DESC, c.rowid DESC LIMIT 1"),
                        {*refs.tenantId, today});
    if (rows.empty()) return out;
    // Only these two refs change; entityTable and entityId stay, so the message still belongs to
    // the record it was written for.
    out.contractId = textOf(rows.at(0, 0));
    // After the second query this cell is NULL, and textOf turns it into no installment.
    out.installmentId = textOf(rows.at(0, 1));
    return out;
}

// Must name each table the queries above touch, also those only joined or used for widening, such
// as contract_tenants. When a resolver starts reading another table, add it here, or a list that
// watches these tables will miss its changes.
QSet<QString> variableSourceTables() {
    return {QStringLiteral("installments"),      QStringLiteral("contract_tenants"),  QStringLiteral("tenants"),
            QStringLiteral("owners"),            QStringLiteral("organizations"),     QStringLiteral("contract_units"),
            QStringLiteral("property_nodes"),    QStringLiteral("properties"),        QStringLiteral("maintenance_tickets"),
            QStringLiteral("contracts"),         QStringLiteral("custom_field_values"), QStringLiteral("custom_field_defs")};
}

TemplateVars resolveVariables(DbSession& s, const AppDatabaseTables& tables, const RenderContext& context) {
    // Works on a widened copy; the caller's context stays as it was.
    const RenderContext ctx = widenContext(s, context);
    TemplateVars vars;
    // In this order: a later resolver's value replaces an earlier one (only
    // remainingBalance is given twice: the receipt's beats the installment's).
    tenantVars(s, tables, ctx, vars);
    ownerVars(s, tables, ctx, vars);
    orgVars(s, tables, ctx, vars);
    propertyVars(s, ctx, vars);
    contractVars(s, tables, ctx, vars);
    installmentVars(s, tables, ctx, vars);
    paymentVars(ctx, vars);
    ticketVars(s, tables, ctx, vars);
    extraFieldVars(s, ctx, vars);
    return vars;
}

}  // namespace dv
