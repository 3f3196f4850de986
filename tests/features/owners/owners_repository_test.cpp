/*
 * Runs the owners repository against a real database and checks each operation by its returned
 * result, the stored rows and the change_log journal. Refused calls must leave the journal count
 * as it was, so the tests read that count before the calls and compare it afterwards. Time comes
 * from the fixture's clock, which the tests move by hand to tell updated_at, created_at and
 * deleted_at apart.
 */
#include "features/owners/data/owners_repository.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"

using namespace dv;
using dv::test::awaitResult;
using dv::test::firstValue;

namespace {

class OwnersRepositoryTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    std::int64_t journalCount() { return scalar(QStringLiteral("SELECT count(*) FROM change_log")); }
    std::int64_t isDefault(const QString& id) {
        return scalar(QStringLiteral("SELECT is_default FROM owners WHERE id = ?1"), {id});
    }
    // Takes the value unchecked, so it suits setup steps whose creation is expected to succeed.
    QString create(const QString& name) { return awaitResult(repo.create({.name = name})).value(); }

    // Can be built from db here because the AppDbFixture base is constructed before this member.
    OwnersRepository repo{*db};
};

const AppFailure kBlankName = ValidationFailure::of(QStringLiteral("name"), QStringLiteral("requiredField"));

}  // namespace

TEST_F(OwnersRepositoryTest, CreateStoresTrimmedTextsBlankOnesAsNullAndNeverTheDefaultFlag) {
    EXPECT_EQ(awaitResult(repo.create({.name = QStringLiteral("   ")})).failure(), kBlankName);
    // Zero also shows that the default owner the database starts with has no journal row, so the
    // entry read further down belongs to the creation.
    EXPECT_EQ(journalCount(), 0);

    const auto id = awaitResult(repo.create({.name = QStringLiteral("  عبدالله  "),
                                             .nationalId = QStringLiteral(" 1012345678 "),
                                             .phone = QStringLiteral(" 050 111 2222 "),
                                             .email = QStringLiteral("   "),
                                             .notes = QString()}));
    ASSERT_TRUE(id.isOk());
    // In SQL, || gives NULL as soon as one operand is NULL, so the first four columns must hold
    // values. The coalesce yields 'null' only when email, notes and deleted_at are all NULL, which
    // covers the blank email and the null notes in one comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT name || '|' || national_id || '|' || phone || '|' || is_default || '|' || "
                                  "coalesce(email, notes, deleted_at, 'null') FROM owners WHERE id = ?1"), {id.value()}),
              QStringLiteral("عبدالله|1012345678|+966501112222|0|null"));
    EXPECT_EQ(text(QStringLiteral("SELECT entity_table || '|' || op || '|' || entity_id FROM change_log")),
              QStringLiteral("owners|I|") + id.value());
}

TEST_F(OwnersRepositoryTest, PhonesAreStoredAsTenantsPhonesAre) {
    // The first case traced: the digits fold to 0551234567, the leading 0 goes and +966 is put in
    // front, giving +966551234567. The same number typed without its 0 ends up the same.
    const struct {
        const char* typed;
        const char* stored;  // nullptr: NULL
    } cases[] = {
        {"٠٥٥١٢٣٤٥٦٧", "+966551234567"},    // Arabic-Indic digits, local form
        {"۰۵۵ ۱۲۳ ۴۵۶۷", "+966551234567"},   // Extended Arabic-Indic with spaces
        {"+966 55 123 4567", "+966551234567"},
        {"551234567", "+966551234567"},
        {"+44 20 7946 0958", "+442079460958"},  // a foreign number keeps its "+"
        {"٠١١٢٣٤٥٦٧٨", "0112345678"},         // not a mobile: digits folded, nothing added
        {"0512", "0512"},
        {"بدون", "بدون"},                     // no digits: as typed
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto id = awaitResult(repo.create({.name = QStringLiteral("مالك"), .phone = QString::fromUtf8(c.typed)}));
        ASSERT_TRUE(id.isOk());
        // The word 'null' stands for SQL NULL on both sides, so a blank phone stored as an empty
        // string would fail the comparison.
        const QString expected = c.stored ? QString::fromUtf8(c.stored) : QStringLiteral("null");
        EXPECT_EQ(text(QStringLiteral("SELECT coalesce(phone, 'null') FROM owners WHERE id = ?1"), {id.value()}), expected);
        // The same typed text goes through update as well, since both ways of writing an owner
        // must normalize alike.
        ASSERT_TRUE(awaitResult(repo.update(id.value(), {.name = QStringLiteral("مالك"), .phone = QString::fromUtf8(c.typed)})).isOk());
        EXPECT_EQ(text(QStringLiteral("SELECT coalesce(phone, 'null') FROM owners WHERE id = ?1"), {id.value()}), expected) << "update";
    }
}

