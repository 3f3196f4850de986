/*
 * Fills freshly created tables with fixed rows by turning constant arrays into bound INSERT
 * statements on the caller's MigrationExecutor. A new file gets everything through seed(), while a
 * migration step calls just the group whose tables it has created. Taxonomy, category, template
 * and automation rows have ids that can be worked out in advance; reminder rules and the default
 * owner get generated ones. The template refresh is the one path that updates existing rows.
 */
#include "core/db/seed/reference_seeder.h"

#include "core/db/schema/migration_executor.h"
#include "core/db/seed/message_template_seeds.h"
#include "core/db/table_api.h"
#include "core/domain/entity_id.h"
#include "core/time/clock.h"
#include "l10n/generated_names.h"

#include <QStringList>

namespace dv {

namespace {

struct NamedRow {
    const char* id;
    const char* nameAr;
    const char* nameEn;
};

// The ids are tied to migration: the step from version 1 to 2 forms property_type_id as "pt-" plus
// the old text, so "villa" must find "pt-villa" here. Renaming an id would leave such converted
// rows pointing at nothing.
constexpr NamedRow kPropertyTypes[] = {
    {"pt-building", "عمارة سكنية", "Building"},
    {"pt-villa", "فيلا", "Villa"},
    {"pt-house", "منزل", "House"},
    {"pt-warehouse", "مستودع", "Warehouse"},
    {"pt-shop", "محل تجاري", "Shop"},
    {"pt-office", "مكتب", "Office"},
    {"pt-land", "أرض", "Land"},
    {"pt-farm", "مزرعة", "Farm"},
    {"pt-hotel", "فندق", "Hotel"},
};

// The same step derives node_type_id as "nt-" plus the old text, so these ids are bound in the
// same way.
constexpr NamedRow kNodeTypes[] = {
    {"nt-floor", "دور", "Floor"},
    {"nt-wing", "جناح", "Wing"},
    {"nt-unit", "وحدة", "Unit"},
    {"nt-apartment", "شقة", "Apartment"},
    {"nt-room", "غرفة", "Room"},
    {"nt-office", "مكتب", "Office"},
    {"nt-shop", "محل", "Shop"},
    {"nt-warehouse", "مستودع", "Warehouse"},
};

constexpr NamedRow kExpenseCategories[] = {
    {"ec-maintenance", "صيانة", "Maintenance"},
    {"ec-utilities", "خدمات (كهرباء/ماء)", "Utilities"},
    {"ec-taxes", "رسوم وضرائب", "Taxes & fees"},
    {"ec-cleaning", "نظافة", "Cleaning"},
    {"ec-insurance", "تأمين", "Insurance"},
    {"ec-repairs", "إصلاحات", "Repairs"},
    {"ec-misc", "متنوعة", "Miscellaneous"},
};

struct ReminderRuleSeed {
    const char* key;
    const char* leadDays;
};

// Lead days are stored as text in the form of an array, so one rule can carry several values, as
// "[90,60,30]" does.
constexpr ReminderRuleSeed kReminderRules[] = {
    {"rent_upcoming", "[5]"},      {"rent_overdue", "[0]"},    {"contract_expiring", "[90,60,30]"},
    {"contract_expired", "[0]"},   {"document_expiry", "[30]"}, {"maintenance_due", "[0]"},
    {"backup_stale", "[7]"},
};

struct AutomationRuleSeed {
    const char* key;
    const char* leadDays;  // nullptr: the rule has no lead times
};

// Each key doubles as the template_key of its rule, so a new entry needs templates under the same
// key. The lead days are independent of the reminder rules: rent_upcoming has 5 there and 3 here.
constexpr AutomationRuleSeed kAutomationRules[] = {
    {"tnt.rent_upcoming", "[3]"},
    {"tnt.rent_due_today", nullptr},
    {"tnt.rent_overdue", "[0]"},
    {"tnt.lease_expiring", "[30]"},
};

QString utf8(const char* s) { return QString::fromUtf8(s); }

// A plain insert: identifiers are constants of this file, every value is bound.
void insertRow(MigrationExecutor& db, const char* table, const QStringList& columns, std::vector<SqlValue> values) {
    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << quoteIdent(c);
        marks << QStringLiteral("?");
    }
    // The marks are positional, so values must come in the order of columns and in the same
    // number; three columns give "?, ?, ?".
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                .arg(quoteIdent(QString::fromLatin1(table)), quoted.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", "))),
            std::move(values));
}

template <std::size_t N>
void insertNamedRows(MigrationExecutor& db, const char* table, const NamedRow (&rows)[N], std::int64_t now) {
    static const QStringList columns = {QStringLiteral("id"), QStringLiteral("created_at"),
                                        QStringLiteral("updated_at"), QStringLiteral("name_ar"),
                                        QStringLiteral("name_en"), QStringLiteral("is_system")};
    for (const NamedRow& r : rows)
        insertRow(db, table, columns, {utf8(r.id), now, now, utf8(r.nameAr), utf8(r.nameEn), sqlBool(true)});
}

}  // namespace

