#include "backup_test_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dv::test {
namespace {

// Writes two archives of the sample office for the outside decryption check
// (decrypt_dvbk_test.sh); skipped unless that check asks for them.
TEST(BackupArchiveExport, WritesTwoArchivesOfTheSample) {
    const QString out = qEnvironmentVariable("DV_BACKUP_EXPORT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "run by decrypt_dvbk_test.sh";
    BackupFixture f;
    writeBackupSample(*f.db);
    for (const QString& name : {QStringLiteral("first.dvbk"), QStringLiteral("second.dvbk")}) {
        const Result<QString> r = f.backup();
        ASSERT_TRUE(r.isOk());
        QFile::remove(out + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(r.value(), out + QLatin1Char('/') + name));
        f.clock->advanceMs(1000);
    }
}

}  // namespace
}  // namespace dv::test
