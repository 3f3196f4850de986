/*
 * Builds small database files in the shape of an earlier schema version, as input for a migration.
 * buildLegacyFile creates the tables, runs the seeders that the version calls for, and then hands
 * one common list of sample rows to Writer. Writer asks the file which columns a table has and
 * leaves out the values that do not fit, so the same list serves old and new versions. The tables
 * must exist before the first row is written, because Writer remembers what it found.
 */
#include "legacy_files.h"

#include "sqlite_test_executor.h"

#include "core/db/schema/schema_snapshot.h"
#include "core/db/seed/reference_seeder.h"
#include "core/db/table_api.h"
#include "core/time/clock.h"

#include <QSet>

#include <utility>

namespace dv::test {

namespace {

using Values = std::vector<std::pair<QString, SqlValue>>;

// Version 1 stored the type of a property or unit as text and one phone per tenant.
TableShape withReplacedColumn(TableShape shape, const QString& oldName, SnapshotColumn replacement) {
    // The replacement takes the position of the old column, so the column order of the table stays
    // the same. shape is a copy, so the caller's snapshot does not change; without a match it is
    // returned as it came.
    for (SnapshotColumn& c : shape.columns)
        if (c.name == oldName) c = std::move(replacement);
    return shape;
}

// Works backwards from the version 2 snapshot: two type references become text columns, tenants
// get their phone back, and the five tables that version 1 did not have are skipped. The
// statements keep the snapshot's order.
QStringList version1Entities() {
    const SchemaSnapshot v2(2);
    QStringList statements;
    for (const TableShape& t : v2.tables()) {
        if (t.table == QLatin1String("properties")) {
            statements << withReplacedColumn(t, "property_type_id", {"property_type", "TEXT", "NOT NULL"}).createTableSql();
        } else if (t.table == QLatin1String("property_nodes")) {
            statements << withReplacedColumn(t, "node_type_id", {"node_type", "TEXT", "NOT NULL"}).createTableSql();
        } else if (t.table == QLatin1String("tenants")) {
            TableShape tenants = t;
            // The new column goes right after full_name_en, so the snapshot must contain that
            // column: the insertion point is one past the match.
            const auto at = std::find_if(tenants.columns.begin(), tenants.columns.end(),
                                         [](const SnapshotColumn& c) { return c.name == QLatin1String("full_name_en"); });
            tenants.columns.insert(at + 1, {"phone", "TEXT", "NULL"});
            statements << tenants.createTableSql();
        } else if (!QStringList{"property_types", "node_types", "tenant_phones", "emergency_contacts", "attachments"}
                        .contains(t.table)) {
            statements << t.createTableSql();
        }
    }
    return statements;
}

// Holds a reference to the executor, which must outlive it. The columns of a table are read once
// and kept, so the schema must not change while a Writer is in use.
class Writer {
public:
    explicit Writer(SqliteTestExecutor& db) : db_(db) {}

    // Inserts the values whose columns the file's table has.
    void put(const QString& table, const Values& values) {
        // The reference points into the cache and stays valid here because nothing else is looked
        // up before the insert is done.
        const QSet<QString>& columns = columnsOf(table);
        if (columns.isEmpty()) return;  // the table came later
        QStringList names;
        QStringList marks;
        std::vector<SqlValue> binds;
        for (const auto& [name, value] : values) {
            // Callers may give a value in its old and its new form. For a property, version 1
            // keeps property_type = "villa" and drops property_type_id; later versions do the
            // reverse.
            if (!columns.contains(name)) continue;
            // Name, mark and value are added together, so the n-th "?" belongs to the n-th column.
            // At least one value must fit the table, since the statement needs a column.
            names << quoteIdent(name);
            marks << QStringLiteral("?");
            binds.push_back(value);
        }
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                     .arg(quoteIdent(table), names.join(", "), marks.join(", ")),
                 binds);
    }

private:
    const QSet<QString>& columnsOf(const QString& table) {
        auto it = columns_.find(table);
        if (it == columns_.end()) {
            QSet<QString> names;
            const SqlRows rows = db_.query(QStringLiteral("PRAGMA table_info(%1);").arg(quoteIdent(table)));
            for (std::size_t i = 0; i < rows.size(); ++i) names << std::get<QString>(rows.row(i).value("name"));
            it = columns_.insert(table, names);
        }
        return *it;
    }

