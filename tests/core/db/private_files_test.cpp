/*
 * Checks the permission bits of what the database, the log and the document writers leave on disk
 * while the umask is 022, under which a plain create gives 0644 files and 0755 folders. Each test
 * lets the code under test write, then reads the modes back and expects 0600 for files and 0700
 * for folders. Two of the tests first make things too wide, so narrowing is tested as well as
 * creation.
 */
#include "core/db/sqlite_connection.h"
#include "core/export/csv_export.h"
#include "core/export/export_files.h"
#include "core/logging/log_sinks.h"
#include "core/os/app_folders.h"
#include "db_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace dv::test {
namespace {

// A failed stat gives 0, so a missing file fails a comparison with 0600 or 0700 instead of
// passing. The mask drops the file type bits that st_mode also holds.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Sets the umask a desktop session usually has, for one test.
class Umask022 : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        old_ = ::umask(022);
    }
    // The umask belongs to the whole process, so it must be put back for the tests that run after
    // this one.
    void TearDown() override { ::umask(old_); }

private:
    mode_t old_ = 0;
};

TEST_F(Umask022, DataLogAndReportFoldersAre0700AndTheirFiles0600) {
    open();
    addNote(QStringLiteral("n1"), QStringLiteral("x"));  // the worker keeps the file, -wal and -shm open
    const QString data = QFileInfo(path).absolutePath();
    EXPECT_EQ(modeOf(data), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_TRUE(QFile::exists(path + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(modeOf(path + QLatin1String(suffix)), 0600u) << suffix;
    }
    db.reset();

    const FixedFolders folders(folder);
    FileLogSink log(folders);
    log.write(LogRecord{});
    EXPECT_EQ(modeOf(QFileInfo(log.path()).absolutePath()), 0700u);
    EXPECT_EQ(modeOf(log.path()), 0600u);

    const QString csv = exportCsv({folders, *clock}, {QStringLiteral("A")}, QStringLiteral("r"), {}, std::nullopt);
    EXPECT_EQ(modeOf(csv), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(csv).absolutePath()), 0700u);
}

TEST_F(Umask022, FilesLeftWideByAnOlderRunAreNarrowedAndTheConvertedFileIsPrivate) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        auto plain = SqliteConnection::open(path, {});
        plain->executeUncached(NotesTable(nullptr).createTableSql());
        plain->executeUncached(QStringLiteral("PRAGMA user_version = 1"));
    }
    ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755);
    // 0666 less the umask 022 is 0644: the file really starts out wide, so the 0600 expected below
    // has to come from the steps in between.
    ASSERT_EQ(modeOf(path), 0644u);

    open();
    addNote(QStringLiteral("n1"), QStringLiteral("x"));
    EXPECT_TRUE(lastOpen.convertedFromPlain);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(path + QLatin1String(suffix)), 0600u) << suffix;
}

// Documents/Dalvor made wider (by hand, or by a sync tool) is narrowed by every kind of
// document written into it, not only by a backup.
TEST_F(Umask022, AWiderDocumentsFolderIsNarrowedByEveryDocumentWrite) {
    const FixedFolders folders(folder);
    const ExportTarget target{folders, *clock};
    const QString root = folders.documents() + QStringLiteral("/Dalvor");
    const struct {
        const char* name;
        std::function<QString()> write;
    } writers[] = {
        {"receipt", [&] { return receiptOutPath(target, QStringLiteral("RCP-2026-0001")); }},
        {"statement", [&] { return statementOutPath(target, QStringLiteral("C-2026-0001")); }},
        {"export", [&] { return exportCsv(target, {QStringLiteral("A")}, QStringLiteral("r"), {}, std::nullopt); }},
    };
    for (const auto& w : writers) {
        // The folder is widened again for each writer, because the one before has just narrowed it
        // and would hide a writer that does nothing.
        ASSERT_TRUE(QDir().mkpath(root));
        ::chmod(QFile::encodeName(root).constData(), 0755);
        const QString path = w.write();
        EXPECT_EQ(modeOf(root), 0700u) << w.name;
        EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u) << w.name;
    }
}

}  // namespace
}  // namespace dv::test
