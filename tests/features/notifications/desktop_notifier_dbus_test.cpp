/*
 * Checks that a notice is shown through the tray when no notification service is on the session
 * bus, and through that service once one is registered. One notifier is asked twice, before and
 * after the fake service claims its name. Both fakes only record what they receive, so their
 * counts tell which route each notice took.
 */
#include "features/notifications/data/desktop_notifier.h"
#include "support/test_env.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Stands in for the desktop's notice server on a private session bus.
class FakeNoticeServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app, summary, body;
        uint replaces;
    };
    QList<Call> calls;

public slots:
    // Qt matches an incoming call to a slot by name and argument types, so the unused parameters
    // must stay for the signature to fit.
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        // Filled in the order of Call's fields, not of the parameters; swapped strings would still
        // compile.
        calls.append({app, summary, body, replaces});
        // The size after appending gives ids from 1, as the protocol reserves 0.
        return uint(calls.size());
    }
};

class RecordingTray final : public TrayMessenger {
public:
    void showMessage(const QString& title, const QString& body) override { shown.append({title, body}); }
    QList<std::pair<QString, QString>> shown;
};

VoidResult await(QFuture<VoidResult> f) {
    // Waiting runs the event loop, which the fake's slot needs to answer on this same thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isFinished(); }, test::kAwaitLimitMs));
    return f.result();
}

}  // namespace

// Run by its own ctest entry under dbus-run-session (DV_DBUS_SESSION_TEST=1).
TEST(DesktopNotifierDbus, NotifyReachesTheServiceElseTheTray) {
    if (qEnvironmentVariableIntValue("DV_DBUS_SESSION_TEST") != 1) GTEST_SKIP() << "needs a private session bus";
    auto tray = std::make_shared<RecordingTray>();
    DesktopNotifier notifier(tray);
    ASSERT_TRUE(notifier.init().isOk());

    // No service yet: the tray's message.
    ASSERT_TRUE(await(notifier.show("Backup overdue", "Last backup 7 days ago — back up now")).isOk());
    ASSERT_EQ(tray->shown.size(), 1);
    EXPECT_EQ(tray->shown.front().first, "Backup overdue");

    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dv-fake-notices");
    ASSERT_TRUE(serverBus.isConnected());
    FakeNoticeServer server;
    // The object is exported before the name is claimed, so no call can find the name without it.
    ASSERT_TRUE(serverBus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));

    ASSERT_TRUE(await(notifier.show(QStringLiteral("قسط متأخر — أحمد"), QStringLiteral("1,500.00 ر.س متأخر منذ 9 يوم"))).isOk());
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls[0].app, "Dalvor");
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("قسط متأخر — أحمد"));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("1,500.00 ر.س متأخر منذ 9 يوم"));
    EXPECT_EQ(server.calls[0].replaces, 0u) << "a new notice each time";
    // Still the first notice alone: the second did not go to the tray as well.
    EXPECT_EQ(tray->shown.size(), 1);

    serverBus.unregisterService("org.freedesktop.Notifications");
    QDBusConnection::disconnectFromBus("dv-fake-notices");
}

#include "desktop_notifier_dbus_test.moc"
