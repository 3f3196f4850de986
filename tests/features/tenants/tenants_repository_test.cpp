/*
 * Drives TenantsRepository against a fixture database and looks at each outcome from two sides:
 * the result or live query the repository gives, and plain SQL on the tables and on change_log.
 * Repository calls are asynchronous, so awaitResult and firstValue turn them into plain values
 * before the next step. Many tests take the journal count, attempt a write and compare: a refused
 * write must leave the count alone, and a stored one is read back as the entry with the highest
 * seq. Time comes from the fixture's clock, which tests advance by hand where order or elapsed
 * time matters.
 */
#include "features/tenants/data/tenants_repository.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/test_env.h"

using namespace dv;
using dv::test::awaitResult;
using dv::test::firstResult;
using dv::test::firstValue;

namespace {

// Several tests expect exact counts over whole tables, such as one row in tenants after a single
// create, so the database has to start without tenants and phones. The fixture base supplies db,
// clock, scalar() and text().
class TenantsRepositoryTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Counts the whole journal and not one entity's entries, so a stray entry for another table
    // also breaks a before-and-after comparison.
    std::int64_t journalCount() { return scalar(QStringLiteral("SELECT count(*) FROM change_log")); }
    std::int64_t phoneCount(const QString& tenantId) {
        return scalar(QStringLiteral("SELECT count(*) FROM tenant_phones WHERE tenant_id = ?1"), {tenantId});
    }
    // Keeps the order the repository gives, which matters because callers take front() as the
    // primary number.
    std::vector<TenantPhone> phones(const QString& tenantId) { return firstValue(repo.watchPhones(tenantId)); }
    std::vector<QString> streamIds() {
        std::vector<QString> ids;
        // Opens a new live query on every call and takes its first value, so the ids show the
        // table as it is now and not as an earlier query saw it.
        for (const TenantListItem& item : firstValue(tenantsStreamProvider(*db))) ids.push_back(item.tenant.id);
        return ids;
    }
    // Gives no phone, so the tenant starts without a row in tenant_phones. The value is taken
    // without a check, which makes this a helper for setups where the create is expected to
    // succeed.
    QString createTenant(const QString& name = QStringLiteral("سالم")) {
        return awaitResult(repo.create({.fullNameAr = name})).value();
    }
    // A live, active contract with the tenant as co-tenant.
    QString coTenantContract(const QString& tenantId, const QString& status = QStringLiteral("active")) {
        // Another tenant takes the first place in tenantIds and the tenant under test the second,
        // so a check that looked at the first tenant alone would miss the contract.
        const QString primary = test::seedTenant(*db);
        return test::seedContract(*db, {.contractNo = QStringLiteral("C-2026-0042"),
                                        .status = status,
                                        .startDate = QStringLiteral("2027-01-01"),  // not begun yet
                                        .endDate = QStringLiteral("2027-12-31"),
                                        .tenantIds = {primary, tenantId}});
    }

    // The fixture base is constructed before this member and destroyed after it, so db already
    // exists when the repository binds to it.
    TenantsRepository repo{*db};
};

// Names the field by its input key and not by the column full_name_ar. Create and update are both
// expected to report this same failure.
const AppFailure kBlankName = ValidationFailure::of(QStringLiteral("fullNameAr"), QStringLiteral("requiredField"));

}  // namespace

