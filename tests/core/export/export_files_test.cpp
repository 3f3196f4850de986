/*
 * Checks how exported files get their names and reach the disk. A name is made of a cleaned base,
 * a stamp from the clock and an extension, with a number added when that name is taken.
 * exportOutPath chooses the path and writeFileAtomically fills it, so the tests write one file
 * before asking for the next. A fixed clock makes the names exact, and the tests that touch the
 * disk work in a temporary folder.
 */
#include "core/export/export_files.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dv;

TEST(ExportFiles, StampIsLocalTimeWithTwoDigitFields) {
    FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 3, 2)));
    EXPECT_EQ(exportStamp(clock), QStringLiteral("2026-01-05_090302"));
    // The year is not padded: 987 stays at three digits, while the other fields take two.
    clock.set(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(exportStamp(clock), QStringLiteral("987-12-31_235959"));
}

TEST(ExportFiles, BaseNameBecomesOneSafeComponent) {
    // Separators and characters such as : * ? become _, control characters are dropped and leading
    // dots removed. So ../../etc/passwd turns into .._.._etc_passwd and then, without its leading
    // dots, _.._etc_passwd. When nothing is left the name is export.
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
    // With this file on disk, the next call in the same second has to move on to -2.
    writeFileAtomically(first, "one");
    const QString second = exportOutPath(target, QStringLiteral("r"), QStringLiteral("csv"));
    EXPECT_EQ(second, reports + "r-2026-01-05_093012-2.csv");
    writeFileAtomically(second, "two");
    EXPECT_EQ(exportOutPath(target, QStringLiteral("r"), QStringLiteral("csv")), reports + "r-2026-01-05_093012-3.csv");
    // The first file still holds its own text, so the later write did not replace it.
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "one");
    // ../x becomes .._x and then _x, which keeps the file directly in the reports folder.
    EXPECT_TRUE(exportOutPath(target, QStringLiteral("../x"), QStringLiteral("pdf")).startsWith(reports + "_x-"));
}

TEST(ExportFiles, FailedWriteLeavesNothingBehind) {
    const QString root = test::tempDir("atomic");
    // A folder where the file should go: the rename cannot replace it.
    QDir().mkpath(root + "/taken.csv");
    EXPECT_THROW(writeFileAtomically(root + "/taken.csv", "x"), std::runtime_error);
    // Hidden files are counted too, so a temporary file left by the failed write would be found.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // A documents "folder" that is a file cannot hold the reports folder.
    QFile blocker(root + "/docs-file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Gives one path for all three folders. That path is a plain file, so no reports folder can be
    // made below it.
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

// A name too long for the file system (a property code of hundreds of
// characters, an Arabic title) is cut at its end, never in a character, and
// keeps its date; the file is then written.
TEST(ExportFiles, LongNamesAreCutToWhatTheFileSystemTakesKeepingTheDate) {
    const QString root = test::tempDir("long-names");
    const FixedFolders folders(root);
    const FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    const ExportTarget target{folders, clock};
    // The bases are long in different ways: 300 Arabic letters take 600 bytes in UTF-8, and 100
    // characters outside the basic plane take 400 bytes but 200 UTF-16 units. The limit therefore
    // has to be measured in bytes, not in characters.
    const struct {
        const char* name;
        QString base;
        QString start;
    } cases[] = {{"latin code", QStringLiteral("property-statement-") + QString(400, QLatin1Char('A')), QStringLiteral("property-statement-AAAA")},
                 {"arabic", QString(300, QChar(u'ك')), QString(10, QChar(u'ك'))},
                 {"outside the basic plane", QString::fromUcs4(std::u32string(100, U'\U0001F3E0').c_str()), QStringLiteral("\U0001F3E0")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int copy = 0; copy < 2; ++copy) {  // the second of the same second gets its "-2"
            const QString path = exportOutPath(target, c.base, QStringLiteral("xlsx"));
            const QString name = QFileInfo(path).fileName();
            // The limit covers the whole name, with its date, number and extension, so the base
            // has to give way to them.
            EXPECT_LE(name.toUtf8().size(), 248);
            EXPECT_TRUE(name.startsWith(c.start));
            EXPECT_TRUE(name.endsWith(copy == 0 ? QStringLiteral("-2026-01-05_093012.xlsx") : QStringLiteral("-2026-01-05_093012-2.xlsx")))
                << name.toStdString();
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
            // The file is really written, which also makes the name taken for the second copy.
            EXPECT_NO_THROW(writeFileAtomically(path, "x"));
            EXPECT_TRUE(QFileInfo::exists(path));
        }
    }
    // statementOutPath puts its own word before the code, so the cut is checked on this route too:
    // the start and the date both survive 300 digits.
    const QString statement = statementOutPath(target, QString(300, QLatin1Char('7')));
    EXPECT_TRUE(QFileInfo(statement).fileName().startsWith(QStringLiteral("statement-777")));
    EXPECT_TRUE(statement.endsWith(QStringLiteral("-2026-01-05_093012.pdf")));
    EXPECT_NO_THROW(writeFileAtomically(statement, "x"));
    // A name that fits is left whole.
    EXPECT_EQ(QFileInfo(exportOutPath(target, QString(200, QLatin1Char('b')), QStringLiteral("pdf"))).fileName(),
              QString(200, QLatin1Char('b')) + QStringLiteral("-2026-01-05_093012.pdf"));
}