    SqliteTestExecutor& db_;
    QHash<QString, QSet<QString>> columns_;
};

// The three columns most sample tables share. Tables with another key or without these timestamps,
// such as number_sequences, list their values in full instead.
Values base(const char* id, std::int64_t t = kLegacyTimeMs) {
    return {{"id", QString::fromLatin1(id)}, {"created_at", t}, {"updated_at", t}};
}

// Appends without merging, so a column must not occur on both sides; it would be named twice in
// the INSERT.
Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows that others point to are written first: owners before properties, a floor before the
// apartment inside it, a contract before its installments. When adding a table, give both old and
// new column names where they differ, and Writer picks the right ones.
void writeSampleRows(Writer& w) {
    const SqlValue t = kLegacyTimeMs;
    w.put("owners", base("o-default") + Values{{"name", QString::fromUtf8("منشأتي")}, {"is_default", sqlInt(1)}});
    w.put("owners", base("o-2") + Values{{"name", QStringLiteral("Saad Owner")}, {"phone", QStringLiteral("0555")}});
    // The three properties below use P-0001 to P-0003, so the next number is 4, padded to four
    // digits.
    w.put("number_sequences", {{"seq_key", QStringLiteral("property")}, {"prefix", QStringLiteral("P-")},
                               {"next_value", sqlInt(4)}, {"padding", sqlInt(4)}});
    // The one payment below has receipt RCP-2020-000001, so the sequence for 2020 stands at 2,
    // padded to six digits.
    w.put("number_sequences", {{"seq_key", QStringLiteral("receipt-2020")}, {"prefix", QStringLiteral("RCP-2020-")},
                               {"next_value", sqlInt(2)}, {"padding", sqlInt(6)}});
    w.put("organizations", base("org-1") + Values{{"name_ar", QString::fromUtf8("مكتب الأمانة")},
                                                 {"name_en", QStringLiteral("Amana Office")},
                                                 {"color_primary", QStringLiteral("#223049")},
                                                 {"color_accent", QStringLiteral("#ABCDEF")}});
    // This table gets no id or created_at here; the time goes into changed_at.
    w.put("change_log", {{"entity_table", QStringLiteral("organizations")}, {"entity_id", QStringLiteral("org-1")},
                         {"op", QStringLiteral("I")}, {"changed_at", t}, {"summary_key", QStringLiteral("onboarding_completed")}});

    // The type is written both as "villa" and as "pt-villa". "castle" becomes "pt-castle", an id
    // that matches no seeded type, so a migration meets a type it cannot map.
    const struct { const char* id; const char* type; const char* code; } props[] = {
        {"p-1", "villa", "P-0001"}, {"p-2", "building", "P-0002"}, {"p-3", "castle", "P-0003"}};
    for (const auto& p : props)
        w.put("properties", base(p.id) + Values{{"owner_id", QStringLiteral("o-default")},
                                               {"property_type", QString::fromLatin1(p.type)},
                                               {"property_type_id", QStringLiteral("pt-") + QString::fromLatin1(p.type)},
                                               {"name", QStringLiteral("Property ") + QString::fromLatin1(p.id)},
                                               {"code", QString::fromLatin1(p.code)},
                                               {"gps_lat", 24.7136},
                                               {"gps_lng", 46.6753}});
    w.put("property_nodes", base("n-1") + Values{{"property_id", QStringLiteral("p-1")}, {"node_type", QStringLiteral("floor")},
                                                {"node_type_id", QStringLiteral("nt-floor")}, {"name", QStringLiteral("Ground")},
                                                {"sort_order", sqlInt(1)}});
    // n-2 names n-1 as its parent and is the unit that the contract below rents out.
    w.put("property_nodes", base("n-2") + Values{{"property_id", QStringLiteral("p-1")}, {"parent_id", QStringLiteral("n-1")},
                                                {"node_type", QStringLiteral("apartment")},
                                                {"node_type_id", QStringLiteral("nt-apartment")},
                                                {"name", QStringLiteral("Apt 1")}, {"is_rentable", sqlInt(1)},
                                                {"default_rent_minor", sqlInt(250000)}});

    // One tenant for each state of the old phone column: a number, NULL, an empty string, and a
    // number on a deleted tenant. Their times differ by a millisecond, so a row derived from a
    // tenant can be matched to its source by its timestamp.
    const struct { const char* id; SqlValue phone; SqlValue deletedAt; std::int64_t time; } tenants[] = {
        {"t-1", QStringLiteral("0501234567"), {}, kLegacyTimeMs + 1},
        {"t-2", {}, {}, kLegacyTimeMs + 2},
        {"t-3", QString(""), {}, kLegacyTimeMs + 3},
        {"t-4", QStringLiteral("+966500000004"), kLegacyTimeMs + 40, kLegacyTimeMs + 4},
    };
    // t-1 and t-4 also get a row in tenant_phones, with ids ph-t-1 and ph-t-4 and the tenant's own
    // time. t-2 and t-3 have no number to store. In a version 1 file that table is absent and
    // put() skips these rows.
    for (const auto& tn : tenants) {
        w.put("tenants", base(tn.id, tn.time) + Values{{"deleted_at", tn.deletedAt},
                                                      {"full_name_ar", QString::fromUtf8("مستأجر ") + QString::fromLatin1(tn.id)},
                                                      {"phone", tn.phone},
                                                      {"national_id", QStringLiteral("1012345678")}});
        // Later releases kept the phones in their own table.
        if (!isNull(tn.phone) && !std::get<QString>(tn.phone).isEmpty())
            w.put("tenant_phones", base((QByteArray("ph-") + tn.id).constData(), tn.time) +
                                       Values{{"tenant_id", QString::fromLatin1(tn.id)}, {"number_e164", tn.phone},
                                              {"number_display", tn.phone}, {"is_primary", sqlInt(1)}});
    }
    w.put("emergency_contacts", base("ec-1") + Values{{"tenant_id", QStringLiteral("t-1")}, {"name", QStringLiteral("Brother")},
                                                    {"phone", QStringLiteral("+966511111111")}});
    // The link is a table name plus an id, so it is matched by text: this attachment belongs to
    // tenant t-1.
    w.put("attachments", base("a-1") + Values{{"entity_table", QStringLiteral("tenants")}, {"entity_id", QStringLiteral("t-1")},
                                             {"kind", QStringLiteral("document")}, {"file_sha256", QStringLiteral("ab12")},
                                             {"file_ext", QStringLiteral("pdf")}, {"original_name", QStringLiteral("id.pdf")},
                                             {"size_bytes", sqlInt(1024)}});
    // The amounts agree with each other: the term from 2020-09-01 to 2021-08-31 is twelve months,
    // and 3000000 / 12 = 250000, which is the installment below and the default rent of n-2.
    w.put("contracts", base("c-1") + Values{{"contract_no", QStringLiteral("C-2020-0001")}, {"status", QStringLiteral("active")},
                                           {"start_date", QStringLiteral("2020-09-01")}, {"end_date", QStringLiteral("2021-08-31")},
                                           {"rent_amount_minor", sqlInt(3000000)}, {"deposit_minor", sqlInt(250000)},
                                           {"deposit_withheld_minor", sqlInt(1000)}, {"auto_renew", sqlInt(1)}});
    w.put("contract_units", base("cu-1") + Values{{"contract_id", QStringLiteral("c-1")}, {"node_id", QStringLiteral("n-2")}});
    w.put("contract_tenants", base("ct-1") + Values{{"contract_id", QStringLiteral("c-1")}, {"tenant_id", QStringLiteral("t-1")}});
    // The first month is fully paid: paid_amount_minor equals base_amount_minor, and the payment
    // and its allocation below carry the same 250000. Change them together.
    w.put("installments", base("i-1") + Values{{"contract_id", QStringLiteral("c-1")}, {"seq_no", sqlInt(1)},
                                              {"period_start", QStringLiteral("2020-09-01")},
                                              {"period_end", QStringLiteral("2020-09-30")},
                                              {"due_date", QStringLiteral("2020-09-01")},
                                              {"base_amount_minor", sqlInt(250000)}, {"paid_amount_minor", sqlInt(250000)}});
    w.put("payments", base("pay-1") + Values{{"receipt_no", QStringLiteral("RCP-2020-000001")}, {"contract_id", QStringLiteral("c-1")},
                                            {"tenant_id", QStringLiteral("t-1")}, {"paid_on", QStringLiteral("2020-09-01")},
                                            {"amount_minor", sqlInt(250000)}});
    w.put("payment_allocations", base("pa-1") + Values{{"payment_id", QStringLiteral("pay-1")},
                                                      {"installment_id", QStringLiteral("i-1")},
                                                      {"amount_minor", sqlInt(250000)}});
    w.put("maintenance_tickets", base("mt-1") + Values{{"property_id", QStringLiteral("p-1")}, {"title", QStringLiteral("Leak")},
                                                     {"opened_at", t}});
    // An event has a single time, occurred_at, so base() with its two timestamps is not used.
    w.put("ticket_events", {{"id", QStringLiteral("te-1")}, {"ticket_id", QStringLiteral("mt-1")},
                            {"event_type", QStringLiteral("created")}, {"occurred_at", t}});
    // ec-maintenance is a seeded category rather than a sample row, so the seeding of categories
    // has to come before this.
    w.put("expenses", base("ex-1") + Values{{"category_id", QStringLiteral("ec-maintenance")}, {"scope", QStringLiteral("property")},
                                           {"property_id", QStringLiteral("p-1")}, {"expense_date", QStringLiteral("2020-09-02")},
                                           {"amount_minor", sqlInt(5000)}, {"description", QStringLiteral("Plumber")}});
    // The definition comes before its value: cv-1 below refers to cf-1 and stores the employer of
    // tenant t-1.
    w.put("custom_field_defs", base("cf-1") + Values{{"entity_table", QStringLiteral("tenants")},
                                                   {"field_key", QStringLiteral("employer")},
                                                   {"label_ar", QString::fromUtf8("جهة العمل")},
                                                   {"field_type", QStringLiteral("text")}});
    w.put("custom_field_values", base("cv-1") + Values{{"field_def_id", QStringLiteral("cf-1")},
                                                     {"entity_id", QStringLiteral("t-1")},
                                                     {"value_text", QStringLiteral("Aramco")}});
    w.put("app_settings", {{"key", QStringLiteral("close_to_tray")}, {"value", QStringLiteral("1")}});
    // The dedup key is made of the rule key and the id of the installment, "rent_overdue/i-1".
    w.put("notifications", {{"id", QStringLiteral("nf-1")}, {"created_at", t}, {"rule_key", QStringLiteral("rent_overdue")},
                            {"entity_table", QStringLiteral("installments")}, {"entity_id", QStringLiteral("i-1")},
                            {"dedup_key", QStringLiteral("rent_overdue/i-1")}, {"title", QStringLiteral("Overdue")},
                            {"body", QStringLiteral("Rent is overdue")}});
    // City and district ids are integers, so base(), which makes a text id, cannot be used.
    w.put("geo_cities", {{"id", sqlInt(1)}, {"region_id", sqlInt(1)}, {"name_ar", QString::fromUtf8("الرياض")},
                         {"lat", 24.7136}, {"lng", 46.6753}});
    w.put("geo_districts", {{"id", sqlInt(10)}, {"city_id", sqlInt(1)}, {"region_id", sqlInt(1)},
                            {"name_ar", QString::fromUtf8("العليا")}, {"lat", 24.69}, {"lng", 46.68}});
    // A tenant with a title and an archive time, with no phone. Where the file lacks salutation or
    // archived_at, those values are dropped and t-5 remains as a plain tenant.
    w.put("tenants", base("t-5") + Values{{"full_name_ar", QString::fromUtf8("مستأجر بلقب")},
                                         {"salutation", QString::fromUtf8("السيد")},
                                         {"archived_at", SqlValue(kLegacyTimeMs + 50)}});
}

}  // namespace

