/*
 * Checks what a brand-new database file holds once MigrationStrategy has opened it: the reference
 * rows, their ids, texts and timestamps, and the sequences. The fixture creates such a file before
 * each of its tests, with a clock that stands still, so times and year-bound sequences can be
 * compared exactly. The tests then read the tables back through SQL. One test seeds two groups a
 * second time to see them refused, and one outside the fixture builds a file per interface
 * language.
 */
#include "core/db/schema/migration_strategy.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/seed/message_template_seeds.h"
#include "core/db/seed/reference_seeder.h"
#include "core/db/table_api.h"
#include "core/time/clock.h"
#include "core/db/support/sqlite_test_executor.h"
#include "support/test_env.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace dv;
using dv::test::SqliteTestExecutor;

namespace {

// Late on the last day of a year: the sequences must be of that year.
const QDateTime kSeedTime(QDate(2025, 12, 31), QTime(23, 59, 30));

// Both members are constructed before the constructor body runs, so the migration there gets a
// ready executor and clock.
class NewFileSeed : public ::testing::Test {
protected:
    // Opening creates the tables, seeds them and sets the version, so a test body starts from the
    // finished file.
    NewFileSeed() : db(dv::test::tempDir("seed") + "/new.db"), clock(kSeedTime) {
        MigrationStrategy(clock, SchemaSnapshot(kCurrentSchemaVersion).schemaEntities()).open(db);
    }

    QString text(const QString& sql, const std::vector<SqlValue>& binds = {}) {
        const SqlValue v = db.scalar(sql, binds);
        // NULL or a number comes back as "<not text>", so the comparison fails with a readable
        // value where a bare std::get would throw.
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("<not text>");
    }

    SqliteTestExecutor db;
    FixedClock clock;
};

}  // namespace

TEST_F(NewFileSeed, HoldsExactlyTheReferenceRows) {
    // everyRow is an SQL condition that each row of the table must meet; "1" is true for any row
    // and stands where the table must be empty.
    const struct {
        const char* table;
        std::int64_t rows;
        const char* everyRow;
    } cases[] = {
        {"property_types", 9, "is_system = 1 AND icon IS NULL AND tree_preset IS NULL AND archived_at IS NULL"},
        {"node_types", 8, "is_system = 1 AND icon IS NULL AND archived_at IS NULL"},
        {"expense_categories", 7, "is_system = 1 AND icon IS NULL AND archived_at IS NULL"},
        {"reminder_rules", 7, "enabled = 1"},
        {"message_templates", 32, "enabled = 1 AND is_system = 1 AND subject IS NULL"},
        {"automation_rules", 4, "enabled = 0 AND mode = 'review' AND audience = 'tenant' AND template_key = rule_key"},
        {"owners", 1, "is_default = 1 AND national_id IS NULL AND phone IS NULL AND email IS NULL AND notes IS NULL"},
        {"number_sequences", 3, "next_value = 1"},
        {"organizations", 0, "1"},
        {"change_log", 0, "1"},
        {"properties", 0, "1"},
        {"message_outbox", 0, "1"},
    };
    // The seeder takes its time from the fixed clock, so timestamps can be compared to the
    // millisecond.
    const std::int64_t now = kSeedTime.toMSecsSinceEpoch();
    for (const auto& c : cases) {
        // The two counts work together: 9 rows in total and 9 that meet the condition mean no
        // property type breaks it. The second count alone would miss an extra row that does.
        EXPECT_EQ(db.count(c.table), c.rows) << c.table;
        EXPECT_EQ(db.count(c.table, c.everyRow), c.rows) << c.table;
        // Sequences are left out of the timestamp check, and empty tables have nothing to compare.
        // Both uses of %1 receive the same number, because arg() replaces each occurrence of the
        // lowest marker.
        if (QString(c.table) != "number_sequences" && c.rows > 0) {
            EXPECT_EQ(db.count(c.table, QStringLiteral("created_at = %1 AND updated_at = %1 AND deleted_at IS NULL").arg(now)),
                      c.rows)
                << c.table;
        }
    }
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
}