void ReferenceSeeder::seed() {
    const std::int64_t now = clock_.nowMs();
    seedTaxonomies();
    seedExpenseCategories();
    seedReminderRules();
    seedMessageTemplates();
    seedAutomationRules();

    // Any language not starting with "ar" passes true; "ar-SA" would still count as Arabic.
    insertRow(db_, "owners",
              {QStringLiteral("id"), QStringLiteral("created_at"), QStringLiteral("updated_at"),
               QStringLiteral("name"), QStringLiteral("is_default")},
              {newEntityIdAt(now), now, now, defaultOwnerName(!language_.startsWith(QLatin1String("ar"))), sqlBool(true)});

    // Read once, so both yearly rows name the same year: 2025 gives the key "contract-2025" with
    // prefix "C-2025-" and "receipt-2025" with "RCP-2025-". The property sequence carries no year.
    const QString year = QString::number(clock_.today().year());
    const QStringList columns = {QStringLiteral("seq_key"), QStringLiteral("prefix"), QStringLiteral("padding")};
    insertRow(db_, "number_sequences", columns, {QStringLiteral("property"), QStringLiteral("P-"), std::int64_t{4}});
    insertRow(db_, "number_sequences", columns,
              {QStringLiteral("contract-") + year, QStringLiteral("C-") + year + QLatin1Char('-'), std::int64_t{4}});
    insertRow(db_, "number_sequences", columns,
              {QStringLiteral("receipt-") + year, QStringLiteral("RCP-") + year + QLatin1Char('-'), std::int64_t{6}});
}

void ReferenceSeeder::seedTaxonomies() {
    const std::int64_t now = clock_.nowMs();
    insertNamedRows(db_, "property_types", kPropertyTypes, now);
    insertNamedRows(db_, "node_types", kNodeTypes, now);
}

void ReferenceSeeder::seedExpenseCategories() {
    insertNamedRows(db_, "expense_categories", kExpenseCategories, clock_.nowMs());
}

// Columns not listed take their table defaults, so the on or off state is not set here.
void ReferenceSeeder::seedReminderRules() {
    const std::int64_t now = clock_.nowMs();
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("created_at"), QStringLiteral("updated_at"),
                                 QStringLiteral("rule_key"), QStringLiteral("lead_days")};
    for (const ReminderRuleSeed& r : kReminderRules)
        insertRow(db_, "reminder_rules", columns, {newEntityIdAt(now), now, now, utf8(r.key), utf8(r.leadDays)});
}

void ReferenceSeeder::seedMessageTemplates() {
    const std::int64_t now = clock_.nowMs();
    const QStringList columns = {QStringLiteral("id"),           QStringLiteral("created_at"),
                                 QStringLiteral("updated_at"),   QStringLiteral("template_key"),
                                 QStringLiteral("locale"),       QStringLiteral("body"),
                                 QStringLiteral("is_system")};
    for (const MessageTemplateSeed& t : messageTemplateSeeds())
        insertRow(db_, "message_templates", columns,
                  {messageTemplateSeedId(t.key, t.locale), now, now, t.key, t.locale, t.body, sqlBool(true)});
}

void ReferenceSeeder::refreshUneditedTemplates() {
    const std::int64_t now = clock_.nowMs();
    for (const MessageTemplateSeed& before : supersededMessageTemplateSeeds()) {
        const MessageTemplateSeed* current = findMessageTemplateSeed(before.key, before.locale);
        // A superseded text whose template has no current seed is skipped, and its stored row
        // stays as it is.
        if (!current) continue;
        // Comparing the body inside the UPDATE makes test and write one statement. An edited or
        // absent row matches nothing, which is no error, and a second run finds no old text left.
        // Files that came through the step from 9 to 10 already hold the current texts, so nothing
        // changes for them.
        db_.exec(QStringLiteral("UPDATE \"message_templates\" SET \"body\" = ?1, \"updated_at\" = ?2 "
                                "WHERE \"id\" = ?3 AND \"body\" = ?4"),
                 {current->body, now, messageTemplateSeedId(before.key, before.locale), before.body});
    }
}

void ReferenceSeeder::seedAutomationRules() {
    const std::int64_t now = clock_.nowMs();
    const QStringList columns = {QStringLiteral("id"),       QStringLiteral("created_at"),
                                 QStringLiteral("updated_at"), QStringLiteral("rule_key"),
                                 QStringLiteral("audience"), QStringLiteral("lead_days"),
                                 QStringLiteral("template_key")};
    for (const AutomationRuleSeed& r : kAutomationRules) {
        const QString key = utf8(r.key);
        // A rule without lead days, such as tnt.rent_due_today, binds a default SqlValue instead
        // of a text.
        insertRow(db_, "automation_rules", columns,
                  {automationRuleSeedId(key), now, now, key, QStringLiteral("tenant"),
                   r.leadDays ? SqlValue(utf8(r.leadDays)) : SqlValue(), key});
    }
}

QString automationRuleSeedId(const QString& ruleKey) { return QStringLiteral("rule-") + ruleKey; }

}  // namespace dv
