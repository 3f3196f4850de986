/*
 * Checks the data health card and the app lock card on the services of SettingsFixture. The health
 * tests damage the database with direct SQL or bare rows, let the card run its check, and read its
 * pill, lines and buttons once it is no longer busy. The lock tests follow the card through its
 * pill text and ask a separate AppLockStore over the same secure store what was really saved. Both
 * cards get their results asynchronously, so a state is waited for before it is compared.
 */
#include "features/settings_branding/application/app_lock_store.h"
#include "features/settings_branding/presentation/app_lock_card.h"
#include "features/settings_branding/presentation/card_status.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_fixture.h"
#include "support/fixtures/accessible_names.h"
#include "support/fixtures/backup_fixtures.h"
#include "ui/components/dv_pill.h"
#include "ui/components/progress_ring.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dv {
namespace {

bool waitIdle(HealthCard& card) {
    // The card is busy from its constructor on, so this can be called right after building it, as
    // well as after a click on check or repair.
    return QTest::qWaitFor([&card] { return !card.busy(); }, test::kAwaitLimitMs);
}

QString countText(QWidget* line) {
    // Expects a line of the card: a widget without a health-count label would give a null pointer
    // here.
    return line->findChild<QLabel*>(QStringLiteral("health-count"))->text();
}

TEST(HealthCardTest, ACleanOfficeIsConsistentWithoutRepair) {
    test::SettingsFixture f;
    HealthCard card(f.backup.integrity, {});
    EXPECT_TRUE(card.busy());  // checks at once
    ASSERT_TRUE(waitIdle(card));
    ASSERT_TRUE(card.report());
    EXPECT_EQ(card.pill()->label(), QStringLiteral("Everything is consistent"));
    EXPECT_EQ(card.pill()->tone(), DvPillTone::ok);
    EXPECT_TRUE(card.repairButton()->isHidden());
    // Nine checks, each with a line even when it found nothing; a count of zero shows as a tick
    // instead of a number.
    ASSERT_EQ(card.lines().size(), 9);
    for (QWidget* line : card.lines()) EXPECT_EQ(countText(line), QStringLiteral("✓"));
}

TEST(HealthCardTest, FindingsGivePillsIconsAndRepair) {
    test::SettingsFixture f;
    const auto lease = test::writeLease(f.app.database(), 2);
    // A voided payment still allocated: two dangling allocations, repairable.
    test::addPayment(f.app.database(), lease, QStringLiteral("pay-1"), QStringLiteral("R-1"), 20000,
                     {{lease.installmentIds[0], 10000}, {lease.installmentIds[1], 10000}});
    // Written straight to the table, so the payment's allocations stay behind, which is the state
    // the check looks for.
    test::execSql(f.app.database(), {QStringLiteral("UPDATE payments SET voided_at = 1 WHERE id = 'pay-1'")});
    HealthCard card(f.backup.integrity, {});
    ASSERT_TRUE(waitIdle(card));
    ASSERT_TRUE(card.report());
    const auto& r = *card.report();
    ASSERT_GT(r.count(QStringLiteral("orphanAllocations")), 0);
    EXPECT_FALSE(card.repairButton()->isHidden());
    EXPECT_EQ(test::unnamedIconButtons(&card), QStringList());
    // The warning pill applies when nothing critical was found, so this is settled before the
    // label is compared.
    ASSERT_FALSE(r.hasCritical());
    EXPECT_EQ(card.pill()->label(), QStringLiteral("Needs repair"));
    EXPECT_EQ(card.pill()->tone(), DvPillTone::warn);
    QWidget* line = card.findChild<QWidget*>(QStringLiteral("health-orphanAllocations"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(countText(line), QString::number(r.count(QStringLiteral("orphanAllocations"))) + QStringLiteral(" issues"));
    EXPECT_EQ(line->findChild<QWidget*>(QStringLiteral("health-icon"))->property("dvToneColor").toString(),
              DvTheme::tokens().warning.name());

    // Ownerless property as well: critical, repair still offered.
    test::execSql(f.app.database(), {QStringLiteral("UPDATE owners SET deleted_at = 1 WHERE id = 'own-1'")});
    // The report on the card dates from the last check, so the new damage needs another one. The
    // critical finding then outweighs the dangling allocations that are still there.
    card.checkButton()->click();
    ASSERT_TRUE(waitIdle(card));
    ASSERT_GT(card.report()->count(QStringLiteral("ownerlessProperties")), 0);
    EXPECT_EQ(card.pill()->label(), QStringLiteral("Critical issues"));
    EXPECT_EQ(card.pill()->tone(), DvPillTone::bad);
    EXPECT_FALSE(card.repairButton()->isHidden());
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("health-ownerlessProperties"))
                  ->findChild<QWidget*>(QStringLiteral("health-icon"))->property("dvToneColor").toString(),
              DvTheme::tokens().danger.name());
    // After the repair the same card holds a new report, so no further click on check is needed.
    card.repairButton()->click();
    ASSERT_TRUE(waitIdle(card));
    EXPECT_EQ(card.report()->count(QStringLiteral("orphanAllocations")), 0);
}

TEST(HealthCardTest, AFailingCheckLeavesItIdleWithTheCode) {
    test::SettingsFixture f;
    f.app.database();
    // Without this table a check fails; the card must still leave its busy state so that the user
    // can check again.
    test::execSql(f.app.database(), {QStringLiteral("DROP TABLE payment_allocations")});
    HealthCard card(f.backup.integrity, {});
    ASSERT_TRUE(waitIdle(card));
    EXPECT_TRUE(card.checkButton()->isEnabled());
    EXPECT_FALSE(card.errorLine()->isHidden());
    EXPECT_FALSE(card.errorLine()->text().isEmpty());
}

// Attachments whose file is missing are named under their line, so the office
// knows which documents to attach again; a long list ends with how many more.
TEST(HealthCardTest, MissingAttachmentsAreNamedUnderTheirLine) {
    test::SettingsFixture f;
    const auto lease = test::writeLease(f.app.database(), 1);
    const QStringList names = {QStringLiteral("a-lease.pdf"), QStringLiteral("b-id.jpg"), QStringLiteral("c.pdf"),
                               QStringLiteral("d.pdf"), QStringLiteral("e.pdf"), QStringLiteral("هوية.jpg")};
    // Adds rows whose files do not exist. The 64-character value differs per row, from a repeated
    // 'a' to a repeated 'f'.
    for (int i = 0; i < names.size(); ++i)
        test::addAttachment(f.app.database(), lease, QStringLiteral("att-%1").arg(i), QString(64, QLatin1Char('a' + i)), names[i]);
    HealthCard card(f.backup.integrity, {});
    ASSERT_TRUE(waitIdle(card));
    QWidget* line = card.findChild<QWidget*>(QStringLiteral("health-orphanAttachmentRows"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(countText(line), QStringLiteral("6 issues"));
    auto* listed = line->findChild<QLabel*>(QStringLiteral("health-names"));
    ASSERT_NE(listed, nullptr);
    const QString text = listed->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Files: "))) << text.toStdString();
    // Five of the six names are listed and the rest is counted: 6 - 5 gives "and 1 more". The
    // Arabic name comes last both in order of adding and in character order, so it is the one left
    // out.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(text.contains(names[i])) << names[i].toStdString();
    EXPECT_FALSE(text.contains(names[5]));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" and 1 more"))) << text.toStdString();
    // A clean line names nothing.
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("health-paidCacheDrift"))->findChild<QLabel*>(QStringLiteral("health-names")),
              nullptr);
}

