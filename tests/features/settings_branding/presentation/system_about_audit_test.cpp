/*
 * Drives the settings cards as a user would: a card is built over SettingsFixture, its widgets are
 * clicked, and the test checks both what the card shows and what the click left behind in the
 * fixture, the settings store or the autostart file. Effects that finish later are polled up to
 * kAwaitLimitMs, while immediate ones are checked straight after the click. The audit test instead
 * seeds change_log before it builds its card. The launcher tests run AutoStartLauncher without a
 * card, against a config folder of their own.
 */
#include "core/formatting/dual_date.h"
#include "core/os/auto_start_launcher.h"
#include "features/settings_branding/presentation/about_card.h"
#include "features/settings_branding/presentation/audit_card.h"
#include "features/settings_branding/presentation/system_card.h"
#include "l10n/bi_text.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/settings_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace dv {
namespace {

TEST(SystemCardTest, TheTraySwitchTakesEffectAtOnceAndAutostartWritesTheFile) {
    test::SettingsFixture f;
    auto& settings = f.app.get<OrganizationRepository>();
    SystemCard card(f.app.get<SettingsHost>(), settings);
    EXPECT_FALSE(card.closeToTraySwitch()->isChecked());
    card.closeToTraySwitch()->click();
    EXPECT_TRUE(f.closeToTray);  // before the write finishes
    // The stored value arrives after the click returns, so it is polled. A failed read or another
    // value counts as not yet, and the test fails only when the limit runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto r = settings.getSetting(QStringLiteral("close_to_tray")).result();
        return r.isOk() && r.value() == QStringLiteral("1");
    }, test::kAwaitLimitMs));
    EXPECT_FALSE(card.autoStartSwitch()->isChecked());
#ifndef Q_OS_WIN
    // Here the desktop session starts it at log-in, not the machine's start.
    EXPECT_EQ(card.autoStartSwitch()->text(), bi(QStringLiteral("تشغيل دالفور تلقائيًا عند تسجيل دخولي"), QStringLiteral("Launch Dalvor when I log in")));
#endif
    // No wait follows either click: the file has to be there, and then gone, by the time click()
    // returns.
    card.autoStartSwitch()->click();
    EXPECT_TRUE(QFile::exists(f.autoStart->desktopFilePath()));
    card.autoStartSwitch()->click();
    EXPECT_FALSE(QFile::exists(f.autoStart->desktopFilePath()));
    EXPECT_FALSE(card.autoStartSwitch()->isChecked());
}

// The switches' texts grow and shrink with the text size while the card stays open.
TEST(SystemCardTest, TheSwitchesFollowTheTextSize) {
    test::SettingsFixture f;
    SystemCard card(f.app.get<SettingsHost>(), f.app.get<OrganizationRepository>());
    // The open card has to follow both changes: 13 * 1.3 = 16.9 rounds to 17 pixels, then 13 * 1.0
    // gives 13. Ending on 1.0 also leaves the shared theme at normal size for later tests.
    for (const qreal scale : {1.3, 1.0}) {
        DvTheme::instance().apply(Brightness::Light, scale);
        for (QCheckBox* s : {card.closeToTraySwitch(), card.autoStartSwitch()})
            EXPECT_EQ(QFontInfo(s->font()).pixelSize(), qRound(13 * scale)) << scale;
    }
}

TEST(AboutCardTest, ACheckThatFindsNothingSaysSoAndEnablesTheButton) {
    test::SettingsFixture f;
    AboutCard card(f.app.get<SettingsHost>());
    card.checkButton()->click();
    // Both conditions are needed: an enabled button with no text yet, or a text with the button
    // still off, does not end the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.checkButton()->isEnabled() && !card.statusLabel()->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("You are on the latest version"));
    EXPECT_TRUE(card.updateButton()->isHidden());

    // Changed after the card was built, so the same card must pick up the new answer at its next
    // check.
    f.update = UpdateInfo{QStringLiteral("0.2.0"), QStringLiteral("https://example.invalid/x"), QStringLiteral("Notes"), {}};
    card.checkButton()->click();
    // Waits for the version itself, because the text of the first check is still on the label and
    // would satisfy a wait for non-empty text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.statusLabel()->text().contains(QStringLiteral("0.2.0")); }, test::kAwaitLimitMs));
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("A new version is available: 0.2.0"));
    EXPECT_FALSE(card.updateButton()->isHidden());
    card.updateButton()->click();  // without a controller: nothing
}

