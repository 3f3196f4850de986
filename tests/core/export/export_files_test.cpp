#include "core/export/export_files.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dv;

TEST(ExportFiles, StampIsLocalTimeWithTwoDigitFields) {
    FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 3, 2)));
    EXPECT_EQ(exportStamp(clock), QStringLiteral("2026-01-05_090302"));
    clock.set(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(exportStamp(clock), QStringLiteral("987-12-31_235959"));
}

TEST(ExportFiles, BaseNameBecomesOneSafeComponent) {
    const struct { const char* in; const char* out; } cases[] = {
        {"owner-statement", "owner-statement"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a/b\\c", "a_b_c"},
        {"..hidden", "hidden"},
        {"  ", "export"},
        {"", "export"},
        {"..", "export"},
        {"tab\there\x01", "tabhere"},
        {"كشف حساب", "كشف حساب"},
        {"a:b*c?", "a_b_c_"},
    };
    for (const auto& c : cases) EXPECT_EQ(safeBaseName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ExportFiles, SameSecondGetsASuffixAndNothingEscapesTheFolder) {
    const QString root = test::tempDir("paths");
    const FixedFolders folders(root);
    const FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    const ExportTarget target{folders, clock};
    const QString reports = root + "/documents/Dalvor/reports/";
    const QString first = exportOutPath(target, QStringLiteral("r"), QStringLiteral("csv"));
    EXPECT_EQ(first, reports + "r-2026-01-05_093012.csv");
    writeFileAtomically(first, "one");
    const QString second = exportOutPath(target, QStringLiteral("r"), QStringLiteral("csv"));
    EXPECT_EQ(second, reports + "r-2026-01-05_093012-2.csv");
    writeFileAtomically(second, "two");
    EXPECT_EQ(exportOutPath(target, QStringLiteral("r"), QStringLiteral("csv")), reports + "r-2026-01-05_093012-3.csv");
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "one");
    EXPECT_TRUE(exportOutPath(target, QStringLiteral("../x"), QStringLiteral("pdf")).startsWith(reports + "_x-"));
}

TEST(ExportFiles, FailedWriteLeavesNothingBehind) {
    const QString root = test::tempDir("atomic");
    // A folder where the file should go: the rename cannot replace it.
    QDir().mkpath(root + "/taken.csv");
    EXPECT_THROW(writeFileAtomically(root + "/taken.csv", "x"), std::runtime_error);
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // A documents "folder" that is a file cannot hold the reports folder.
    QFile blocker(root + "/docs-file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct FileAsDocuments final : AppFolders {
        QString path;
        QString applicationSupport() const override { return path; }
        QString documents() const override { return path; }
        QString temporary() const override { return path; }
    } folders;
    folders.path = root + "/docs-file";
    const FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    EXPECT_THROW(exportOutPath({folders, clock}, QStringLiteral("r"), QStringLiteral("csv")), std::runtime_error);
}
