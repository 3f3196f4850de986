/*
 * Checks the path of a log message from an AppLogger, which names an area, through a LogRoot,
 * which holds the threshold and the sinks, to memory or a file. The root must be initialised
 * first, and only its first initialisation takes effect. Each test uses its own root, so that rule
 * does not carry over between tests. On the way key-like text is masked, and a failing sink is
 * kept from the caller.
 */
#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"

#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dv;

namespace {

// The root uses the clock for later records, not just during init. The clock is declared first, so
// it is destroyed after the root.
struct LoggerFixture : ::testing::Test {
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    LogRoot root;
};

// Stands for a sink whose medium fails on every write.
class ThrowingSink final : public LogSink {
public:
    void write(const LogRecord&) override { throw std::runtime_error("disk full"); }
};

}  // namespace

// The first init argument is the verbose flag; false sets the threshold to Warning, so the info
// call leaves no record. An exception and a plain string both end up as the record's error text,
// and the Error level is printed as SEVERE.
TEST_F(LoggerFixture, QuietModeDropsInfoAndKeepsWarningsAndErrors) {
    ASSERT_TRUE(root.init(false, {sink}, &clock));
    AppLogger log("search", root);
    log.info("rebuilding search index");
    log.warn("search catch-up failed", std::runtime_error("busy"));
    log.error("rule evaluation failed", QStringLiteral("bad rule"));
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].area, "search");
    EXPECT_EQ(sink->records[0].level, LogLevel::Warning);
    EXPECT_EQ(sink->records[0].error, "busy");
    EXPECT_EQ(sink->records[1].level, LogLevel::Error);
    EXPECT_EQ(formatLogLine(sink->records[1]), "2024-03-05T10:00:00.000 SEVERE [search] rule evaluation failed: bad rule");
}

TEST_F(LoggerFixture, OnlyTheFirstInitCounts) {
    ASSERT_TRUE(root.init(false, {sink}, &clock));
    auto other = std::make_shared<MemoryLogSink>();
    // The second call asks for verbose mode and another sink. Both must be ignored, which is why
    // the info line below is dropped and the other sink stays empty.
    EXPECT_FALSE(root.init(true, {other}, &clock));
    EXPECT_EQ(root.threshold(), LogLevel::Warning);
    AppLogger("bootstrap", root).info("starting Dalvor [prod]");
    AppLogger("bootstrap", root).warn("late");
    EXPECT_EQ(sink->records.size(), 1u);
    EXPECT_TRUE(other->records.empty());
}

TEST_F(LoggerFixture, VerboseModeKeepsInfo) {
    root.init(true, {sink}, &clock);
    AppLogger("backup-scheduler", root).info("scheduled backup ok");
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_EQ(sink->records[0].level, LogLevel::Info);
}

TEST_F(LoggerFixture, AFailingSinkNeverReachesTheCaller) {
    // The failing sink comes first on purpose: the record must still reach the sink after it.
    root.init(false, {std::make_shared<ThrowingSink>(), sink}, &clock);
    EXPECT_NO_THROW(AppLogger("comms", root).warn("draft skipped (rent_due): validation"));
    EXPECT_EQ(sink->records.size(), 1u);
}

TEST_F(LoggerFixture, KeyMaterialIsMasked) {
    root.init(false, {sink}, &clock);
    // Sixteen hex digits repeated four times make a 64-digit run. Only that run is replaced and
    // the text around it stays. The id further down has hyphens, so its longest run is 12 digits
    // and it is left alone.
    const QString key = QStringLiteral("0123456789abcdef").repeated(4);
    AppLogger("bootstrap", root).error("open failed", QStringLiteral("PRAGMA key = \"x'%1'\"").arg(key));
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_FALSE(sink->records[0].error.contains(key));
    EXPECT_EQ(sink->records[0].error, "PRAGMA key = \"x'[masked]'\"");
    // Ordinary ids and numbers stay readable.
    EXPECT_EQ(maskKeyMaterial("contract 0190f3a2-7c1e-7b8a-9d4e-1f2a3b4c5d6e failed"),
              "contract 0190f3a2-7c1e-7b8a-9d4e-1f2a3b4c5d6e failed");
}

TEST(FileLogSink, WritesUnderTheApplicationDataFolderAndKeepsToTheCap) {
    const FixedFolders folders(test::tempDir("logs"));
    // The cap is 200 bytes per file. A line here is about 64 characters, so twenty of them force
    // several changes of file; the newest line must be in the current file, and the file ending in
    // .1 obeys the cap as well.
    auto file = std::make_shared<FileLogSink>(folders, 200);
    EXPECT_EQ(file->path(), folders.applicationSupport() + "/logs/dalvor.log");
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    LogRoot root;
    root.init(false, {file}, &clock);
    AppLogger log("updates", root);
    for (int i = 0; i < 20; ++i) log.warn(QStringLiteral("update check failed %1").arg(i));

    QFile current(file->path());
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(current.readAll());
    EXPECT_TRUE(text.contains("WARNING [updates] update check failed 19"));
    EXPECT_LE(QFileInfo(file->path()).size(), 200);
    EXPECT_LE(QFileInfo(file->path() + ".1").size(), 200);
    EXPECT_TRUE(QFileInfo::exists(file->path() + ".1"));
}

// No clock is passed here, so init falls back on its default.
TEST(FileLogSink, DefaultSinksWriteToTheInjectedFolder) {
    const FixedFolders folders(test::tempDir("default-logs"));
    LogRoot root;
    root.init(false, defaultLogSinks(folders));
    AppLogger("zone", root).error("uncaught zone error", QStringLiteral("boom"));
    EXPECT_TRUE(QFileInfo::exists(folders.applicationSupport() + "/logs/dalvor.log"));
}