TEST_F(NewFileSeed, TaxonomiesCarryTheirFixedIdsAndBothNames) {
    // In a freshly filled table rowid follows the order of insertion, so the joined string fixes
    // the seeding order as well as the set of ids.
    auto ids = [&](const char* table) {
        QStringList out;
        const SqlRows rows = db.query(QStringLiteral("SELECT id FROM %1 ORDER BY rowid;").arg(table));
        for (std::size_t i = 0; i < rows.size(); ++i) out << std::get<QString>(rows.at(i, 0));
        return out.join(' ');
    };
    EXPECT_EQ(ids("property_types"),
              "pt-building pt-villa pt-house pt-warehouse pt-shop pt-office pt-land pt-farm pt-hotel");
    EXPECT_EQ(ids("node_types"), "nt-floor nt-wing nt-unit nt-apartment nt-room nt-office nt-shop nt-warehouse");
    EXPECT_EQ(ids("expense_categories"),
              "ec-maintenance ec-utilities ec-taxes ec-cleaning ec-insurance ec-repairs ec-misc");

    const struct {
        const char* table;
        const char* id;
        const char* nameAr;
        const char* nameEn;
    } names[] = {{"property_types", "pt-building", "عمارة سكنية", "Building"},
                 {"property_types", "pt-shop", "محل تجاري", "Shop"},
                 {"node_types", "nt-apartment", "شقة", "Apartment"},
                 {"expense_categories", "ec-utilities", "خدمات (كهرباء/ماء)", "Utilities"},
                 {"expense_categories", "ec-taxes", "رسوم وضرائب", "Taxes & fees"}};
    for (const auto& n : names) {
        // A table name cannot be bound as a parameter, so it is pasted in while the id is bound.
        // Joining with || gives NULL if either name is NULL, which text() then turns into "<not
        // text>".
        const QString sql = QStringLiteral("SELECT name_ar || '|' || name_en FROM %1 WHERE id = ?;").arg(n.table);
        EXPECT_EQ(text(sql, {QString(n.id)}), QString::fromUtf8(n.nameAr) + '|' + n.nameEn) << n.id;
    }
}

TEST_F(NewFileSeed, RulesOwnerAndSequences) {
    const SqlRows reminders = db.query("SELECT rule_key, lead_days, id FROM reminder_rules ORDER BY rowid;");
    QStringList got;
    QSet<QString> ids;
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        // lead_days is a list kept as text, such as "[90,60,30]"; std::get would throw if the
        // column held a number or NULL.
        got << std::get<QString>(reminders.at(i, 0)) + '=' + std::get<QString>(reminders.at(i, 1));
        ids << std::get<QString>(reminders.at(i, 2));
    }
    EXPECT_EQ(got.join(' '), "rent_upcoming=[5] rent_overdue=[0] contract_expiring=[90,60,30] contract_expired=[0] "
                             "document_expiry=[30] maintenance_due=[0] backup_stale=[7]");
    // The set drops duplicates, so 7 entries from 7 rules mean that no two rules share an id.
    EXPECT_EQ(ids.size(), 7);
    EXPECT_EQ(ids.begin()->size(), 36);  // a UUID

    // rent_due_today has no lead days. ifnull turns its NULL into the text 'NULL', so that
    // std::get<QString> below does not throw.
    const SqlRows rules = db.query("SELECT id, rule_key, ifnull(lead_days, 'NULL') FROM automation_rules ORDER BY rowid;");
    got.clear();
    for (std::size_t i = 0; i < rules.size(); ++i)
        got << std::get<QString>(rules.at(i, 0)) + ':' + std::get<QString>(rules.at(i, 1)) + '=' +
                   std::get<QString>(rules.at(i, 2));
    EXPECT_EQ(got.join(' '), "rule-tnt.rent_upcoming:tnt.rent_upcoming=[3] rule-tnt.rent_due_today:tnt.rent_due_today=NULL "
                             "rule-tnt.rent_overdue:tnt.rent_overdue=[0] rule-tnt.lease_expiring:tnt.lease_expiring=[30]");

    EXPECT_EQ(text("SELECT name FROM owners;"), QString::fromUtf8("منشأتي"));
    EXPECT_EQ(text("SELECT id FROM owners;").size(), 36);

    // The year in the key and prefix comes from the clock: 2025 for contracts and receipts, none
    // for properties. kSeedTime is local time, so west of UTC the same instant is already in 2026
    // by UTC, and a year taken from UTC would show up here.
    const SqlRows seqs = db.query("SELECT seq_key, prefix, padding FROM number_sequences ORDER BY seq_key;");
    got.clear();
    for (std::size_t i = 0; i < seqs.size(); ++i)
        got << QStringLiteral("%1 %2 %3").arg(std::get<QString>(seqs.at(i, 0)), std::get<QString>(seqs.at(i, 1)))
                   .arg(std::get<std::int64_t>(seqs.at(i, 2)));
    EXPECT_EQ(got, QStringList({"contract-2025 C-2025- 4", "property P- 4", "receipt-2025 RCP-2025- 6"}));
}