TEST(AuditCardTest, ShowsThe30NewestRowsWithDotsByOp) {
    test::SettingsFixture f;
    QStringList statements;
    // 35 updates one minute apart, the last at 1767227700000, which is earlier than both rows
    // added below. With those two the log holds 37 rows, more than the card shows.
    for (int i = 1; i <= 35; ++i)
        statements << QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) "
                                     "VALUES ('tenants', 't%1', 'U', %2)")
                          .arg(i)
                          .arg(qint64(1767225600000) + i * 60000);
    statements << QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) VALUES ('payments', 'p1', 'V', 1767300000000)");
    statements << QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) VALUES ('tenants', 't9', 'I', 1767300060000)");
    test::execSql(f.app.database(), statements);
    AuditCard card(f.app.database());
    // Must stop the test on failure, since the checks below index into the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.rows().size() == AuditCard::kRows; }, test::kAwaitLimitMs));
    auto dot = [&](int i) { return card.rows()[i]->findChild<QWidget*>(QStringLiteral("audit-dot"))->property("dotColor").toString(); };
    const auto& t = DvTheme::tokens();
    EXPECT_EQ(dot(0), t.success.name());  // newest: the insert
    EXPECT_EQ(dot(1), t.danger.name());   // the void
    EXPECT_EQ(dot(2), t.warning.name());
    // The day in the form every list shows, then the time; no storage-style date.
    const QString stamp = card.rows()[0]->findChildren<QLabel*>().last()->text();
    // The expected day and time are taken in the machine's local zone, so the check does not
    // depend on where it runs.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1767300060000);
    EXPECT_TRUE(stamp.contains(formatShortDate(at.date()))) << stamp.toStdString();
    EXPECT_TRUE(stamp.endsWith(QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm")))) << stamp.toStdString();
    EXPECT_FALSE(stamp.contains(at.date().toString(Qt::ISODate)));
}

TEST(AutoStartLauncherTest, OnWritesOffRemovesAndOffWhenAbsentLeavesNothing) {
    // A fresh folder for this run, so the launcher starts with no file and isEnabled() is false at
    // first.
    const QString home = test::tempDir(QStringLiteral("autostart/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString exe = home + QStringLiteral("/My Apps/dal%vor \"x\" $HOME/dalvor");
    // Set before the launcher exists, so that its file lands under the test's folder. The folder
    // name has a space and a percent sign, which must reach the file path unchanged.
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/cfg dir%")).toUtf8());
    AutoStartLauncher launcher(exe);
    const QString file = home + QStringLiteral("/cfg dir%/autostart/dalvor.desktop");
    EXPECT_EQ(launcher.desktopFilePath(), file);
    EXPECT_FALSE(launcher.isEnabled());
    // Turning it off with no file present is a success, not a failure.
    ASSERT_TRUE(launcher.set(false).isOk());
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(launcher.set(true).isOk());
    EXPECT_TRUE(launcher.isEnabled());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Matched from line break to line break, so the Exec line must hold the quoted path and
    // nothing after it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + AutoStartLauncher::desktopExec(exe) + QLatin1Char('\n')));
    ASSERT_TRUE(launcher.set(false).isOk());
    EXPECT_FALSE(QFile::exists(file));
    // The variable belongs to the whole process; left as it was, later tests would resolve their
    // autostart file inside this test's folder.
    qputenv("XDG_CONFIG_HOME", (QDir::homePath() + QStringLiteral("/.config")).toUtf8());
}

TEST(AutoStartLauncherTest, ExecAndRunValuesQuoteThePath) {
    // The value is put in double quotes and a percent sign is doubled. A quote, backtick or dollar
    // gets two backslashes, because a desktop file's string is unescaped once before the Exec
    // quoting is read. By the same rule one backslash in the path becomes four.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/dalvor/dalvor", R"("/opt/dalvor/dalvor")"},
        {"/home/a b/dalvor", R"("/home/a b/dalvor")"},
        {"/x/100%/dalvor", R"("/x/100%%/dalvor")"},
        {"/x/$HOME/d", R"("/x/\\$HOME/d")"},
        {"/x/\"q\"/d", R"("/x/\\"q\\"/d")"},
        {"/x/`id`/d", R"("/x/\\`id\\`/d")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
    };
    for (auto [path, exec] : cases) EXPECT_EQ(AutoStartLauncher::desktopExec(QString::fromUtf8(path)), QString::fromUtf8(exec)) << path;
    // The Windows value only gains the surrounding quotes, which keep the space in "Program Files"
    // from splitting the path; backslashes stay single.
    EXPECT_EQ(AutoStartLauncher::windowsRunValue(QStringLiteral(R"(C:\Program Files\Dalvor\dalvor.exe)")),
              QStringLiteral(R"("C:\Program Files\Dalvor\dalvor.exe")"));
}

}  // namespace
}  // namespace dv
