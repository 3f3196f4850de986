/*
 * Drives the backup scheduler through its check call and judges it by the archives in the backup
 * folder, the messages in a memory log sink and rows of the database. A check reads its switch,
 * interval and last backup time from app_settings and the passphrase from the secure store, so
 * each test writes those first and then waits for the returned future. Time comes from the
 * fixture's clock, which the tests move forward or back instead of waiting. The last test also
 * reads a log file that is set up once for the whole process.
 */
#include "backup_test_fixture.h"

#include "core/logging/log_sinks.h"
#include "features/backup/application/backup_scheduler.h"
#include "features/backup/application/integrity_service.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace dv::test {
namespace {

// The wait keeps the event loop turning, so work that finishes on the test's own thread can
// complete. A timeout fails the expectation but lets the calling test run on.
void awaitDone(QFuture<void> future) { EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, test::kAwaitLimitMs)); }

constexpr qint64 kHour = 3600 * 1000;
constexpr qint64 kDay = 24 * kHour;

// Member order matters here: the scheduler is built from the log root and the integrity service,
// so both are declared before it. The sink is attached in the constructor body, before a test can
// start a check.
struct SchedulerFixture : BackupFixture {
    SchedulerFixture() : integrity(*db, folders, *clock), scheduler(*db, integrity, *service, *clock, AppLogger(QStringLiteral("backup-scheduler"), logs)) {
        logs.init(true, {sink});
    }
    void setting(const QString& key, const QString& value) {
        // Both texts go straight into SQL literals, so neither may hold a single quote. Writing a
        // key again replaces its earlier value.
        execSql(*db, {QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('%1', '%2')").arg(key, value)});
    }
    void runCheck() { awaitDone(scheduler.check()); }

    LogRoot logs;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    IntegrityService integrity;
    BackupScheduler scheduler;
};

TEST(BackupScheduler, DecidesFromTheSwitchTheIntervalTheLastBackupAndThePassphrase) {
    const struct Case {
        const char* name;
        std::optional<QString> enabled;
        std::optional<QString> interval;
        std::optional<qint64> lastAgoMs;  // none: no last_backup_at row
        std::optional<QString> passphrase;
        bool backupExpected;
    } cases[] = {
        {"switch off", QStringLiteral("0"), std::nullopt, std::nullopt, kTestPassphrase, false},
        {"no switch row", std::nullopt, std::nullopt, std::nullopt, kTestPassphrase, false},
        {"on, never backed up", QStringLiteral("1"), std::nullopt, std::nullopt, kTestPassphrase, true},
        {"6 d 23 h of 7 d", QStringLiteral("1"), std::nullopt, 6 * kDay + 23 * kHour, kTestPassphrase, false},
        {"7 d of 7 d", QStringLiteral("1"), std::nullopt, 7 * kDay, kTestPassphrase, true},
        {"interval 3, 3 d", QStringLiteral("1"), QStringLiteral("3"), 3 * kDay, kTestPassphrase, true},
        {"interval 3, 2 d 23 h", QStringLiteral("1"), QStringLiteral("3"), 2 * kDay + 23 * kHour, kTestPassphrase, false},
        {"interval 0, just now", QStringLiteral("1"), QStringLiteral("0"), 0, kTestPassphrase, true},
        {"interval abc reads as 7", QStringLiteral("1"), QStringLiteral("abc"), 6 * kDay, kTestPassphrase, false},
        // Recorded before the clock went back: due now, not once the clock passes it.
        {"last backup a day in the future", QStringLiteral("1"), QStringLiteral("0"), -kDay, kTestPassphrase, true},
        {"last backup a year in the future, interval 7", QStringLiteral("1"), std::nullopt, -365 * kDay, kTestPassphrase, true},
        {"last backup a minute in the future", QStringLiteral("1"), std::nullopt, -60'000, kTestPassphrase, true},
        {"no passphrase", QStringLiteral("1"), std::nullopt, std::nullopt, std::nullopt, false},
        {"empty passphrase", QStringLiteral("1"), std::nullopt, std::nullopt, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps settings, archives and log records of one row of the
        // table out of the next.
        SchedulerFixture f;
        if (c.enabled) f.setting(QStringLiteral("auto_backup_enabled"), *c.enabled);
        if (c.interval) f.setting(QStringLiteral("auto_backup_interval_days"), *c.interval);
        // The age is subtracted from the clock: 6 d 23 h is 601,200,000 ms, just short of the
        // 604,800,000 ms of seven days. A negative age gives a time in the future.
        if (c.lastAgoMs) f.setting(QStringLiteral("last_backup_at"), QString::number(f.clock->nowMs() - *c.lastAgoMs));
        // An empty passphrase is still a value and is stored, which differs from the case where
        // the store has no entry.
        if (c.passphrase) f.store.write(OnboardingFlow::kPassphraseKey, c.passphrase->toUtf8());
        f.runCheck();
        EXPECT_EQ(f.backupFiles().size(), c.backupExpected ? 1 : 0);
        if (c.backupExpected) {
            // This must stop the test on a mismatch, since the next line indexes the first record.
            ASSERT_EQ(f.sink->records.size(), 1u);
            EXPECT_EQ(f.sink->records[0].message, QStringLiteral("scheduled backup ok"));
            // A due check also runs the integrity repair, which leaves one journal row. Joining
            // the count to an empty text makes SQLite return it as text.
            EXPECT_EQ(f.text(QStringLiteral("SELECT count(*) || '' FROM change_log WHERE summary_key = 'integrity_repaired'")),
                      QStringLiteral("1"));
        } else {
            EXPECT_TRUE(f.sink->records.empty());  // skipped checks say nothing
        }
    }
}

TEST(BackupScheduler, ACheckThatBeginsWhileOneRunsIsSkipped) {
    SchedulerFixture f;
    f.setting(QStringLiteral("auto_backup_enabled"), QStringLiteral("1"));
    f.store.write(OnboardingFlow::kPassphraseKey, kTestPassphrase.toUtf8());
    QFuture<void> first = f.scheduler.check();
    // No event loop turn lies between the two calls, so the second meets the first still under way
    // and hands back a finished future without starting a backup.
    QFuture<void> second = f.scheduler.check();
    EXPECT_TRUE(second.isFinished());
    awaitDone(first);
    EXPECT_EQ(f.backupFiles().size(), 1);
    // The flag has to drop once the first check ends, or later checks would be skipped too.
    EXPECT_FALSE(f.scheduler.isChecking());
}

TEST(BackupScheduler, AFailedBackupIsLoggedByCodeAndPruningStillRuns) {
    SchedulerFixture f;
    f.setting(QStringLiteral("auto_backup_enabled"), QStringLiteral("1"));
    f.store.write(OnboardingFlow::kPassphraseKey, kTestPassphrase.toUtf8());
    const QString dir = f.service->defaultBackupDir();
    // Nine empty archives are one more than pruning keeps, so a prune shows even though the backup
    // itself adds none.
    for (int i = 1; i <= 9; ++i) {
        QFile out(dir + QStringLiteral("/dalvor-2026-01-0%1T10-00-00.dvbk").arg(i));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    // The name the backup wants is taken by a folder: the rename fails.
    QDir(dir).mkdir(QStringLiteral("dalvor-2026-03-01T09-00-00.dvbk"));
    // The file inside keeps the folder from being empty, so removing it as an empty folder cannot
    // make room for the archive.
    QFile blocker(dir + QStringLiteral("/dalvor-2026-03-01T09-00-00.dvbk/keep"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.runCheck();
    ASSERT_EQ(f.sink->records.size(), 1u);
    EXPECT_EQ(f.sink->records[0].message, QStringLiteral("scheduled backup failed: DVR-2002"));
    // Nine archives less the one pruned; the folder with an archive's name is not listed.
    EXPECT_EQ(f.service->listBackups().size(), 8u);
}

// After the clock went back a year, the archives written since are the newest:
// pruning ranks by when archives were written, and the one just written stays.
TEST(BackupScheduler, AfterTheClockWentBackAYearBothNewArchivesAreKept) {
    SchedulerFixture f;
    f.setting(QStringLiteral("auto_backup_enabled"), QStringLiteral("1"));
    f.setting(QStringLiteral("auto_backup_interval_days"), QStringLiteral("0"));
    f.store.write(OnboardingFlow::kPassphraseKey, kTestPassphrase.toUtf8());
    // Written while the clock ran a year ahead: two by this run, six found in the folder.
    const QDateTime real = f.clock->now();
    f.clock->set(real.addYears(1));
    ASSERT_TRUE(f.backup().isOk());
    f.clock->advanceMs(kDay);
    ASSERT_TRUE(f.backup().isOk());
    const QString dir = f.service->defaultBackupDir();
    for (int i = 1; i <= 6; ++i) {
        // The months run from 04 to 09 of next year, matching the modification times set below,
        // and stay one digit after the literal 0.
        QFile out(dir + QStringLiteral("/dalvor-%1-0%2-01T09-00-00.dvbk").arg(real.date().year() + 1).arg(i + 3));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.setFileTime(real.addYears(1).addMonths(i), QFileDevice::FileModificationTime);
    }
    // Eight is exactly what pruning keeps, so each of the two checks that follow adds one archive
    // and pushes one out.
    ASSERT_EQ(f.backupFiles().size(), 8);

    f.clock->set(real);
    // The recorded last backup lies in the future now; as a restore of an older
    // database would, start from a last backup that is due.
    execSql(*f.db, {QStringLiteral("DELETE FROM app_settings WHERE key = 'last_backup_at'")});
    f.runCheck();
    f.clock->advanceMs(kHour);
    // The first check recorded its own time again, so the row goes before the second one as well.
    execSql(*f.db, {QStringLiteral("DELETE FROM app_settings WHERE key = 'last_backup_at'")});
    f.runCheck();
    const QStringList left = f.backupFiles();
    // Eight plus two new ones less two pruned. Ranked by bare modification time, the new archives
    // would be the oldest and would go first.
    EXPECT_EQ(left.size(), 8);
    EXPECT_TRUE(left.contains(backup_files::archiveName(real))) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.contains(backup_files::archiveName(real.addMSecs(kHour)))) << left.join(QLatin1Char(' ')).toStdString();
}

// The process log, written to a file as the application does.
QString processLogFile() {
    // The static is filled on the first call, so the process logger is set up once and later calls
    // return the same path.
    static const QString path = [] {
        const QString root = tempDir(QStringLiteral("backup-process-log"));
        FixedFolders folders(root);
        auto sink = std::make_shared<FileLogSink>(folders);
        AppLogger::init(true, {sink});
        return sink->path();
    }();
    return path;
}

TEST(BackupScheduler, ThePassphraseReachesNoLog) {
    const QString logFile = processLogFile();
    SchedulerFixture f;
    f.setting(QStringLiteral("auto_backup_enabled"), QStringLiteral("1"));
    f.store.write(OnboardingFlow::kPassphraseKey, kTestPassphrase.toUtf8());
    f.runCheck();
    ASSERT_EQ(f.backupFiles().size(), 1);
    const QString archive = f.backupsDir() + QLatin1Char('/') + f.backupFiles().first();
    // The wrong passphrase contains the right one, so the search at the end would find it if the
    // failed restore logged it.
    EXPECT_TRUE(f.restore(archive, kTestPassphrase + QStringLiteral("x")).isErr());
    EXPECT_TRUE(f.restore(archive).isOk());
    f.store.failWith(SecureStore::Status::Unavailable);
    // Eight days exceed the default interval of seven, so the check is due and reaches the failing
    // store.
    f.clock->advanceMs(8 * kDay);
    f.runCheck();

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Shows that the file does receive log lines; an empty one would pass the next expectation
    // without proving anything.
    EXPECT_TRUE(text.contains("restore failed"));
    EXPECT_FALSE(text.contains(kTestPassphrase.toUtf8()));
    for (const auto& r : f.sink->records) EXPECT_FALSE((r.message + r.error).contains(kTestPassphrase));
}

}  // namespace
}  // namespace dv::test