// Returns the path of the file, for example dir/v4.db for version 4. The executor is local, so the
// caller opens the file anew.
QString buildLegacyFile(int version, const QString& dir) {
    const QString path = dir + QStringLiteral("/v%1.db").arg(version);
    SqliteTestExecutor db(path);
    // Gives the seeded rows the same time as the sample rows, whatever the time of the test run.
    const FixedClock clock(QDateTime::fromMSecsSinceEpoch(kLegacyTimeMs));
    // Tables, rows and version number go into one transaction, so the file gets its version
    // together with its full content.
    db.begin();
    // Version 1 is the one version without a snapshot call of its own here; its tables are derived
    // from version 2.
    for (const QString& statement : version == 1 ? version1Entities() : SchemaSnapshot(version).schemaEntities())
        db.exec(statement);
    ReferenceSeeder seeder(db, clock);
    // The thresholds add up: version 1 gets no reference rows, version 4 gets taxonomies and
    // expense categories, and version 5 and later get the reminder rules as well.
    if (version >= 2) seeder.seedTaxonomies();
    if (version >= 4) seeder.seedExpenseCategories();
    if (version >= 5) seeder.seedReminderRules();
    Writer writer(db);
    writeSampleRows(writer);
    // The version is part of the file itself, and it is what tells a migration where to start.
    db.setUserVersion(version);
    db.commit();
    return path;
}

}  // namespace dv::test
