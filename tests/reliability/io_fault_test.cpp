// Disk faults underneath SQLite: each operation run with its n-th write, sync
// or open failing. The operation reports a failure, leaves no working file,
// the next operation on the same run works, and the office passes every check.
// The suite tries n = 1, 4, 16, 64, ... until the operation needs fewer calls;
// DV_FAULT_EVERY_N=1 tries every n, and scripts/fault_sweep.sh shares that
// out among fresh processes (DV_FAULT_KIND, DV_FAULT_SHARD).
#include "features/backup/data/backup_files.h"
#include "reliability/support/fault_vfs.h"
#include "reliability/support/office_under_test.h"
#include "reliability/support/reliability_checks.h"
#include "reliability/support/reliability_ops.h"
#include "support/test_env.h"

#include <QUuid>

#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dv::reliability {
namespace {

struct Fault {
    FaultVfs::Point point;
    int code;
    const char* name;
};
const Fault kFaults[] = {
    {FaultVfs::Point::Write, SQLITE_FULL, "write-full"},
    {FaultVfs::Point::Write, SQLITE_IOERR_WRITE, "write-ioerr"},
    {FaultVfs::Point::Sync, SQLITE_IOERR_FSYNC, "fsync-ioerr"},
    {FaultVfs::Point::Open, SQLITE_IOERR, "open-ioerr"},
};

// Which n this process tries: 1, 4, 16, ... by default; with DV_FAULT_EVERY_N=1
// every n, or with DV_FAULT_SHARD="k/K" only n = k+1, k+1+K, ... so that K
// processes share one sweep. DV_FAULT_KIND=<name> keeps one fault kind.
struct NValues {
    int first = 1;
    int step = 0;  // 0: times four
    int next(int n) const { return step ? n + step : n * 4; }
};
NValues nValues() {
    if (qEnvironmentVariableIntValue("DV_FAULT_EVERY_N") != 1) return {};
    const QStringList shard = qEnvironmentVariable("DV_FAULT_SHARD").split(QLatin1Char('/'));
    if (shard.size() == 2 && shard[1].toInt() > 0) return {shard[0].toInt() + 1, shard[1].toInt()};
    return {1, 1};
}
bool kindWanted(const Fault& fault) {
    const QString kind = qEnvironmentVariable("DV_FAULT_KIND");
    return kind.isEmpty() || kind == QLatin1String(fault.name);
}

QStringList archives(const OfficeUnderTest& o) {
    QStringList names;
    for (const BackupInfo& info : backup_files::listArchives(o.backupsDir())) names << info.name;
    return names;
}

// Runs the operation, turning a throw of the harness's own reads into a code.
QString runGuarded(OfficeUnderTest& o, Op op, std::mt19937& random) {
    try {
        return runOperation(o, op, random);
    } catch (const std::exception& e) {
        return QStringLiteral("threw: ") + QString::fromUtf8(e.what());
    }
}

// Failed expectations so far in the running test.
int failedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// A fresh office for `op` in a folder of its own.
QString preparedOffice(Op op) {
    const QString root = test::tempDir(QStringLiteral("io-faults/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    prepareOffice(root, op);
    return root;
}

class IoFaults : public testing::TestWithParam<Op> {};

TEST_P(IoFaults, EachFaultFailsTheOperationAndLosesNothing) {
    const Op op = GetParam();
    FaultVfs vfs;  // before any connection opens, so that all go through it
    const QString root = preparedOffice(op);
    auto office = std::make_unique<OfficeUnderTest>(root);
    ASSERT_EQ(office->openNormally(), QString());
    std::mt19937 random(44);
    int faultsGiven = 0;
    int faultsFailed = 0;
    const NValues values = nValues();
    for (const Fault& fault : kFaults) {
        if (!kindWanted(fault)) continue;
        for (int n = values.first; n <= 5000; n = values.next(n)) {
            SCOPED_TRACE(testing::Message() << fault.name << " at call " << n);
            const QStringList before = archives(*office);
            const int failedBefore = failedParts();
            vfs.arm(fault.point, n, fault.code);
            const QString outcome = runGuarded(*office, op, random);
            const bool fired = vfs.fired();
            const int calls = vfs.calls();
            vfs.disarm();
            if (!fired) {
                EXPECT_EQ(outcome, QString()) << "without a fault";
                // An operation that never makes a call of this kind (a read-only stage makes no sync) has nothing
                // to fail here: that is reported, not counted as a failure.
                std::printf("%s %s: %d calls%s, faults from n = %d\n", opName(op).toUtf8().constData(), fault.name, calls,
                            calls == 0 ? " (no call of this kind)" : "", values.first);
                break;
            }
            ++faultsGiven;
            if (values.step) std::printf("%s %s n = %d: %s\n", opName(op).toUtf8().constData(), fault.name, n,
                                         outcome.isEmpty() ? "finished" : outcome.toUtf8().constData());
            std::fflush(stdout);
            QStringList left = leftoversIn(*office, op == Op::Conversion && !outcome.isEmpty());
            // A stage that finished (this one or an earlier one) waits for the next start; checkOffice checks it is whole.
            if (op == Op::StageRestore)
                left.removeIf([](const QString& p) { return p.endsWith(QLatin1String(": dalvor.db.restore")); });
            EXPECT_EQ(left, QStringList());
            if (!outcome.isEmpty() && op == Op::Backup) {
                QStringList added = archives(*office);
                for (const QString& b : before) added.removeAll(b);
                // Failing only while it records itself, a backup keeps the archive it wrote; checkOffice
                // below checks that archive restores.
                EXPECT_EQ(added.size(), backupFailedAfterItsArchive(outcome) ? 1 : 0) << "a failed backup left "
                                                                                     << added.join(", ").toStdString();
            }
            if (!office->isOpen() && !office->openNormally().isEmpty()) {
                ADD_FAILURE() << "the office does not open after the fault";
            } else {
                EXPECT_EQ(runGuarded(*office, op, random), QString()) << "the next operation after " << outcome.toStdString();
                EXPECT_EQ(checkOffice(*office), QStringList());
            }
            if (failedParts() > failedBefore) {
                ++faultsFailed;
                std::printf("%s %s n = %d: FAILED\n", opName(op).toUtf8().constData(), fault.name, n);
                std::fflush(stdout);
                if (!values.step) return;
                // The sweep goes on from a fresh office, so that one fault hides no later one.
                office.reset();
                prepareOffice(root, op);
                office = std::make_unique<OfficeUnderTest>(root);
                ASSERT_EQ(office->openNormally(), QString());
            }
        }
    }
    // One kind's share of n may all lie past the calls of an operation that needs few, and one kind alone
    // may be a kind the operation never calls; over all kinds, no call at all means the layer was bypassed.
    if (values.step <= 1 && qEnvironmentVariableIsEmpty("DV_FAULT_KIND")) {
        EXPECT_GT(faultsGiven, 0);
    }
    std::printf("%s: %d faults given, %d failed\n", opName(op).toUtf8().constData(), faultsGiven, faultsFailed);
}

INSTANTIATE_TEST_SUITE_P(Operations, IoFaults, testing::ValuesIn(allOps()),
                         [](const testing::TestParamInfo<Op>& info) { return opName(info.param).toStdString(); });

// A recorded payment is on the disk when the call returns: its commit syncs,
// so a power cut right after a printed receipt cannot take the payment back
// and give its number again.
TEST(IoFaultsDurability, EveryPaymentCommitSyncs) {
    FaultVfs vfs;
    const QString root = preparedOffice(Op::RecordPayment);
    OfficeUnderTest office(root);
    ASSERT_EQ(office.openNormally(), QString());
    std::mt19937 random(44);
    for (int i = 0; i < 3; ++i) {
        vfs.arm(FaultVfs::Point::Sync, std::numeric_limits<int>::max(), SQLITE_IOERR_FSYNC);  // counts, never fires
        ASSERT_EQ(runOperation(office, Op::RecordPayment, random), QString());
        EXPECT_GE(vfs.calls(), 1) << "recording " << i;
        vfs.disarm();
    }
}

// A backup whose record fails (its commit's writes are the last it makes)
// reports the failure and keeps the archive it wrote, and that archive
// restores. Each try back from the last write of an earlier backup fails
// before the archive or while recording.
TEST(IoFaultsBackup, ARecordThatFailsKeepsAWholeArchive) {
    FaultVfs vfs;
    const QString root = preparedOffice(Op::Backup);
    OfficeUnderTest office(root);
    ASSERT_EQ(office.openNormally(), QString());
    std::mt19937 random(44);
    // The record's commit writes last (then syncs): failing one of those
    // writes fails only the record.
    vfs.arm(FaultVfs::Point::Write, std::numeric_limits<int>::max(), SQLITE_IOERR_WRITE);
    ASSERT_EQ(runOperation(office, Op::Backup, random), QString());
    const int writes = vfs.calls();
    vfs.disarm();
    bool keptOne = false;
    for (int n = writes; n > writes - 40 && n > 0 && !keptOne; --n) {
        SCOPED_TRACE(testing::Message() << "write " << n);
        const qsizetype before = archives(office).size();
        vfs.arm(FaultVfs::Point::Write, n, SQLITE_IOERR_WRITE);
        const QString outcome = runOperation(office, Op::Backup, random);
        const bool fired = vfs.fired();
        vfs.disarm();
        if (!fired) continue;
        ASSERT_FALSE(outcome.isEmpty());
        keptOne = backupFailedAfterItsArchive(outcome);
        EXPECT_EQ(archives(office).size(), before + (keptOne ? 1 : 0)) << outcome.toStdString();
        EXPECT_EQ(checkOffice(office), QStringList());
    }
    EXPECT_TRUE(keptOne) << "no write of the record was reached";
}

// The disk fills while the database is copied (the 81st write of a backup of
// this office): the backup fails, and the next one on the same open database,
// with room again, makes an archive that restores. Once, the copy's rollback
// needed room and left it attached to the connection, failing every later backup.
// The copy is written to disk under a key of its own: the fault is reached, and
// what it leaves must be neither attached, nor plain, nor left behind.
TEST(IoFaultsBackup, ADiskFullDuringTheCopyLeavesNothingAndTheNextBackupWorks) {
    FaultVfs vfs;
    const QString root = preparedOffice(Op::Backup);
    OfficeUnderTest office(root);
    ASSERT_EQ(office.openNormally(), QString());
    std::mt19937 random(44);
    const QStringList before = archives(office);
    vfs.arm(FaultVfs::Point::Write, 81, SQLITE_FULL);
    const QString outcome = runOperation(office, Op::Backup, random);
    EXPECT_TRUE(vfs.fired()) << "the copy no longer reaches the 81st write";
    vfs.disarm();
    EXPECT_FALSE(outcome.isEmpty());
    EXPECT_EQ(archives(office), before);
    EXPECT_EQ(selectRows(office.db(), QStringLiteral("PRAGMA database_list")).size(), 1u) << "the copy stayed attached";
    EXPECT_EQ(leftoversIn(office), QStringList());  // no plain copy, no half-written snapshot

    ASSERT_EQ(runOperation(office, Op::Backup, random), QString());
    QStringList added = archives(office);
    for (const QString& b : before) added.removeAll(b);
    EXPECT_GE(added.size(), 1);
    EXPECT_EQ(leftoversIn(office), QStringList());
    EXPECT_EQ(checkOffice(office), QStringList());  // restores every archive, the new one included
}

}  // namespace
}  // namespace dv::reliability