TEST_F(OwnersRepositoryTest, UpdateReplacesTheTextsAndRefusesBlankNamesAndUnknownIds) {
    const QString id = awaitResult(repo.create({.name = QStringLiteral("مالك"), .phone = QStringLiteral("0501112222")})).value();
    // Without this step updated_at - created_at would be 0 whether or not the update stamped the
    // row; with it the difference must be 1000.
    clock->advanceMs(1000);
    // An update replaces the texts as a whole: the blank phone clears the stored number to NULL
    // instead of keeping it.
    ASSERT_TRUE(awaitResult(repo.update(id, {.name = QStringLiteral(" مالك جديد "), .phone = QStringLiteral("  ")})).isOk());
    EXPECT_EQ(text(QStringLiteral("SELECT name || '|' || coalesce(phone, 'null') || '|' || (updated_at - created_at) "
                                  "FROM owners WHERE id = ?1"), {id}),
              QStringLiteral("مالك جديد|null|1000"));
    EXPECT_EQ(text(QStringLiteral("SELECT op FROM change_log ORDER BY seq DESC LIMIT 1")), QStringLiteral("U"));

    // Taken after the successful update, so that the two refusals below must add nothing to it.
    const std::int64_t journal = journalCount();
    EXPECT_EQ(awaitResult(repo.update(id, {.name = QStringLiteral(" ")})).failure(), kBlankName);
    EXPECT_EQ(awaitResult(repo.update(QStringLiteral("nope"), {.name = QStringLiteral("اسم")})).failure(),
              AppFailure(NotFoundFailure{QStringLiteral("owners"), QStringLiteral("nope")}));
    EXPECT_EQ(journalCount(), journal);
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM owners WHERE id = ?1"), {id}), QStringLiteral("مالك جديد"));
}

TEST_F(OwnersRepositoryTest, DeleteRefusesTheDefaultOwnerAnOwnerWithPropertiesAndUnknownIds) {
    const QString withProperty = create(QStringLiteral("صاحب عمارة"));
    // Gives the first owner a live property, which is what blocks its deletion until the property
    // is marked deleted below.
    const auto building = test::seedBuilding(*db, {.ownerId = withProperty});
    const QString plain = create(QStringLiteral("بلا أملاك"));
    const std::int64_t journal = journalCount();

    struct Case {
        const char* name;
        QString id;
        AppFailure failure;
        QString code;
    };
    // The two rule refusals share the code DVR-1001 and differ in their reason, so the whole
    // failure is compared as well as the code. For the unknown id the expected failure carries an
    // empty id, where update and setDefault name the id asked for.
    const Case cases[] = {
        {"the default owner", test::defaultOwnerId(*db),
         ValidationFailure::of(QStringLiteral("owner"), QStringLiteral("ownerIsDefault")), QStringLiteral("DVR-1001")},
        {"an owner with a live property", withProperty,
         ValidationFailure::of(QStringLiteral("owner"), QStringLiteral("ownerHasProperties")), QStringLiteral("DVR-1001")},
        {"an unknown id", QStringLiteral("nope"), NotFoundFailure{QStringLiteral("owners"), QString()}, QStringLiteral("DVR-1002")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = awaitResult(repo.deleteOwner(c.id));
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), c.failure);
        EXPECT_EQ(r.failure().code(), c.code);
    }
    EXPECT_EQ(journalCount(), journal);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners WHERE deleted_at IS NOT NULL")), 0);

    // Once its property is deleted the owner may go; deletion leaves updated_at alone.
    test::markDeleted(*db, QStringLiteral("properties"), building.propertyId);
    // Both owners were last stamped before this step, so a deletion now gives deleted_at -
    // updated_at = 1000. Had deleting also stamped updated_at, the difference would be 0.
    clock->advanceMs(1000);
    for (const QString& id : {withProperty, plain}) {
        ASSERT_TRUE(awaitResult(repo.deleteOwner(id)).isOk());
        EXPECT_EQ(scalar(QStringLiteral("SELECT deleted_at - updated_at FROM owners WHERE id = ?1"), {id}), 1000);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT op FROM change_log ORDER BY seq DESC LIMIT 1")), QStringLiteral("D"));
    // Of three owners two are now deleted, and the stream leaves deleted rows out, so the default
    // owner remains.
    EXPECT_EQ(firstValue(repo.watchAll()).size(), 1u);
}

