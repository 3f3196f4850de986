/*
 * Builds an application scope over a folder of its own with the clock fixed at 1 February 2026,
 * seeds a lease with an installment due that day, and calls shellBuilt() to check that the draft
 * loop writes one message to the outbox and leaves its timer started.
 */
#include "app/scope/app_scope.h"
#include "core/security/secret_bytes.h"
#include "core/db/app_database.h"
#include "core/security/secure_store.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/test_env.h"

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

// The application's own wiring: each shell build runs the message drafts
// over the run's database.
TEST(DraftLoopWiring, TheShellsDraftLoopDraftsFromTheDatabase) {
    // A new id in the folder's name keeps each run away from the files of an earlier one.
    const QString root = tempDir(QStringLiteral("draft-loop/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QSettings prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    AppScope::Overrides o;
    o.secureStore = std::make_shared<MemorySecureStore>();
    o.folders = std::make_shared<FixedFolders>(root);
    o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    o.trayAvailable = [] { return false; };
    o.serviceHooks = true;
    o.shellHooks.makeUpdateBanner = [] { return nullptr; };
    AppScope scope(SecretBytes::fromText(QStringLiteral("draft-loop-key-0123456789abcdefghijklmnopq=")), prefsStore, std::move(o));

    writeCommsLease(scope.database());
    addCommsInstallment(scope.database(), QStringLiteral("con-1"), QStringLiteral("inst-1"), QStringLiteral("2026-02-01"), 100000);
    // The rule is switched on before shellBuilt(), so the first run of the loop already finds it.
    execSql(scope.database(), {QStringLiteral("UPDATE automation_rules SET enabled = 1 WHERE rule_key = 'tnt.rent_due_today'")});

    scope.shell().shellBuilt();
    auto drafted = [&] {
        return awaitResult(scope.database().run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
                   return std::get<std::int64_t>(
                       s.select(QStringLiteral("SELECT count(*) FROM message_outbox WHERE dedup_key = 'msg/tnt.rent_due_today/inst-1'"))
                           .at(0, 0));
               }))
            .value();
    };
    // The count is read only while the loop is idle, and must be exactly 1: a second draft for the
    // installment would fail the wait too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scope.shell().draftLoop().isRunning() && drafted() == 1; }, test::kAwaitLimitMs));
    EXPECT_TRUE(scope.shell().draftLoop().timerStarted());
}
