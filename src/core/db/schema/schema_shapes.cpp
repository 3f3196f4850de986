/*
 * Builds the table layout that belongs to a shape number, as plain data that TableShape later
 * turns into SQL. buildShape() is the way in: its switch either spells a layout out through make()
 * or, for a table that has gained columns, takes the newest layout and removes them again through
 * without(). Those newest layouts sit in functions of their own, so an edit to one also changes
 * the older shapes derived from it. Nothing is cached or shared; each call returns a fresh value.
 */
#include "core/db/schema/schema_snapshot.h"
#include "core/db/table_api.h"

#include <initializer_list>

// The frozen table layouts of every schema version. A layout never changes
// once a version has shipped; a changed table gets a new shape number.

namespace dv {

namespace {

// One column as literals, in the order name, type, constraint. The constraint is raw SQL that goes
// into the statement unchanged, so defaults, CHECK and REFERENCES clauses are all written there.
struct Col {
    const char* name;
    const char* type;
    const char* constraint;
};

constexpr char kText[] = "TEXT";
constexpr char kInt[] = "INTEGER";
constexpr char kReal[] = "REAL";
constexpr char kNotNull[] = "NOT NULL";
// SQLite accepts an explicit NULL constraint and gives it no effect, since a column is nullable
// unless told otherwise. Writing it out gives each column here a constraint text.
constexpr char kNull[] = "NULL";
// Needs a column called id, which comes either from Std::Yes or from the layout's own list. SQLite
// lets a primary key that is not INTEGER hold NULL in an ordinary table, so the id columns also
// carry NOT NULL.
constexpr char kPrimaryKeyId[] = "PRIMARY KEY(id)";

enum class Std { No, Yes };

// Puts the four standard columns first when asked, then the listed ones, then the table
// constraints, keeping the order given. Nothing checks for duplicates, so a layout made with
// Std::Yes must not list id, created_at, updated_at or deleted_at again. The id has to equal the
// case label in buildShape() that returns the layout.
TableShape make(int id, const char* table, Std standard, std::initializer_list<Col> cols,
                std::initializer_list<const char*> constraints) {
    TableShape s;
    s.id = id;
    s.table = QString::fromLatin1(table);
    if (standard == Std::Yes) {
        // deleted_at is the one nullable column of the four. A row that has it set is still a row
        // to SQLite, so it keeps its place in UNIQUE constraints and foreign keys.
        s.columns = {{"id", kText, kNotNull},
                     {"created_at", kInt, kNotNull},
                     {"updated_at", kInt, kNotNull},
                     {"deleted_at", kInt, kNull}};
    }
    for (const Col& c : cols)
        s.columns.push_back({QString::fromLatin1(c.name), QString::fromLatin1(c.type), QString::fromLatin1(c.constraint)});
    for (const char* c : constraints) s.tableConstraints << QString::fromLatin1(c);
    return s;
}

// An earlier layout of a table: the later one without the columns added since.
TableShape without(TableShape later, int id, std::initializer_list<const char*> dropped) {
    // The layout is taken by value, so the caller's copy is untouched and the remaining columns
    // keep their order. A name that matches no column is ignored without an error, so a typing
    // mistake here would leave the column in the older shape. Table constraints are not adjusted
    // either: a dropped column must not be named in one.
    later.id = id;
    for (const char* name : dropped)
        std::erase_if(later.columns, [&](const SnapshotColumn& c) { return c.name == QLatin1String(name); });
    return later;
}

// The layout from version 6 on, with 4 standard and 16 own columns. Shape 0 is this one less
// color_accent and logo_attachment_id, which makes 18. Both are nullable, so rows from before
// version 6 can take them without a value.
TableShape organizations27() {
    return make(27, "organizations", Std::Yes,
                {{"name_ar", kText, kNotNull},
                 {"name_en", kText, kNull},
                 {"color_primary", kText, "NOT NULL DEFAULT '#0F766E'"},
                 {"color_accent", kText, kNull},
                 {"logo_attachment_id", kText, kNull},
                 {"theme_mode", kText, "NOT NULL DEFAULT 'system'"},
                 {"default_locale", kText, "NOT NULL DEFAULT 'ar'"},
                 {"default_calendar", kText, "NOT NULL DEFAULT 'gregorian'"},
                 {"currency_code", kText, "NOT NULL DEFAULT 'SAR'"},
                 {"currency_decimals", kInt, "NOT NULL DEFAULT 2"},
                 {"vat_registration_no", kText, kNull},
                 {"vat_rate_bp", kInt, "NOT NULL DEFAULT 1500"},
                 {"grace_days", kInt, "NOT NULL DEFAULT 0"},
                 {"city", kText, kNull},
                 {"phone", kText, kNull},
                 {"email", kText, kNull}},
                {kPrimaryKeyId});
}

// Std::No leaves out updated_at and deleted_at, so id and created_at are listed by hand. dedup_key
// is NOT NULL as well as unique, so no row escapes the duplicate check: a second row with the same
// key is refused even after the first has dismissed_at set.
TableShape notifications35() {
    return make(35, "notifications", Std::No,
                {{"id", kText, kNotNull},
                 {"created_at", kInt, kNotNull},
                 {"rule_key", kText, kNotNull},
                 {"entity_table", kText, kNotNull},
                 {"entity_id", kText, kNotNull},
                 {"dedup_key", kText, kNotNull},
                 {"title", kText, kNotNull},
                 {"body", kText, kNotNull},
                 {"read_at", kInt, kNull},
                 {"snoozed_until", kInt, kNull},
                 {"dismissed_at", kInt, kNull},
                 {"kept_at", kInt, kNull}},
                {kPrimaryKeyId, "UNIQUE(dedup_key)"});
}

// The newest of three layouts, with 15 columns. Shape 30 lacks archived_at and has 14; shape 8
// also lacks salutation and has 13. The two later columns stand in the middle of the list, whereas
// ALTER TABLE ADD COLUMN appends at the end, so the order in an upgraded file can differ and
// columns should be read by name.
TableShape tenants31() {
    return make(31, "tenants", Std::Yes,
                {{"kind", kText, "NOT NULL DEFAULT 'person'"},
                 {"salutation", kText, kNull},
                 {"archived_at", kInt, kNull},
                 {"full_name_ar", kText, kNotNull},
                 {"full_name_en", kText, kNull},
                 {"id_kind", kText, kNull},
                 {"national_id", kText, kNull},
                 {"passport_no", kText, kNull},
                 {"nationality", kText, kNull},
                 {"email", kText, kNull},
                 {"notes", kText, kNull}},
                {kPrimaryKeyId});
}

// Shape 12 is this layout without the two deposit_withheld columns and deposit_refunded_minor.
// Those three are nullable with no default, so NULL can be told apart from an amount of 0, while
// deposit_minor falls back to 0. vat_rate_bp has its own literal default here and does not follow
// the value stored in organizations. status, frequency and the like have no CHECK, so SQLite
// accepts any text in them.
TableShape contracts18() {
    return make(18, "contracts", Std::Yes,
                {{"contract_no", kText, kNotNull},
                 {"ejar_no", kText, kNull},
                 {"status", kText, "NOT NULL DEFAULT 'draft'"},
                 {"calendar_system", kText, "NOT NULL DEFAULT 'gregorian'"},
                 {"start_date", kText, kNotNull},
                 {"end_date", kText, kNotNull},
                 {"due_timing", kText, "NOT NULL DEFAULT 'in_advance'"},
                 {"frequency", kText, "NOT NULL DEFAULT 'monthly'"},
                 {"rent_amount_minor", kInt, kNotNull},
                 {"vat_treatment", kText, "NOT NULL DEFAULT 'exempt'"},
                 {"vat_rate_bp", kInt, "NOT NULL DEFAULT 1500"},
                 {"deposit_minor", kInt, "NOT NULL DEFAULT 0"},
                 {"deposit_withheld_minor", kInt, kNull},
                 {"deposit_withheld_reason", kText, kNull},
                 {"deposit_refunded_minor", kInt, kNull},
                 {"notice_period_days", kInt, kNull},
                 {"auto_renew", kInt, "NOT NULL DEFAULT 0 CHECK (auto_renew IN (0, 1))"},
                 {"renewed_from_id", kText, kNull},
                 {"activated_at", kInt, kNull},
                 {"terminated_on", kText, kNull},
                 {"termination_reason", kText, kNull},
                 {"notes", kText, kNull}},
                {kPrimaryKeyId});
}

// Property types without the tree preset: unit types and expense categories.
TableShape plainTaxonomy4(const char* table) {
    // The shape number stays 4 whatever table name is passed in. buildShape() only asks for
    // node_types; SchemaSnapshot renames the result when expense_categories uses the same shape.
    return make(4, table, Std::Yes,
                {{"name_ar", kText, kNotNull},
                 {"name_en", kText, kNull},
                 {"icon", kText, kNull},
                 {"is_system", kInt, "NOT NULL DEFAULT 0 CHECK (is_system IN (0, 1))"},
                 {"archived_at", kInt, kNull}},
                {kPrimaryKeyId});
}

}  // namespace

// Numbers identify layouts and say nothing about versions: shape 27 takes over from shape 0 at
// version 6, and shape 18 from shape 12 at version 3. The pairing of versions and numbers is kept
// in history() in schema_snapshot.cpp, so a new case has no effect until an entry there names it.
TableShape buildShape(int id) {
    switch (id) {
    case 0:
        return without(organizations27(), 0, {"color_accent", "logo_attachment_id"});
    // Keyed by seq_key, with no id or timestamps, so there is one row per sequence. A row inserted
    // with only its key and prefix starts at next_value 1 with padding 4.
    case 1:
        return make(1, "number_sequences", Std::No,
                    {{"seq_key", kText, kNotNull},
                     {"prefix", kText, kNotNull},
                     {"next_value", kInt, "NOT NULL DEFAULT 1"},
                     {"padding", kInt, "NOT NULL DEFAULT 4"}},
                    {"PRIMARY KEY(seq_key)"});
    // The key is declared on the column and the list of table constraints is empty because SQLite
    // allows AUTOINCREMENT only in a column's own INTEGER PRIMARY KEY clause. With it, a seq is
    // not used again after its row is deleted, so a higher seq means a later insert.
    case 2:
        return make(2, "change_log", Std::No,
                    {{"seq", kInt, "NOT NULL PRIMARY KEY AUTOINCREMENT"},
                     {"entity_table", kText, kNotNull},
                     {"entity_id", kText, kNotNull},
                     {"op", kText, kNotNull},
                     {"changed_at", kInt, kNotNull},
                     {"actor_user_id", kText, kNull},
                     {"changes", kText, kNull},
                     {"summary_key", kText, kNull}},
                    {});
    // The flag columns are integers limited to 0 and 1 by a CHECK, as SQLite has no separate
    // boolean type. NOT NULL is needed beside it, because a CHECK that evaluates to NULL counts as
    // passed.
    case 3:
        return make(3, "property_types", Std::Yes,
                    {{"name_ar", kText, kNotNull},
                     {"name_en", kText, kNull},
                     {"icon", kText, kNull},
                     {"is_system", kInt, "NOT NULL DEFAULT 0 CHECK (is_system IN (0, 1))"},
                     {"tree_preset", kText, kNull},
                     {"archived_at", kInt, kNull}},
                    {kPrimaryKeyId});
    case 4:
        return plainTaxonomy4("node_types");
    case 5:
        return make(5, "owners", Std::Yes,
                    {{"name", kText, kNotNull},
                     {"national_id", kText, kNull},
                     {"phone", kText, kNull},
                     {"email", kText, kNull},
                     {"notes", kText, kNull},
                     {"is_default", kInt, "NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1))"}},
                    {kPrimaryKeyId});
    // Both references are NOT NULL, so with foreign keys enforced an owner and a property type
    // must exist before a property can be inserted, and neither can be deleted while a property
    // still points to it.
    case 6:
        return make(6, "properties", Std::Yes,
                    {{"owner_id", kText, "NOT NULL REFERENCES owners(id)"},
                     {"property_type_id", kText, "NOT NULL REFERENCES property_types(id)"},
                     {"name", kText, kNotNull},
                     {"code", kText, kNotNull},
                     {"status", kText, "NOT NULL DEFAULT 'active'"},
                     {"city", kText, kNull},
                     {"district", kText, kNull},
                     {"address_note", kText, kNull},
                     {"gps_lat", kReal, kNull},
                     {"gps_lng", kReal, kNull},
                     {"notes", kText, kNull}},
                    {kPrimaryKeyId});
    // parent_id is nullable, which lets a node stand at the top of its tree. It has no REFERENCES
    // clause, unlike property_id and node_type_id, so SQLite does not check it and the code that
    // moves or deletes nodes has to keep it valid.
    case 7:
        return make(7, "property_nodes", Std::Yes,
                    {{"property_id", kText, "NOT NULL REFERENCES properties(id)"},
                     {"parent_id", kText, kNull},
                     {"node_type_id", kText, "NOT NULL REFERENCES node_types(id)"},
                     {"name", kText, kNotNull},
                     {"code", kText, kNull},
                     {"is_rentable", kInt, "NOT NULL DEFAULT 0 CHECK (is_rentable IN (0, 1))"},
                     {"area_sqm", kReal, kNull},
                     {"default_rent_minor", kInt, kNull},
                     {"manual_status", kText, kNull},
                     {"sort_order", kInt, "NOT NULL DEFAULT 0"},
                     {"notes", kText, kNull}},
                    {kPrimaryKeyId});
    case 8:
        return without(tenants31(), 8, {"salutation", "archived_at"});
    // number_e164 and number_display are separate columns and both required, so an insert has to
    // supply the two forms; SQLite does not derive one from the other.
    case 9:
        return make(9, "tenant_phones", Std::Yes,
                    {{"tenant_id", kText, "NOT NULL REFERENCES tenants(id)"},
                     {"label", kText, "NOT NULL DEFAULT 'mobile'"},
                     {"number_e164", kText, kNotNull},
                     {"number_display", kText, kNotNull},
                     {"is_primary", kInt, "NOT NULL DEFAULT 0 CHECK (is_primary IN (0, 1))"}},
                    {kPrimaryKeyId});
    case 10:
        return make(10, "emergency_contacts", Std::Yes,
                    {{"tenant_id", kText, "NOT NULL REFERENCES tenants(id)"},
                     {"name", kText, kNotNull},
                     {"relation", kText, kNull},
                     {"phone", kText, kNotNull}},
                    {kPrimaryKeyId});
    // entity_table and entity_id together point to a row in a table that varies from row to row. A
    // foreign key names one fixed table, so this link cannot be declared and deleting the target
    // leaves its attachment rows in place.
    case 11:
        return make(11, "attachments", Std::Yes,
                    {{"entity_table", kText, kNotNull},
                     {"entity_id", kText, kNotNull},
                     {"kind", kText, kNotNull},
                     {"file_sha256", kText, kNotNull},
                     {"file_ext", kText, kNotNull},
                     {"original_name", kText, kNotNull},
                     {"mime", kText, kNull},
                     {"size_bytes", kInt, kNotNull},
                     {"title", kText, kNull},
                     {"description", kText, kNull},
                     {"category", kText, kNull},
                     {"tags", kText, kNull},
                     {"expiry_date", kText, kNull}},
                    {kPrimaryKeyId});
    case 12:
        return without(contracts18(), 12,
                       {"deposit_withheld_minor", "deposit_withheld_reason", "deposit_refunded_minor"});
    // A row with its own id links one contract to one node. The pair is not declared unique, so
    // the same pair can be stored again when an earlier row has deleted_at set.
    case 13:
        return make(13, "contract_units", Std::Yes,
                    {{"contract_id", kText, "NOT NULL REFERENCES contracts(id)"},
                     {"node_id", kText, "NOT NULL REFERENCES property_nodes(id)"}},
                    {kPrimaryKeyId});
    case 14:
        return make(14, "contract_tenants", Std::Yes,
                    {{"contract_id", kText, "NOT NULL REFERENCES contracts(id)"},
                     {"tenant_id", kText, "NOT NULL REFERENCES tenants(id)"},
                     {"role", kText, "NOT NULL DEFAULT 'primary'"}},
                    {kPrimaryKeyId});
    // The base and VAT amounts are separate columns, and VAT defaults to 0 instead of NULL, so
    // adding the two in SQL gives a number on each row. paid_amount_minor is a stored figure that
    // SQLite does not keep in step with payment_allocations.
    case 15:
        return make(15, "installments", Std::Yes,
                    {{"contract_id", kText, "NOT NULL REFERENCES contracts(id)"},
                     {"seq_no", kInt, kNotNull},
                     {"period_start", kText, kNotNull},
                     {"period_end", kText, kNotNull},
                     {"due_date", kText, kNotNull},
                     {"base_amount_minor", kInt, kNotNull},
                     {"vat_amount_minor", kInt, "NOT NULL DEFAULT 0"},
                     {"paid_amount_minor", kInt, "NOT NULL DEFAULT 0"},
                     {"cancelled_at", kInt, kNull},
                     {"description", kText, kNull}},
                    {kPrimaryKeyId});
    // A payment refers to both its contract and its tenant, each checked by itself. SQLite does
    // not check that the tenant belongs to that contract through contract_tenants. voided_at lets
    // a row be marked while its receipt number stays on record.
    case 16:
        return make(16, "payments", Std::Yes,
                    {{"receipt_no", kText, kNotNull},
                     {"contract_id", kText, "NOT NULL REFERENCES contracts(id)"},
                     {"tenant_id", kText, "NOT NULL REFERENCES tenants(id)"},
                     {"paid_on", kText, kNotNull},
                     {"amount_minor", kInt, kNotNull},
                     {"method", kText, "NOT NULL DEFAULT 'cash'"},
                     {"reference", kText, kNull},
                     {"notes", kText, kNull},
                     {"voided_at", kInt, kNull},
                     {"void_reason", kText, kNull}},
                    {kPrimaryKeyId});
    // Splits payments over installments: a payment of 1000 may have one row of 600 and one of 400
    // for two installments. No constraint ties the sum of the rows to the payment's amount, so the
    // writer has to do so.
    case 17:
        return make(17, "payment_allocations", Std::Yes,
                    {{"payment_id", kText, "NOT NULL REFERENCES payments(id)"},
                     {"installment_id", kText, "NOT NULL REFERENCES installments(id)"},
                     {"amount_minor", kInt, kNotNull}},
                    {kPrimaryKeyId});
    case 18:
        return contracts18();
    case 19:
        return make(19, "maintenance_tickets", Std::Yes,
                    {{"property_id", kText, "NOT NULL REFERENCES properties(id)"},
                     {"node_id", kText, kNull},
                     {"title", kText, kNotNull},
                     {"description", kText, kNull},
                     {"priority", kText, "NOT NULL DEFAULT 'medium'"},
                     {"status", kText, "NOT NULL DEFAULT 'open'"},
                     {"contractor_name", kText, kNull},
                     {"contractor_phone", kText, kNull},
                     {"cost_minor", kInt, kNull},
                     {"scheduled_on", kText, kNull},
                     {"opened_at", kInt, kNotNull},
                     {"closed_at", kInt, kNull}},
                    {kPrimaryKeyId});
    // Has no updated_at or deleted_at, only the time in occurred_at. With Std::No the id must be
    // listed here, or the primary key constraint would name a column that does not exist.
    case 20:
        return make(20, "ticket_events", Std::No,
                    {{"id", kText, kNotNull},
                     {"ticket_id", kText, "NOT NULL REFERENCES maintenance_tickets(id)"},
                     {"event_type", kText, kNotNull},
                     {"detail", kText, kNull},
                     {"note", kText, kNull},
                     {"actor_user_id", kText, kNull},
                     {"occurred_at", kInt, kNotNull}},
                    {kPrimaryKeyId});
    // Only category_id is a checked reference. The property, node, contract and ticket ids are
    // nullable plain text, so an expense can be stored without any of them. Unlike in
    // installments, vat_amount_minor may be NULL, and in SQL amount plus NULL is NULL, so sums
    // over both columns need COALESCE.
    case 21:
        return make(21, "expenses", Std::Yes,
                    {{"category_id", kText, "NOT NULL REFERENCES expense_categories(id)"},
                     {"scope", kText, kNotNull},
                     {"property_id", kText, kNull},
                     {"node_id", kText, kNull},
                     {"contract_id", kText, kNull},
                     {"expense_date", kText, kNotNull},
                     {"amount_minor", kInt, kNotNull},
                     {"vat_amount_minor", kInt, kNull},
                     {"payee", kText, kNull},
                     {"description", kText, kNotNull},
                     {"maintenance_ticket_id", kText, kNull}},
                    {kPrimaryKeyId});
    // A field_key is unique within its entity_table, so two tables can use the same key. The
    // constraint ignores archived_at and deleted_at: an archived definition still holds its key.
    case 22:
        return make(22, "custom_field_defs", Std::Yes,
                    {{"entity_table", kText, kNotNull},
                     {"field_key", kText, kNotNull},
                     {"label_ar", kText, kNotNull},
                     {"label_en", kText, kNull},
                     {"field_type", kText, kNotNull},
                     {"options", kText, kNull},
                     {"is_required", kInt, "NOT NULL DEFAULT 0 CHECK (is_required IN (0, 1))"},
                     {"is_searchable", kInt, "NOT NULL DEFAULT 0 CHECK (is_searchable IN (0, 1))"},
                     {"sort_order", kInt, "NOT NULL DEFAULT 0"},
                     {"archived_at", kInt, kNull}},
                    {kPrimaryKeyId, "UNIQUE(entity_table, field_key)"});
    // At most one row per definition and entity. entity_id is stored without a table name; the
    // entity_table of the definition it refers to tells which table is meant. The three value
    // columns are all nullable and nothing requires exactly one to be filled.
    case 23:
        return make(23, "custom_field_values", Std::Yes,
                    {{"field_def_id", kText, "NOT NULL REFERENCES custom_field_defs(id)"},
                     {"entity_id", kText, kNotNull},
                     {"value_text", kText, kNull},
                     {"value_number", kReal, kNull},
                     {"value_date", kText, kNull}},
                    {kPrimaryKeyId, "UNIQUE(field_def_id, entity_id)"});
    // enabled defaults to 1 here but to 0 in automation_rules, so a row inserted without it starts
    // switched on in this table and switched off in that one.
    case 24:
        return make(24, "reminder_rules", Std::Yes,
                    {{"rule_key", kText, kNotNull},
                     {"enabled", kInt, "NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1))"},
                     {"lead_days", kText, kNotNull}},
                    {kPrimaryKeyId, "UNIQUE(rule_key)"});
    case 25:
        return without(notifications35(), 25, {"kept_at"});
    // KEY is an SQL keyword. Column names are quoted when the statement is built, but table
    // constraints are inserted as they stand, so this one carries its own quotes.
    case 26:
        return make(26, "app_settings", Std::No,
                    {{"key", kText, kNotNull}, {"value", kText, kNotNull}},
                    {"PRIMARY KEY(\"key\")"});
    case 27:
        return organizations27();
    // The id is an integer here, not text. A lone INTEGER primary key in SQLite is an alias of the
    // rowid, even when declared as a table constraint, so lookups by id need no extra index.
    case 28:
        return make(28, "geo_cities", Std::No,
                    {{"id", kInt, kNotNull},
                     {"region_id", kInt, kNotNull},
                     {"name_ar", kText, kNotNull},
                     {"name_en", kText, kNull},
                     {"lat", kReal, kNotNull},
                     {"lng", kReal, kNotNull}},
                    {kPrimaryKeyId});
    // city_id is a checked reference, so cities have to be loaded before their districts when
    // foreign keys are enforced. region_id is repeated from the city level as a plain number and
    // is not checked against it.
    case 29:
        return make(29, "geo_districts", Std::No,
                    {{"id", kInt, kNotNull},
                     {"city_id", kInt, "NOT NULL REFERENCES geo_cities(id)"},
                     {"region_id", kInt, kNotNull},
                     {"name_ar", kText, kNotNull},
                     {"name_en", kText, kNull},
                     {"lat", kReal, kNotNull},
                     {"lng", kReal, kNotNull}},
                    {kPrimaryKeyId});
    case 30:
        return without(tenants31(), 30, {"archived_at"});
    case 31:
        return tenants31();
    // One row per key and locale, so the same template_key may appear once for 'ar' and once for
    // 'en'.
    case 32:
        return make(32, "message_templates", Std::Yes,
                    {{"template_key", kText, kNotNull},
                     {"locale", kText, kNotNull},
                     {"subject", kText, kNull},
                     {"body", kText, kNotNull},
                     {"is_system", kInt, "NOT NULL DEFAULT 0 CHECK (is_system IN (0, 1))"},
                     {"enabled", kInt, "NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1))"}},
                    {kPrimaryKeyId, "UNIQUE(template_key, locale)"});
    // dedup_key is unique but nullable. SQLite treats NULLs as distinct in a UNIQUE constraint, so
    // many rows without a key can coexist, while two rows with the same key cannot. The rendered
    // text and recipient are stored in the row itself, so a later change to a template does not
    // alter them.
    case 33:
        return make(33, "message_outbox", Std::Yes,
                    {{"dedup_key", kText, kNull},
                     {"rule_key", kText, kNull},
                     {"template_key", kText, kNotNull},
                     {"locale", kText, kNotNull},
                     {"audience", kText, kNotNull},
                     {"audience_id", kText, kNull},
                     {"entity_table", kText, kNotNull},
                     {"entity_id", kText, kNotNull},
                     {"channel", kText, "NOT NULL DEFAULT 'wa_manual'"},
                     {"rendered_body", kText, kNotNull},
                     {"recipient_snapshot", kText, kNotNull},
                     {"attachment_ref", kText, kNull},
                     {"status", kText, "NOT NULL DEFAULT 'draft'"},
                     {"sent_at", kInt, kNull}},
                    {kPrimaryKeyId, "UNIQUE(dedup_key)"});
    // template_key is plain text because it could not be a foreign key: message_templates is
    // unique only on key and locale together, and SQLite requires the referenced columns to be
    // unique.
    case 34:
        return make(34, "automation_rules", Std::Yes,
                    {{"rule_key", kText, kNotNull},
                     {"audience", kText, kNotNull},
                     {"enabled", kInt, "NOT NULL DEFAULT 0 CHECK (enabled IN (0, 1))"},
                     {"mode", kText, "NOT NULL DEFAULT 'review'"},
                     {"lead_days", kText, kNull},
                     {"template_key", kText, kNotNull}},
                    {kPrimaryKeyId, "UNIQUE(rule_key)"});
    case 35:
        return notifications35();
    // A number without a case fails loudly instead of giving an empty layout, so a wrong entry in
    // history() stops the snapshot from being built.
    default:
        throw DbException(QStringLiteral("No table shape %1").arg(id));
    }
}

}  // namespace dv