TEST_F(NewFileSeed, MessageTemplatesInBothLanguagesWithTheirSeedIds) {
    EXPECT_EQ(db.count("message_templates", "locale = 'ar'"), 16);
    EXPECT_EQ(db.count("message_templates", "locale = 'en'"), 16);
    // The 16 + 16 rows share 16 distinct keys, so both languages cover the same messages as long
    // as neither repeats a key.
    EXPECT_EQ(std::get<std::int64_t>(db.scalar("SELECT count(DISTINCT template_key) FROM message_templates;")), 16);
    // Counts the rows that break the pattern; for example key tnt.custom and locale en must give
    // mt-tnt.custom-en.
    EXPECT_EQ(db.count("message_templates", "id != 'mt-' || template_key || '-' || locale"), 0);
    EXPECT_EQ(db.count("message_templates", "body LIKE '%' || char(10)"), 0);  // no line feed at the end

    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = 'mt-tnt.custom-en';"),
              "Dear {{tenantName}},\n\n{{companyName}}");
    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = 'mt-tnt.custom-ar';"),
              QString::fromUtf8("السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\n\n"
                                "{{companyName}}"));
    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = 'mt-tnt.rent_overdue-ar';"),
              QString::fromUtf8("السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\n"
                                "نفيدكم بأن دفعة الإيجار المستحقة بتاريخ {{dueDate}} لم تُسدَّد بعد، والمبلغ المتبقي "
                                "{{remainingBalance}}.\nنأمل التكرم بالسداد في أقرب وقت ممكن، ونبقى في خدمتكم لأي "
                                "استفسار.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"));
    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = 'mt-mnt.contractor_scheduled-en';"),
              "Hello,\nRegarding the work ({{ticketTitle}}){{#if propertyName}} at {{propertyName}}{{/if}}"
              "{{#if scheduledOn}}, scheduled for {{scheduledOn}}{{/if}}.\nPlease confirm. Thank you.\n"
              "{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}");

    // Restoring a default finds the same text the seed wrote.
    const MessageTemplateSeed* seed = findMessageTemplateSeed("tnt.custom", "en");
    // ASSERT ends the test here on a null pointer, before the next line dereferences it.
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->body, "Dear {{tenantName}},\n\n{{companyName}}");
    // A language without seeds gives null; there is no fallback to another language.
    EXPECT_EQ(findMessageTemplateSeed("tnt.custom", "fr"), nullptr);
}

// The fixture has already seeded these groups, so their fixed ids are taken when the seeder runs
// again on the same file. The unchanged counts show that nothing was added before the exception.
TEST_F(NewFileSeed, SeedingAGroupAgainFailsAtItsFirstRowAndAddsNothing) {
    ReferenceSeeder seeder(db, clock);
    EXPECT_THROW(seeder.seedTaxonomies(), DbException);
    EXPECT_THROW(seeder.seedAutomationRules(), DbException);
    EXPECT_EQ(db.count("property_types"), 9);
    EXPECT_EQ(db.count("node_types"), 8);
    EXPECT_EQ(db.count("automation_rules"), 4);
}

// The default owner is named in the interface language of the file's creation;
// only the name differs.
TEST(NewFileSeedLanguage, DefaultOwnerIsNamedInTheLanguageOfTheMoment) {
    // The language is an argument of the migration, so this test builds its own files instead of
    // using the fixture.
    const FixedClock clock(kSeedTime);
    for (const auto& [language, name] : {std::pair{"ar", "منشأتي"}, std::pair{"en", "My company"}}) {
        // The directory name includes the language, so the second pass does not open the file of
        // the first, which already has an owner.
        SqliteTestExecutor db(dv::test::tempDir(QStringLiteral("seed-") + language) + "/new.db");
        MigrationStrategy(clock, SchemaSnapshot(kCurrentSchemaVersion).schemaEntities(), language).open(db);
        const SqlValue owner = db.scalar("SELECT name FROM owners WHERE is_default = 1;");
        ASSERT_TRUE(std::holds_alternative<QString>(owner)) << language;
        EXPECT_EQ(std::get<QString>(owner), QString::fromUtf8(name)) << language;
        EXPECT_EQ(db.count("owners"), 1) << language;
    }
}