TEST_F(TenantsRepositoryTest, CreateStoresTheTenantItsFirstPhoneAndOneJournalEntry) {
    struct Case {
        const char* name;
        std::optional<QString> phone;
        std::int64_t phones;
    };
    // The first number is trimmed for display and stored as +966551234567: the leading 0 gives way
    // to +966. A phone of spaces counts as no phone here, whereas addPhone refuses one as a
    // missing field.
    const Case cases[] = {
        {"local mobile", QStringLiteral(" 0551234567 "), 1},
        {"spaces only", QStringLiteral("   "), 0},
        {"no phone", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each round, because the cases share one database and its journal keeps
        // growing.
        const std::int64_t before = journalCount();
        const auto id = awaitResult(repo.create({.fullNameAr = QStringLiteral("  سالم العتيبي  "),
                                                 .kind = QStringLiteral("person"),
                                                 .salutation = QStringLiteral("mr"),
                                                 .idKind = QStringLiteral("iqama"),
                                                 .nationalId = QStringLiteral(" 2123456789 "),
                                                 .phone = c.phone}));
        ASSERT_TRUE(id.isOk());
        // In SQL, joining with || gives NULL as soon as one part is NULL, so this one comparison
        // also shows that all five columns are filled.
        EXPECT_EQ(text(QStringLiteral("SELECT full_name_ar || '|' || kind || '|' || salutation || '|' || id_kind || '|' || "
                                      "national_id FROM tenants WHERE id = ?1"), {id.value()}),
                  QStringLiteral("سالم العتيبي|person|mr|iqama|2123456789"));
        // coalesce returns its first non-null argument, so the literal comes back only if all five
        // columns before it are NULL.
        EXPECT_EQ(text(QStringLiteral("SELECT coalesce(full_name_en, email, notes, archived_at, deleted_at, 'all null') "
                                      "FROM tenants WHERE id = ?1"), {id.value()}),
                  QStringLiteral("all null"));
        // Stops the test on a mismatch, because front() below needs at least one phone.
        ASSERT_EQ(phoneCount(id.value()), c.phones);
        if (c.phones) {
            const TenantPhone p = phones(id.value()).front();
            EXPECT_EQ(p.numberE164, QStringLiteral("+966551234567"));
            EXPECT_EQ(p.numberDisplay, QStringLiteral("0551234567"));
            EXPECT_EQ(p.label, QStringLiteral("mobile"));
            EXPECT_TRUE(p.isPrimary);
        }
        // One entry is expected in all three cases: the phone stored along with a new tenant adds
        // no journal entry of its own.
        EXPECT_EQ(journalCount(), before + 1);
        EXPECT_EQ(text(QStringLiteral("SELECT entity_table || '|' || op || '|' || entity_id FROM change_log "
                                      "ORDER BY seq DESC LIMIT 1")),
                  QStringLiteral("tenants|I|") + id.value());
    }
}

TEST_F(TenantsRepositoryTest, BlankRequiredFieldsAreRefusedBeforeAnyWrite) {
    // Created before the journal count is taken, so its own entry stays out of the comparison. It
    // also gives the update and the phone a real tenant, which leaves the blank field as the
    // reason for refusal.
    const QString id = createTenant();
    const std::int64_t journal = journalCount();
    EXPECT_EQ(awaitResult(repo.create({.fullNameAr = QStringLiteral("  ")})).failure(), kBlankName);
    EXPECT_EQ(awaitResult(repo.updateTenant({.id = id, .kind = QStringLiteral("person"), .fullNameAr = QStringLiteral("\t")}))
                  .failure(),
              kBlankName);
    EXPECT_EQ(awaitResult(repo.addPhone(id, QStringLiteral("  "), true)).failure(),
              AppFailure(ValidationFailure::of(QStringLiteral("number"), QStringLiteral("requiredField"))));
    // A missing phone is reported on the name field, as a missing name is.
    for (const auto& [name, phone] : {std::pair{QStringLiteral("أخوه"), QStringLiteral(" ")},
                                      std::pair{QStringLiteral(" "), QStringLiteral("0500000000")}})
        EXPECT_EQ(awaitResult(repo.addEmergencyContact(id, name, phone)).failure(),
                  AppFailure(ValidationFailure::of(QStringLiteral("name"), QStringLiteral("requiredField"))));
    // The one row is the tenant created at the start; the refused create added none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM emergency_contacts")), 0);
    EXPECT_EQ(journalCount(), journal);
}

TEST_F(TenantsRepositoryTest, AddPhoneKeepsExactlyOnePrimaryAndListsItFirst) {
    const QString id = awaitResult(repo.create({.fullNameAr = QStringLiteral("سالم"), .phone = QStringLiteral("0551234567")})).value();

    // Added without the primary flag, so the number stored with the tenant must stay in front
    // although this one is newer.
    const auto second = awaitResult(repo.addPhone(id, QStringLiteral("0112345678"), false, QStringLiteral("home")));
    ASSERT_TRUE(second.isOk());
    EXPECT_EQ(phones(id).front().numberDisplay, QStringLiteral("0551234567"));

    // Arabic-Indic digits are read as 0501112223 and stored as +966501112223. The primary flag has
    // to move here from the first number.
    const auto third = awaitResult(repo.addPhone(id, QStringLiteral("٠٥٠١١١٢٢٢٣"), true, QStringLiteral("whatsapp")));
    ASSERT_TRUE(third.isOk());
    // Counted in the table as well, since the list's order alone would not reveal a second row
    // still marked primary.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenant_phones WHERE tenant_id = ?1 AND is_primary = 1"), {id}), 1);
    const TenantPhone first = phones(id).front();
    EXPECT_EQ(first.id, third.value());
    EXPECT_EQ(first.numberE164, QStringLiteral("+966501112223"));
    EXPECT_EQ(first.label, QStringLiteral("whatsapp"));
    // The newest entry is the insert of the third phone, so taking the mark off the old primary
    // leaves no later entry behind it.
    EXPECT_EQ(text(QStringLiteral("SELECT entity_table || '|' || op || '|' || entity_id FROM change_log ORDER BY seq DESC LIMIT 1")),
              QStringLiteral("tenant_phones|I|") + third.value());
}

TEST_F(TenantsRepositoryTest, AddEmergencyContactStoresTheNormalisedPhone) {
    const QString id = createTenant();
    // The inner spaces are dropped along with the leading 0, so 055 123 4567 is stored as
    // +966551234567. Name and relation are trimmed at both ends.
    const auto contact = awaitResult(repo.addEmergencyContact(id, QStringLiteral(" فهد "), QStringLiteral("055 123 4567"),
                                                              QStringLiteral(" أخ ")));
    ASSERT_TRUE(contact.isOk());
    const auto contacts = firstValue(repo.watchEmergencyContacts(id));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].name, QStringLiteral("فهد"));
    EXPECT_EQ(contacts[0].phone, QStringLiteral("+966551234567"));
    EXPECT_EQ(contacts[0].relation, QStringLiteral("أخ"));
    EXPECT_EQ(text(QStringLiteral("SELECT entity_table FROM change_log ORDER BY seq DESC LIMIT 1")),
              QStringLiteral("emergency_contacts"));
}