TEST(HealthCardTest, UnknownKeysTakeTheLastLabel) {
    // The language is shared by the whole process, so it is put back to Arabic below; a failed
    // EXPECT does not stop the test, so that line is still reached.
    CurrentLanguage::set(QStringLiteral("en"));
    EXPECT_EQ(integrityCheckLabel(QStringLiteral("orphanAllocations")), QStringLiteral("Dangling allocations on voided payments"));
    EXPECT_EQ(integrityCheckLabel(QStringLiteral("somethingNew")), QStringLiteral("Search index out of date"));
    CurrentLanguage::set(QStringLiteral("ar"));
}

// The store's answer, waited for while events run (the memory store answers on a later turn).
template <typename T>
T answer(QFuture<T> future) {
    // On a timeout the failure is recorded, but result() still blocks until the future finishes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, test::kAwaitLimitMs));
    return future.result();
}

struct LockCardTest : ::testing::Test {
    test::SettingsFixture f;
    QString pillText(AppLockCard& card) {
        auto* pill = card.findChild<DvPill*>();
        // Gives an empty text while there is no pill, so it can be polled before the store has
        // answered.
        return pill ? pill->label() : QString();
    }
};

TEST_F(LockCardTest, ThreeCharactersAreRefusedFourSavedAndTheAppStaysUnlocked) {
    f.lock.load();
    AppLockCard card(f.app.secureStore(), f.lock);
    f.app.show(&card);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pillText(card) == QStringLiteral("Disabled"); }, test::kAwaitLimitMs));
    SecretTextDialog* d = card.openSetPassword();
    // Both fields hold the same three characters, which leaves the length as the reason for the
    // refusal.
    d->field()->setText(QStringLiteral("abc"));
    d->repeatField()->setText(QStringLiteral("abc"));
    d->actionButton()->click();
    EXPECT_TRUE(d->isVisible());
    // Typed twice: a mismatch is refused with a message, and nothing is stored.
    d->field()->setText(QStringLiteral("ab c"));
    // Four and five characters are both long enough and differ by one space, so inner spaces count
    // and are not collapsed.
    d->repeatField()->setText(QStringLiteral("ab  c"));
    d->actionButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->mismatchLabel()->isVisibleTo(d));
    EXPECT_EQ(d->mismatchLabel()->text(), QStringLiteral("The two passwords differ; type it again"));
    EXPECT_TRUE(d->repeatField()->text().isEmpty());
    EXPECT_FALSE(answer(AppLockStore(f.app.secureStore()).exists()).value());
    // The first field kept its text and just the repeat was cleared, so retyping that one is
    // enough.
    d->repeatField()->setText(QStringLiteral("ab c"));
    d->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pillText(card) == QStringLiteral("Enabled"); }, test::kAwaitLimitMs));
    // Setting a password does not lock the running session.
    EXPECT_EQ(f.lock.status(), AppLockState::Status::Unlocked);
    EXPECT_TRUE(answer(AppLockStore(f.app.secureStore()).verify(QStringLiteral("ab c"))).value());

    card.actionButton()->click();  // "Remove lock"
    EXPECT_TRUE(QTest::qWaitFor([&] { return pillText(card) == QStringLiteral("Disabled"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(answer(AppLockStore(f.app.secureStore()).exists()).value());
}

TEST_F(LockCardTest, AMalformedRecordShowsEnabledAndCanBeRemoved) {
    (void)f.app.secureStore().write(QString::fromLatin1(AppLockStore::kRecordKey), QByteArray("not json"));
    AppLockCard card(f.app.secureStore(), f.lock);
    // The record cannot be parsed, but its presence makes the lock count as set; otherwise a
    // damaged record would switch the lock off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pillText(card) == QStringLiteral("Enabled"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(answer(AppLockStore(f.app.secureStore()).verify(QString())).value());  // fails closed
    card.actionButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pillText(card) == QStringLiteral("Disabled"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(answer(AppLockStore(f.app.secureStore()).exists()).value());
}

TEST_F(LockCardTest, AFailingStoreShowsItsCodeAndNoSpinner) {
    // Set before the card exists, because the card asks the store when it is built.
    static_cast<MemorySecureStore&>(f.app.secureStore()).failWith(SecureStore::Status::Unavailable);
    AppLockCard card(f.app.secureStore(), f.lock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.status()->text().isEmpty(); }, test::kAwaitLimitMs));
    // Neither set nor unset: the empty value keeps a store failure apart from "no lock".
    EXPECT_FALSE(card.isSet().has_value());
    EXPECT_EQ(card.findChild<ProgressRing*>(), nullptr);
    static_cast<MemorySecureStore&>(f.app.secureStore()).failWith(std::nullopt);
}

}  // namespace
}  // namespace dv
