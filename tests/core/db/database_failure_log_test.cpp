/*
 * Provokes two database failures and counts their lines in a log file. Qt's messages are routed to
 * a log root whose one sink writes to a temporary folder. One failure is a bad query in a working
 * database, the other a file that cannot be opened.
 */
#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"
#include "core/logging/qt_message_routing.h"
#include "core/os/app_folders.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/process_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dv;

// Failures inside database jobs and at opening are logged by the engine
// through Qt's logging; they must reach the log file, not only standard error.
TEST(DatabaseFailureLog, AJobFailureAndAnOpeningFailureReachTheLogFile) {
    FixedFolders folders(test::tempDir(QStringLiteral("db-failure-log")));
    auto sink = std::make_shared<FileLogSink>(folders);
    LogRoot root;
    root.init(false, {sink});
    // The message handler is global to the process, so the previous one is kept and put back
    // before root goes out of scope.
    const QtMessageHandler previous = routeQtMessages(root);

    {
        test::AppDbFixture fx;
        auto failed = test::awaitResult(fx.db->run<int>([](DbSession& s) -> Result<int> {
            s.select(QStringLiteral("SELECT * FROM no_such_table"));
            return 1;
        }));
        EXPECT_TRUE(failed.isErr());
    }
    {
        const QString path = test::tempDir(QStringLiteral("db-failure-log/garbage")) + QStringLiteral("/data/dalvor.db");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile garbage(path);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // Neither a plain SQLite header nor pages encrypted under this key, so the opening fails
        // and the job gets an error.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        AppDatabase db(appDatabaseConfig(path, SecretBytes::fromText(QStringLiteral("k")), nullptr));
        EXPECT_TRUE(test::awaitResult(db.run<int>([](DbSession&) -> Result<int> { return 1; })).isErr());
    }
    qInstallMessageHandler(previous);

    // One line for the bad query and one for the job whose database could not open.
    EXPECT_EQ(test::countInFile(sink->path(), QStringLiteral("[db] database job failed")), 2);
    EXPECT_GE(test::countInFile(sink->path(), QStringLiteral("no_such_table")), 1);
}
