// Disk faults underneath SQLite: each operation run with its n-th write, sync
// or open failing. The operation reports a failure, leaves no working file,
// the next operation on the same run works, and the office passes every check.
// DV_FAULT_EVERY_N=1 (scripts/fault_sweep.sh) tries every n; the suite tries
// n = 1, 4, 16, 64, ... until the operation needs fewer calls.
#include "features/backup/data/backup_files.h"
#include "reliability/support/fault_vfs.h"
#include "reliability/support/office_under_test.h"
#include "reliability/support/reliability_checks.h"
#include "reliability/support/reliability_ops.h"
#include "support/test_env.h"

#include <QUuid>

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
    {FaultVfs::Point::Write, SQLITE_FULL, "write full"},
    {FaultVfs::Point::Write, SQLITE_IOERR_WRITE, "write ioerr"},
    {FaultVfs::Point::Sync, SQLITE_IOERR_FSYNC, "fsync ioerr"},
    {FaultVfs::Point::Open, SQLITE_IOERR, "open ioerr"},
};

int nextN(int n) { return qEnvironmentVariableIntValue("DV_FAULT_EVERY_N") == 1 ? n + 1 : n * 4; }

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

class IoFaults : public testing::TestWithParam<Op> {};

TEST_P(IoFaults, EachFaultFailsTheOperationAndLosesNothing) {
    const Op op = GetParam();
    FaultVfs vfs;  // before any connection opens, so that all go through it
    const QString root = test::tempDir(QStringLiteral("io-faults/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    prepareOffice(root, op);
    OfficeUnderTest office(root);
    ASSERT_EQ(office.openNormally(), QString());
    std::mt19937 random(44);
    int faultsGiven = 0;
    for (const Fault& fault : kFaults) {
        for (int n = 1; n <= 5000; n = nextN(n)) {
            SCOPED_TRACE(testing::Message() << fault.name << " at call " << n);
            const QStringList before = archives(office);
            vfs.arm(fault.point, n, fault.code);
            const QString outcome = runGuarded(office, op, random);
            const bool fired = vfs.fired();
            vfs.disarm();
            if (!fired) {
                EXPECT_EQ(outcome, QString()) << "without a fault";
                break;
            }
            ++faultsGiven;
            QStringList left = leftoversIn(office, op == Op::Conversion && !outcome.isEmpty());
            // A stage that finished (this one or an earlier one) waits for the next start; checkOffice checks it is whole.
            if (op == Op::StageRestore)
                left.removeIf([](const QString& p) { return p.endsWith(QLatin1String(": dalvor.db.restore")); });
            EXPECT_EQ(left, QStringList());
            if (!outcome.isEmpty() && op == Op::Backup) {
                QStringList added = archives(office);
                for (const QString& b : before) added.removeAll(b);
                EXPECT_EQ(added, QStringList()) << "a failed backup left an archive";
            }
            if (!office.isOpen()) {
                ASSERT_EQ(office.openNormally(), QString());
            }
            EXPECT_EQ(runGuarded(office, op, random), QString()) << "the next operation after " << outcome.toStdString();
            EXPECT_EQ(checkOffice(office), QStringList());
            if (testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(faultsGiven, 0);
    std::printf("%s: %d faults given\n", opName(op).toUtf8().constData(), faultsGiven);
}

INSTANTIATE_TEST_SUITE_P(Operations, IoFaults, testing::ValuesIn(allOps()),
                         [](const testing::TestParamInfo<Op>& info) { return opName(info.param).toStdString(); });

}  // namespace
}  // namespace dv::reliability