TEST_F(TenantsRepositoryTest, UpdateTenantStoresEmptiedOptionalFieldsAsNull) {
    const QString id = awaitResult(repo.create({.fullNameAr = QStringLiteral("سالم"), .nationalId = QStringLiteral("1012345678")})).value();
    // Moves the clock between create and update, so that updated_at - created_at comes to exactly
    // 1000 below.
    clock->advanceMs(1000);
    // The update replaces the whole set of fields. Emptiness arrives in several forms here (no
    // value, a null string, an empty string, and blanks with or without a newline), and all of
    // them must end as NULL.
    ASSERT_TRUE(awaitResult(repo.updateTenant({.id = id,
                                               .kind = QStringLiteral("company"),
                                               .fullNameAr = QStringLiteral(" شركة الريان "),
                                               .fullNameEn = QStringLiteral("  "),
                                               .salutation = std::nullopt,
                                               .idKind = std::nullopt,
                                               .nationalId = QString(),
                                               .nationality = QStringLiteral(" SA "),
                                               .email = QStringLiteral(""),
                                               .notes = QStringLiteral(" \n ")}))
                    .isOk());
    EXPECT_EQ(text(QStringLiteral("SELECT kind || '|' || full_name_ar || '|' || nationality || '|' || (updated_at - created_at) "
                                  "FROM tenants WHERE id = ?1"), {id}),
              QStringLiteral("company|شركة الريان|SA|1000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants WHERE id = ?1 AND full_name_en IS NULL AND salutation IS NULL "
                                    "AND id_kind IS NULL AND national_id IS NULL AND email IS NULL AND notes IS NULL"), {id}),
              1);
    // Kind, nationality and the identity number changed as well, yet the journalled changes are
    // expected to hold the name alone. The comparison is exact, so a further key in the JSON fails
    // it.
    EXPECT_EQ(text(QStringLiteral("SELECT op || '|' || changes FROM change_log ORDER BY seq DESC LIMIT 1")),
              QStringLiteral("U|{\"full_name_ar\":\"شركة الريان\"}"));
}