TEST_F(OwnersRepositoryTest, SetDefaultMovesTheFlagInOneJournaledTransaction) {
    const QString a = test::defaultOwnerId(*db);
    const QString b = create(QStringLiteral("ب"));
    // Counted after the creation of the second owner, which writes a journal entry of its own.
    const std::int64_t journal = journalCount();
    clock->advanceMs(1000);

    ASSERT_TRUE(awaitResult(repo.setDefault(b)).isOk());
    EXPECT_EQ(isDefault(a), 0);
    EXPECT_EQ(isDefault(b), 1);
    // Both the owner that lost the flag and the one that gained it carry the new time, hence two
    // rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners WHERE updated_at = ?1"), {clock->nowMs()}), 2);
    // Two owner rows change but one entry is written, and it names the new default.
    EXPECT_EQ(journalCount(), journal + 1);
    EXPECT_EQ(text(QStringLiteral("SELECT op || '|' || entity_id FROM change_log ORDER BY seq DESC LIMIT 1")),
              QStringLiteral("U|") + b);
    EXPECT_EQ(firstValue(repo.watchAll()).front().id, b);

    // Again on the default owner: stamped and journaled, the flag stays.
    ASSERT_TRUE(awaitResult(repo.setDefault(b)).isOk());
    EXPECT_EQ(isDefault(b), 1);
    EXPECT_EQ(journalCount(), journal + 2);
}

TEST_F(OwnersRepositoryTest, SetDefaultOfAMissingOrDeletedOwnerChangesNothing) {
    const QString a = test::defaultOwnerId(*db);
    const QString gone = create(QStringLiteral("محذوف"));
    ASSERT_TRUE(awaitResult(repo.deleteOwner(gone)).isOk());
    const std::int64_t journal = journalCount();
    // One id that never existed and one whose row is still there but deleted: both must be refused
    // alike, with the flag left where it was.
    for (const QString& id : {QStringLiteral("nope"), gone}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(awaitResult(repo.setDefault(id)).failure(), AppFailure(NotFoundFailure{QStringLiteral("owners"), id}));
        EXPECT_EQ(isDefault(a), 1);
        EXPECT_EQ(isDefault(gone), 0);
    }
    EXPECT_EQ(journalCount(), journal);
}

TEST_F(OwnersRepositoryTest, WatchAllListsTheDefaultFirstThenNamesInByteOrder) {
    // Created out of order so that the sort has to do the work. In bytes "A" (0x41) comes before
    // "b" (0x62) and "z" (0x7A), and Arabic letters start at higher bytes still. The deleted
    // "Aaron" would come right after the default if deleted rows were listed.
    for (const QString& name : {QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("بكر"), QStringLiteral("beta")})
        create(name);
    const QString deleted = create(QStringLiteral("Aaron"));
    ASSERT_TRUE(awaitResult(repo.deleteOwner(deleted)).isOk());

    std::vector<QString> names;
    for (const Owner& o : firstValue(ownersStreamProvider(*db))) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("منشأتي"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                                           QStringLiteral("zeta"), QStringLiteral("بكر")}));
}

TEST_F(OwnersRepositoryTest, AFailedJournalEntryLeavesTheOldDefault) {
    const QString a = test::defaultOwnerId(*db);
    const QString b = create(QStringLiteral("ب"));
    // The trigger aborts each insert into change_log from here on, so it must be installed after
    // the owner is created, as creating one is journaled too. setDefault then fails at its journal
    // entry, and its flag changes must be rolled back with it.
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.executeOnce(QStringLiteral("CREATE TRIGGER no_journal BEFORE INSERT ON change_log "
                                                 "BEGIN SELECT RAISE(ABORT, 'journal closed'); END"));
                    return Unit{};
                })).isOk());
    const auto r = awaitResult(repo.setDefault(b));
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    EXPECT_EQ(isDefault(a), 1);
    EXPECT_EQ(isDefault(b), 0);
}
