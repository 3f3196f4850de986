/*
 * The tests cover the organisation row, its settings and the change journal through
 * OrganizationRepository on a real database. Changes to the organisation are written together with
 * a journal entry, so most tests check both the row and the number or content of the entries,
 * while settings leave no entry. A refused call must leave both as they were. The clock moves only
 * when a test advances it, which allows exact checks of the timestamps.
 */
#include "features/settings_branding/data/organization_repository.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "features/settings_branding/data/settings_keys.h"
#include "support/test_env.h"

using namespace dv;
using dv::test::awaitResult;

namespace {

// Inheriting the database fixture lets the tests use db, clock, scalar and text directly. A base
// is built before the members, so db is ready when repo is made from it.
class OrganizationRepositoryTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    Result<QString> create(const QString& nameAr, std::optional<QString> nameEn = std::nullopt) {
        return awaitResult(repo.createOrg(QStringLiteral("hijri"), QStringLiteral("en"), nameAr, nameEn, 1250));
    }
    std::int64_t orgCount() { return scalar(QStringLiteral("SELECT count(*) FROM organizations")); }
    std::int64_t journalCount() { return scalar(QStringLiteral("SELECT count(*) FROM change_log")); }

    OrganizationRepository repo{*db};
};

// Creating and updating refuse a blank Arabic name with the same failure, so both tests compare
// against this one value.
const ValidationFailure kBlankNameAr = ValidationFailure::of(QStringLiteral("nameAr"), QStringLiteral("requiredField"));

}  // namespace

TEST_F(OrganizationRepositoryTest, CreateOrgStoresTheRowAndItsJournalEntry) {
    EXPECT_FALSE(awaitResult(repo.getOrg()).value().has_value());

    const auto id = create(QStringLiteral("  مكتب الريان  "), QStringLiteral(" Al Rayyan "));
    ASSERT_TRUE(id.isOk());

    const auto org = awaitResult(repo.getOrg()).value();
    ASSERT_TRUE(org.has_value());
    EXPECT_EQ(org->id, id.value());
    // Spaces around both names are cut off before they are stored.
    EXPECT_EQ(org->nameAr, QStringLiteral("مكتب الريان"));
    EXPECT_EQ(org->nameEn, QStringLiteral("Al Rayyan"));
    EXPECT_EQ(org->colorPrimary, QStringLiteral("#223049"));  // not the column's default
    EXPECT_EQ(org->currencyCode, QStringLiteral("SAR"));
    EXPECT_EQ(org->defaultCalendar, QStringLiteral("hijri"));
    EXPECT_EQ(org->defaultLocale, QStringLiteral("en"));
    EXPECT_EQ(org->vatRateBp, 1250);
    EXPECT_EQ(org->createdAt, clock->nowMs());
    EXPECT_EQ(org->updatedAt, clock->nowMs());

    EXPECT_EQ(journalCount(), 1);
    // Joining the columns checks the whole entry in one comparison. In SQL a NULL in any of them
    // makes the joined text NULL, so a missing part fails the check as well.
    EXPECT_EQ(text(QStringLiteral("SELECT summary_key || '|' || op || '|' || entity_table || '|' || entity_id FROM change_log")),
              QStringLiteral("onboarding_completed|I|organizations|") + id.value());
}

