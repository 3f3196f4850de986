#include "app/root/root_view.h"
#include "support/test_env.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app/startup/restore_reopen.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/sqlite_connection.h"
#include "features/backup/application/backup_services.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/live_query_waits.h"
#include "ui/components/dv_snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;

namespace {

const QString kKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
const QString kPassphrase = QStringLiteral("frame restore pass phrase");

// One installation: its folders, key, secure store and preferences outlive
// each run over them, as they do between two starts.
struct Installation {
    Installation()
        : root(test::tempDir(QStringLiteral("restore-flow/") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
          folders(std::make_shared<FixedFolders>(root)),
          prefs(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat) {
        (void)secure->write(OnboardingFlow::kPassphraseKey, kPassphrase.toUtf8());
    }
    std::unique_ptr<AppScope> run() {
        AppScope::Overrides o;
        o.secureStore = secure;
        o.organization = org;
        o.opener = opener;
        o.folders = folders;
        o.clock = clock;
        o.trayAvailable = [] { return false; };
        o.reopenRun = [this] { reopenAsked = true; };
        org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
        return std::make_unique<AppScope>(SecretBytes::fromText(kKey), prefs, std::move(o));
    }

    QString root;
    std::shared_ptr<FixedFolders> folders;
    QSettings prefs;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<StaticOrganizationSource> org = std::make_shared<StaticOrganizationSource>();
    std::shared_ptr<RecordingSystemOpener> opener = std::make_shared<RecordingSystemOpener>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    bool reopenAsked = false;
};

VoidResult addTenant(AppDatabase& db, const QString& id, const QString& name) {
    return test::awaitResult(db.run<Unit>([id, name](DbSession& s) -> VoidResult {
        s.execute(QStringLiteral("INSERT INTO tenants (id, created_at, updated_at, full_name_ar) VALUES (?1, 1, 1, ?2)"), {id, name});
        s.journal(id, QStringLiteral("tenants"), QStringLiteral("I"), std::nullopt, QStringLiteral("tenant_created"));
        return Unit{};
    }));
}

std::int64_t tenantsNamed(AppDatabase& db, const QString& name) {
    auto r = test::awaitResult(db.run<std::int64_t>([name](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM tenants WHERE full_name_ar = ?1"), {name}).at(0, 0));
    }));
    return r.isOk() ? r.value() : -1;
}

template <typename T>
T* waitForTopLevel(const QString& objectName = {}) {
    T* found = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName))
                found = t;
        return found != nullptr;
    }, test::kAwaitLimitMs);
    return found;
}

}  // namespace

