#include "app/startup/database_file_step.h"
#include "core/db/app_database.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace dv {
namespace {

// An empty data file is not silently made anew: it is kept under a dated name
// and the notice, in both languages, names where.
TEST(DatabaseFileStep, AnEmptyDataFileIsKeptAsideAndTheUserIsTold) {
    const FixedFolders folders(test::tempDir(QStringLiteral("file-step/") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)));
    const QString path = AppDatabase::defaultPath(folders);
    EXPECT_TRUE(setAsideEmptyDatabaseFile(folders, clock).isEmpty());  // no file: a first run

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile(path).open(QIODevice::WriteOnly);
    const QString notice = setAsideEmptyDatabaseFile(folders, clock);
    const QString kept = path + QStringLiteral(".empty-2026-03-01_080509");
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(notice.contains(QStringLiteral("كان ملف البيانات فارغًا")));
    EXPECT_TRUE(notice.contains(QStringLiteral("The data file was empty")));
    EXPECT_EQ(notice.count(kept), 2);
}

}  // namespace
}  // namespace dv