// The file was made before the office chose its language: the owner standing
// for the office takes the chosen language's name, but a name the user gave stays.
TEST_F(OrganizationRepositoryTest, CreateOrgNamesTheOfficeOwnerInTheChosenLanguageUnlessRenamed) {
    // The first and third rows show that the default name is recognised in either language and
    // switched to the chosen one. The second already fits, and the last is a name of the user's
    // own, which is left alone.
    const struct {
        const char* locale;
        const char* before;
        const char* after;
    } cases[] = {
        {"en", "منشأتي", "My company"},
        {"ar", "منشأتي", "منشأتي"},
        {"ar", "My company", "منشأتي"},
        {"en", "مكتبنا", "مكتبنا"},
    };
    for (const auto& c : cases) {
        // A second organisation would be refused, so each round removes the last one and puts the
        // owner's name back to its starting value.
        test::execSql(*db, {QStringLiteral("DELETE FROM organizations"),
                            QStringLiteral("UPDATE owners SET name = '%1' WHERE is_default = 1").arg(QString::fromUtf8(c.before))});
        ASSERT_TRUE(awaitResult(repo.createOrg(QStringLiteral("gregorian"), QString::fromLatin1(c.locale), QStringLiteral("مكتب"),
                                               std::nullopt, 1500))
                        .isOk());
        EXPECT_EQ(text(QStringLiteral("SELECT name FROM owners WHERE is_default = 1")), QString::fromUtf8(c.after))
            << c.locale << " " << c.before;
        // The owner is renamed in place; no second owner is added.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners")), 1);
    }
}

TEST_F(OrganizationRepositoryTest, CreateOrgRefusesABlankArabicNameAndASecondOrganisation) {
    // A null text, spaces, and a tab with a line break all count as blank, even though an English
    // name is given.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
        const auto r = create(blank, QStringLiteral("Name"));
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), AppFailure(kBlankNameAr));
        EXPECT_EQ(r.failure().code(), QStringLiteral("DVR-1001"));
    }
    // The refused calls wrote neither a row nor a journal entry.
    EXPECT_EQ(orgCount(), 0);
    EXPECT_EQ(journalCount(), 0);

    // An English name of spaces only is stored as the empty text when passed.
    const auto first = create(QStringLiteral("الأول"), QStringLiteral("   "));
    ASSERT_TRUE(first.isOk());
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->nameEn, QString());

    const auto second = create(QStringLiteral("الثاني"));
    ASSERT_TRUE(second.isErr());
    ASSERT_TRUE(second.failure().is<ConflictFailure>());
    EXPECT_EQ(second.failure().as<ConflictFailure>()->messageKey, QStringLiteral("orgExists"));
    EXPECT_EQ(second.failure().code(), QStringLiteral("DVR-1003"));
    EXPECT_EQ(orgCount(), 1);
    // Only the first creation is in the journal; the refused second one added nothing.
    EXPECT_EQ(journalCount(), 1);
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->nameAr, QStringLiteral("الأول"));
}

TEST_F(OrganizationRepositoryTest, UpdateBrandingChangesNamesAndColourWithItsJournalEntry) {
    // No organisation exists yet, so the update reports it as not found instead of creating one.
    auto missing = awaitResult(repo.updateBranding(QStringLiteral("#112233"), QStringLiteral("اسم"), std::nullopt));
    ASSERT_TRUE(missing.isErr());
    EXPECT_EQ(missing.failure(), AppFailure(NotFoundFailure{QStringLiteral("org"), QString()}));

    ASSERT_TRUE(create(QStringLiteral("قديم"), QStringLiteral("Old")).isOk());
    // Without this step createdAt and updatedAt would be equal, and the checks below could not
    // show that only updatedAt moves.
    clock->advanceMs(5000);
    ASSERT_TRUE(awaitResult(repo.updateBranding(QStringLiteral("#112233"), QStringLiteral(" جديد "), std::nullopt)).isOk());
    const auto org = awaitResult(repo.getOrg()).value();
    EXPECT_EQ(org->nameAr, QStringLiteral("جديد"));
    // Passing no English name clears the stored "Old"; it does not mean that the name is left as
    // it is.
    EXPECT_EQ(org->nameEn, std::nullopt);
    EXPECT_EQ(org->colorPrimary, QStringLiteral("#112233"));
    EXPECT_EQ(org->updatedAt, clock->nowMs());
    EXPECT_EQ(org->createdAt, clock->nowMs() - 5000);
    EXPECT_EQ(text(QStringLiteral("SELECT summary_key FROM change_log ORDER BY seq DESC LIMIT 1")),
              QStringLiteral("branding_updated"));

    // A blank Arabic name is refused here too, and nothing changes.
    const auto blank = awaitResult(repo.updateBranding(QStringLiteral("#000000"), QStringLiteral("  "), QStringLiteral("X")));
    ASSERT_TRUE(blank.isErr());
    EXPECT_EQ(blank.failure(), AppFailure(kBlankNameAr));
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->nameAr, QStringLiteral("جديد"));
    // One entry comes from the creation and one from the successful update. The update without an
    // organisation and the one with a blank name added none.
    EXPECT_EQ(journalCount(), 2);
}