// "Restore backup" through the real frame: the confirmation names both dates,
// from "Restore and restart" on nothing can be written, the run reopens on the
// restored data at once and the notice names the copy of what was replaced.
TEST(RestoreFlow, ARestoreFinishesAtOnceAndNamesThePreRestoreCopy) {
    Installation office;
    auto scope = office.run();
    ASSERT_TRUE(addTenant(scope->database(), QStringLiteral("ten-before"), QStringLiteral("قبل النسخة")).isOk());
    const Result<QString> archive = test::awaitResult(scope->backup().backups.createBackup(kPassphrase));
    ASSERT_TRUE(archive.isOk());
    ASSERT_TRUE(addTenant(scope->database(), QStringLiteral("ten-after"), QStringLiteral("بعد النسخة")).isOk());

    auto root = test::showRootView(*scope);
    scope->router().go(QStringLiteral("/settings"));
    SettingsScreen* screen = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root->routerView()->shell()->branch(int(Section::Settings));
        screen = branch ? branch->currentWidget()->findChild<SettingsScreen*>() : nullptr;
        if (!screen && branch) screen = qobject_cast<SettingsScreen*>(branch->currentWidget());
        return screen != nullptr;
    }, test::kAwaitLimitMs));
    screen->selectTab(int(SettingsTab::DataSecurity));
    BackupCard* card = nullptr;
    for (QWidget* w : screen->cards())
        if (auto* c = qobject_cast<BackupCard*>(w)) card = c;
    ASSERT_NE(card, nullptr);

    card->restoreButton()->click();
    auto* list = waitForTopLevel<RestoreDialog>();
    ASSERT_NE(list, nullptr);
    list->choose(0);
    auto* pass = waitForTopLevel<SecretTextDialog>();
    ASSERT_NE(pass, nullptr);
    pass->field()->setText(kPassphrase);
    pass->actionButton()->click();
    auto* confirm = waitForTopLevel<QMessageBox>(QStringLiteral("restore-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().contains(QStringLiteral("النسخة الاحتياطية: "))) << confirm->text().toStdString();
    EXPECT_TRUE(confirm->text().contains(QStringLiteral("آخر تغيير في البيانات الحالية: ")));
    EXPECT_FALSE(office.reopenAsked);
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("بعد النسخة")), 1) << "nothing replaced before the answer";
    QPushButton* yes = nullptr;
    for (QAbstractButton* b : confirm->buttons())
        if (confirm->buttonRole(b) == QMessageBox::AcceptRole) yes = qobject_cast<QPushButton*>(b);
    ASSERT_NE(yes, nullptr);
    yes->click();

    // Covered at once; a write now is refused, not lost later.
    ASSERT_NE(root->restoreCover(), nullptr);
    EXPECT_TRUE(root->restoreCover()->isVisible());
    EXPECT_FALSE(root->routerView()->isVisible());
    EXPECT_EQ(root->restoreCover()->findChild<QLabel*>(QStringLiteral("restore-cover-text"))->text(),
              QStringLiteral("جارٍ إتمام الاستعادة…"));
    EXPECT_TRUE(addTenant(scope->database(), QStringLiteral("ten-late"), QStringLiteral("أثناء الاستعادة")).isErr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return office.reopenAsked; }, test::kAwaitLimitMs));

    // The run closes, the staged copy is swapped in, the run opens again.
    root.reset();
    scope.reset();
    const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
    ASSERT_TRUE(swap.applied) << swap.failure.toStdString();
    ASSERT_FALSE(swap.preRestoreCopy.isEmpty());

    scope = office.run();
    root = test::showRootView(*scope);
    scope->snackBars().show(restoreNotice(swap, scope->opener()));
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("قبل النسخة")), 1);
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("بعد النسخة")), 0);
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("أثناء الاستعادة")), 0);
    // What was entered after the backup is in the named copy, not lost.
    {
        auto copy = SqliteConnection::open(swap.preRestoreCopy, kKey.toUtf8());
        EXPECT_EQ(std::get<std::int64_t>(copy->queryUncached(QStringLiteral(
                                              "SELECT count(*) FROM tenants WHERE full_name_ar = 'بعد النسخة'")).at(0, 0)),
                  1);
    }
    DvSnackBar* bar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (bar = root->findChild<DvSnackBar*>()) != nullptr; }, test::kAwaitLimitMs));
    const QString text = bar->textLabel()->text();
    EXPECT_TRUE(text.contains(QFileInfo(swap.preRestoreCopy).fileName())) << text.toStdString();
    EXPECT_TRUE(text.contains(QFileInfo(swap.preRestoreCopy).absolutePath())) << text.toStdString();
    ASSERT_EQ(bar->actionButtons().size(), 2);
    bar->actionButtons().front()->click();  // "Show in folder"
    ASSERT_FALSE(office.opener->calls.empty());
    EXPECT_EQ(office.opener->calls.back().kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(office.opener->calls.back().target, QFileInfo(swap.preRestoreCopy).absoluteFilePath());
}

// A staging that fails lifts the cover and the database takes writes again.
TEST(RestoreFlow, AFailedStagingUncoversTheShellAndWritesWorkAgain) {
    Installation office;
    auto scope = office.run();
    auto root = test::showRootView(*scope);
    scope->beginRestore();
    ASSERT_NE(root->restoreCover(), nullptr);
    EXPECT_TRUE(addTenant(scope->database(), QStringLiteral("ten-1"), QStringLiteral("مستأجر")).isErr());
    scope->cancelRestore();
    EXPECT_EQ(root->restoreCover(), nullptr);
    EXPECT_TRUE(root->routerView()->isVisible());
    EXPECT_TRUE(addTenant(scope->database(), QStringLiteral("ten-1"), QStringLiteral("مستأجر")).isOk());
}
