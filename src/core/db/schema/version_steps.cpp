#include "core/db/schema/version_steps.h"

#include "core/db/schema/migration_executor.h"
#include "core/db/schema/schema_migrator.h"
#include "core/db/seed/reference_seeder.h"
#include "core/db/table_api.h"

#include <iterator>

namespace dv {

namespace {

struct StepContext {
    SchemaMigrator& m;
    ReferenceSeeder& seed;
};

// Types and tenant phones got tables of their own; the old text columns
// become type ids of the seeded form ("villa" -> "pt-villa").
void step1to2(StepContext& s) {
    for (const char* t : {"property_types", "node_types", "tenant_phones", "emergency_contacts", "attachments"})
        s.m.createTable(QString::fromLatin1(t));
    s.seed.seedTaxonomies();
    s.m.rebuildTable(QStringLiteral("properties"),
                     {{QStringLiteral("property_type_id"), QStringLiteral("'pt-' || \"property_type\"")}});
    s.m.rebuildTable(QStringLiteral("property_nodes"),
                     {{QStringLiteral("node_type_id"), QStringLiteral("'nt-' || \"node_type\"")}});
    // Every tenant with a phone, deleted ones too, keeps it as the primary mobile number.
    s.m.exec(QStringLiteral(
        "INSERT INTO \"tenant_phones\" (\"id\", \"created_at\", \"updated_at\", \"tenant_id\", \"label\", "
        "\"number_e164\", \"number_display\", \"is_primary\") "
        "SELECT lower(hex(randomblob(16))), \"created_at\", \"updated_at\", \"id\", 'mobile', \"phone\", \"phone\", 1 "
        "FROM \"tenants\" WHERE phone IS NOT NULL AND phone != '';"));
    s.m.rebuildTable(QStringLiteral("tenants"));
}

void step2to3(StepContext& s) {
    for (const char* c : {"deposit_withheld_minor", "deposit_withheld_reason", "deposit_refunded_minor"})
        s.m.addColumn(QStringLiteral("contracts"), QString::fromLatin1(c));
}

void step3to4(StepContext& s) {
    for (const char* t : {"expense_categories", "expenses", "maintenance_tickets", "ticket_events",
                          "custom_field_defs", "custom_field_values"})
        s.m.createTable(QString::fromLatin1(t));
    s.seed.seedExpenseCategories();
}

void step4to5(StepContext& s) {
    for (const char* t : {"reminder_rules", "notifications", "app_settings"}) s.m.createTable(QString::fromLatin1(t));
    s.seed.seedReminderRules();
}

void step5to6(StepContext& s) {
    s.m.addColumn(QStringLiteral("organizations"), QStringLiteral("color_accent"));
    s.m.addColumn(QStringLiteral("organizations"), QStringLiteral("logo_attachment_id"));
}

// Cities and districts are loaded by the properties screens on first use.
void step6to7(StepContext& s) {
    s.m.createTable(QStringLiteral("geo_cities"));
    s.m.createTable(QStringLiteral("geo_districts"));
    s.m.createIndex(s.m.target().indexSql());
}

void step7to8(StepContext& s) { s.m.addColumn(QStringLiteral("tenants"), QStringLiteral("salutation")); }

void step8to9(StepContext& s) { s.m.addColumn(QStringLiteral("tenants"), QStringLiteral("archived_at")); }

void step9to10(StepContext& s) {
    for (const char* t : {"message_templates", "message_outbox", "automation_rules"})
        s.m.createTable(QString::fromLatin1(t));
    s.seed.seedMessageTemplates();
    s.seed.seedAutomationRules();
}

// Data only: the rent reminders quote what is still owed.
void step10to11(StepContext& s) { s.seed.refreshUneditedTemplates(); }

// A notice whose installment is paid is kept out of the bell and the list
// until a void makes it owe again (rows and keys stay; the next reminder run
// marks what it finds). The bell's and the list's read-speed indexes give
// way to ones over the rows that may show.
void step11to12(StepContext& s) {
    s.m.addColumn(QStringLiteral("notifications"), QStringLiteral("kept_at"));
    for (const char* index : {"idx_perf_notifications_unread_rows", "idx_perf_notifications_newest"})
        s.m.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
}

using Step = void (*)(StepContext&);
constexpr Step kSteps[] = {step1to2, step2to3, step3to4, step4to5, step5to6, step6to7, step7to8, step8to9, step9to10, step10to11, step11to12};
static_assert(std::size(kSteps) == kCurrentSchemaVersion - 1, "one step per version pair");

}  // namespace

int migrationSteps(int n, MigrationExecutor& db, const Clock& clock) {
    if (n < 1 || n >= kCurrentSchemaVersion)
        throw DbException(QStringLiteral("Unknown migration from %1").arg(n));
    const SchemaSnapshot target(n + 1);
    SchemaMigrator migrator(db, target);
    ReferenceSeeder seeder(db, clock);
    StepContext context{migrator, seeder};
    kSteps[n - 1](context);
    return n + 1;
}

}  // namespace dv