TEST_F(OrganizationRepositoryTest, AFailedJournalEntryLeavesTheRowAsItWas) {
    // The organisation has to be created before the trigger exists, because creating it writes a
    // journal entry too.
    ASSERT_TRUE(create(QStringLiteral("قديم")).isOk());
    // Make the journal refuse writes; the row update must roll back with it.
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.executeOnce(QStringLiteral("CREATE TRIGGER no_journal BEFORE INSERT ON change_log "
                                                 "BEGIN SELECT RAISE(ABORT, 'journal closed'); END"));
                    return Unit{};
                })).isOk());
    const auto r = awaitResult(repo.updateBranding(QStringLiteral("#abcdef"), QStringLiteral("جديد"), std::nullopt));
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    // The old name is still there although only the journal insert was blocked, which shows that
    // both writes stand or fall together.
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->nameAr, QStringLiteral("قديم"));

    EXPECT_TRUE(awaitResult(repo.setLogo(QStringLiteral("att-1"))).isErr());
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->logoAttachmentId, std::nullopt);
}

TEST_F(OrganizationRepositoryTest, SetLogoSetsAndClearsTheReferenceAndDoesNothingWithoutAnOrganisation) {
    // With no organisation this succeeds without effect, and no entry is written for it.
    ASSERT_TRUE(awaitResult(repo.setLogo(QStringLiteral("att-1"))).isOk());
    EXPECT_EQ(journalCount(), 0);

    ASSERT_TRUE(create(QStringLiteral("مكتب")).isOk());
    ASSERT_TRUE(awaitResult(repo.setLogo(QStringLiteral("att-1"))).isOk());
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->logoAttachmentId, QStringLiteral("att-1"));
    ASSERT_TRUE(awaitResult(repo.setLogo(std::nullopt)).isOk());
    EXPECT_EQ(awaitResult(repo.getOrg()).value()->logoAttachmentId, std::nullopt);
    // Setting and clearing the logo are journalled once each. The call made before the
    // organisation existed is not among them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE summary_key = 'logo_updated'")), 2);
}

TEST_F(OrganizationRepositoryTest, SettingsAreReplacedAndMissingKeysReadAsNone) {
    EXPECT_EQ(awaitResult(repo.getSetting(settings_keys::kCloseToTray)).value(), std::nullopt);
    ASSERT_TRUE(awaitResult(repo.setSetting(settings_keys::kCloseToTray, QStringLiteral("1"))).isOk());
    ASSERT_TRUE(awaitResult(repo.setSetting(settings_keys::kCloseToTray, QStringLiteral("0"))).isOk());
    EXPECT_EQ(awaitResult(repo.getSetting(settings_keys::kCloseToTray)).value(), QStringLiteral("0"));
    // Writing a key again replaces its row, so two writes leave a single row with the last value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM app_settings WHERE key = ?1"), {settings_keys::kCloseToTray}), 1);
    EXPECT_EQ(journalCount(), 0);
}

TEST_F(OrganizationRepositoryTest, WatchOrgFollowsTheOrganisation) {
    auto live = repo.watchOrg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    // The outer value says that the query has answered, and the empty inner one that there is no
    // organisation yet.
    EXPECT_EQ(*live->value(), std::nullopt);

    ASSERT_TRUE(create(QStringLiteral("مكتب")).isOk());
    // This wait has to succeed before the last one, whose condition reads the name through the
    // inner optional.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value()->has_value(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(awaitResult(repo.updateBranding(QStringLiteral("#000000"), QStringLiteral("مكتب ٢"), std::nullopt)).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return (*live->value())->nameAr == QStringLiteral("مكتب ٢"); }, test::kAwaitLimitMs));
}
