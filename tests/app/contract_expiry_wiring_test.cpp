/*
 * Builds a scope by hand over a folder of its own, writes one contract that ended the day before
 * the fixed clock, and reports the shell as built twice. The result is read from the change log,
 * where each expiry leaves a row. The contract must be in the database before the first report,
 * since that is what starts the job.
 */
#include "app/scope/app_scope.h"
#include "core/security/secret_bytes.h"
#include "core/db/app_database.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/test_env.h"

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;

// The application's own wiring: the first build of the shell marks ended
// contracts expired in the run's database, later builds do not run it again.
TEST(ContractExpiryWiring, TheFirstShellBuildExpiresEndedContracts) {
    const QString root = test::tempDir(QStringLiteral("expiry-wiring/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QSettings prefs(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    AppScope::Overrides o;
    o.secureStore = std::make_shared<MemorySecureStore>();
    o.folders = std::make_shared<FixedFolders>(root);
    o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    o.trayAvailable = [] { return false; };
    o.serviceHooks = true;
    o.shellHooks.backupCheck = [] { return QtFuture::makeReadyFuture(); };
    o.shellHooks.makeUpdateBanner = [] { return nullptr; };
    AppScope scope(SecretBytes::fromText(QStringLiteral("expiry-wiring-key-0123456789abcdefghijklm=")), prefs, std::move(o));

    test::writeContractRow(scope.database(), {.id = QStringLiteral("ended"), .contractNo = QStringLiteral("C-1"),
                                              .startDate = QStringLiteral("2025-02-01"), .endDate = QStringLiteral("2026-01-31")});
    auto journalRows = [&] {
        return test::awaitResult(scope.database().run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
            return std::get<std::int64_t>(
                s.select(QStringLiteral("SELECT COUNT(*) FROM change_log WHERE summary_key = 'contract_expired'")).at(0, 0));
        }));
    };
    // The second report follows at once, so it may arrive while the first job is still running.
    scope.shell().shellBuilt();
    scope.shell().shellBuilt();
    // Waits for exactly one row, as the job writes it after shellBuilt has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalRows().value() == 1; }, test::kAwaitLimitMs));
    // Gives a second run time to write its row, which would turn the count into 2.
    QTest::qWait(50);
    EXPECT_EQ(journalRows().value(), 1);
    EXPECT_TRUE(scope.shell().expiryJobStarted());
}