// Writes to an id that names no tenant report NotFound and journal nothing.
TEST_F(TenantsRepositoryTest, WritesToAnUnknownTenantAreNotFoundAndJournalNothing) {
    // Puts a real row in the table, so a write that ignored the id would have something to hit.
    createTenant();
    const std::int64_t journal = journalCount();
    // The failure carries the table and the id asked for, and all four writes must give an equal
    // one.
    const AppFailure notFound = NotFoundFailure{QStringLiteral("tenants"), QStringLiteral("nope")};
    EXPECT_EQ(awaitResult(repo.updateTenant({.id = QStringLiteral("nope"), .kind = QStringLiteral("person"),
                                             .fullNameAr = QStringLiteral("اسم")}))
                  .failure(),
              notFound);
    EXPECT_EQ(awaitResult(repo.archiveTenant(QStringLiteral("nope"))).failure(), notFound);
    EXPECT_EQ(awaitResult(repo.restoreTenant(QStringLiteral("nope"))).failure(), notFound);
    EXPECT_EQ(awaitResult(repo.deleteTenant(QStringLiteral("nope"))).failure(), notFound);
    EXPECT_EQ(notFound.code(), QStringLiteral("DVR-1002"));
    EXPECT_EQ(journalCount(), journal);
}

TEST_F(TenantsRepositoryTest, ArchivingACoTenantOfAnActiveContractIsRefusedWithItsNumber) {
    const QString id = createTenant();
    const QString contract = coTenantContract(id);
    const std::int64_t journal = journalCount();

    const auto refused = awaitResult(repo.archiveTenant(id));
    ASSERT_TRUE(refused.isErr());
    // The conflict carries the contract number a user can recognise, not the contract's id.
    EXPECT_EQ(refused.failure(), AppFailure(ConflictFailure{QStringLiteral("tenantHasActiveContract"), QStringLiteral("C-2026-0042")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants WHERE archived_at IS NOT NULL")), 0);
    EXPECT_EQ(journalCount(), journal);

    // Once the contract ends, the tenant can be archived and leaves the picker's list until restored.
    ASSERT_TRUE(awaitResult(db->run<Unit>([contract](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE contracts SET status = 'terminated' WHERE id = ?1"), {contract});
                    return Unit{};
                })).isOk());
    ASSERT_TRUE(awaitResult(repo.archiveTenant(id)).isOk());
    EXPECT_EQ(text(QStringLiteral("SELECT summary_key FROM change_log ORDER BY seq DESC LIMIT 1")), QStringLiteral("tenant_archived"));
    auto ids = streamIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);

    ASSERT_TRUE(awaitResult(repo.restoreTenant(id)).isOk());
    EXPECT_EQ(text(QStringLiteral("SELECT summary_key FROM change_log ORDER BY seq DESC LIMIT 1")), QStringLiteral("tenant_restored"));
    ids = streamIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
}

TEST_F(TenantsRepositoryTest, DeletingATenantWithAnyHistoryIsRefused) {
    struct Case {
        const char* name;
        // Takes the fixture as well as the tenant's id, because the seeding helpers need its
        // database.
        std::function<void(test::AppDbFixture&, const QString&)> history;
        bool refused;
    };
    // The first case ties the tenant to a contract of someone else through a voided payment alone,
    // the second through a deleted contract alone. Both still count as history, so neither flag
    // may filter the check.
    const std::vector<Case> cases = {
        {"only payment voided",
         [](test::AppDbFixture& f, const QString& id) {
             const QString other = test::seedTenant(*f.db);
             const QString c = test::seedContract(*f.db, {.tenantIds = {other}});
             test::seedPayment(*f.db, {.contractId = c, .tenantId = id, .paidOn = QStringLiteral("2026-02-01"),
                                       .amountMinor = 100000, .voided = true});
         },
         true},
        {"only contract deleted",
         [](test::AppDbFixture& f, const QString& id) { test::seedContract(*f.db, {.tenantIds = {id}, .deleted = true}); },
         true},
        {"never linked", [](test::AppDbFixture&, const QString&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = createTenant();
        // The fixture is a protected base; the conversion from *this compiles because it happens
        // inside a member of a derived class.
        c.history(*this, id);
        // Counted after the history is seeded, so entries made by the seeding cannot be taken for
        // entries of the refused delete.
        const std::int64_t journal = journalCount();
        const auto r = awaitResult(repo.deleteTenant(id));
        if (c.refused) {
            EXPECT_EQ(r.failure(), AppFailure(ConflictFailure{QStringLiteral("tenantHasHistory"), std::nullopt}));
            EXPECT_EQ(journalCount(), journal);
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants WHERE id = ?1 AND deleted_at IS NULL"), {id}), 1);
        } else {
            ASSERT_TRUE(r.isOk());
            EXPECT_EQ(text(QStringLiteral("SELECT op || '|' || summary_key FROM change_log ORDER BY seq DESC LIMIT 1")),
                      QStringLiteral("D|tenant_deleted"));
            const auto ids = streamIds();
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
        }
    }
}

TEST_F(TenantsRepositoryTest, TheStreamListsLiveUnarchivedTenantsNewestFirstAndFollowsWrites) {
    const QString older = createTenant(QStringLiteral("الأول"));
    // Without the step both tenants would carry the same creation time, and newest first would not
    // settle their order.
    clock->advanceMs(1000);
    const QString newer = createTenant(QStringLiteral("الثاني"));
    test::seedTenant(*db, {.archived = true});
    // This one query is kept through the later create, so the last check shows that it updates
    // itself and is not just read again.
    auto live = tenantsStreamProvider(*db);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    ASSERT_EQ(live->value()->size(), 2u);
    EXPECT_EQ(live->value()->at(0).tenant.id, newer);
    EXPECT_EQ(live->value()->at(1).tenant.id, older);

    clock->advanceMs(1000);
    const QString newest = createTenant(QStringLiteral("الثالث"));
    // The size is tested first, so front() is reached only with three rows present.
    EXPECT_TRUE(QTest::qWaitFor([&] { return live->value()->size() == 3u && live->value()->front().tenant.id == newest; }, test::kAwaitLimitMs));
}

TEST_F(TenantsRepositoryTest, APhoneForAnUnknownTenantIsRefusedByTheDatabaseAndWritesNothing) {
    const QString id = awaitResult(repo.create({.fullNameAr = QStringLiteral("سالم"), .phone = QStringLiteral("0551234567")})).value();
    const std::int64_t journal = journalCount();
    // Asks for the primary mark on purpose: the refused insert must leave the other tenant's
    // number, still marked primary, as it was.
    const auto r = awaitResult(repo.addPhone(QStringLiteral("nope"), QStringLiteral("0500000000"), true));
    ASSERT_TRUE(r.isErr());
    // The repository reports an unexpected failure here and not NotFound, unlike updates,
    // archiving, restoring and deleting with an unknown id.
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenant_phones")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_primary FROM tenant_phones WHERE tenant_id = ?1"), {id}), 1);
    EXPECT_EQ(journalCount(), journal);
}
