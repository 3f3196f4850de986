/*
 * Checks that messages from Qt's own logging macros reach the application's log root with an area,
 * a level and masking. The Qt message handler is global to the process, so the test installs the
 * route, logs, and restores the old handler.
 */
#include "core/logging/qt_message_routing.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace dv;

namespace {
Q_LOGGING_CATEGORY(lcTestDb, "dv.db")
}

TEST(QtMessageRouting, QtMessagesBecomeRecordsOfTheirAreaLevelledAndMasked) {
    auto sink = std::make_shared<MemoryLogSink>();
    LogRoot root;
    root.init(false, {sink});
    const QtMessageHandler previous = routeQtMessages(root);
    qCWarning(lcTestDb) << "key" << QStringLiteral("0123456789abcdef0123456789abcdef0123");
    qCCritical(lcTestDb) << "broken";
    qWarning() << "toolkit";
    qCInfo(lcTestDb) << "below the threshold";
    // Restored before the assertions, since a failed ASSERT leaves the test at once and the
    // handler would then still point to a root that is gone.
    qInstallMessageHandler(previous);

    ASSERT_EQ(sink->records.size(), 3u);
    // The area is the category name without its "dv." prefix; a message with no category of its
    // own goes to "qt".
    EXPECT_EQ(sink->records[0].area, QStringLiteral("db"));
    EXPECT_EQ(sink->records[0].level, LogLevel::Warning);
    EXPECT_FALSE(sink->records[0].message.contains(QStringLiteral("0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(sink->records[1].level, LogLevel::Error);
    EXPECT_EQ(sink->records[2].area, QStringLiteral("qt"));
}
