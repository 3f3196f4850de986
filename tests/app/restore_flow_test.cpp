#include "app/root/root_view.h"
#include "support/test_env.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/scope/organization_source.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app/startup/restore_reopen.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/database_file.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/sqlite_connection.h"
#include "core/domain/database_problem.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/application/backup_services.h"
#include "features/backup/data/backup_files.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/sqlite_fault_layer.h"
#include "support/live_query_waits.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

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
    // `ownOrganization`: the organisation as the database answers it, not a fixed one.
    std::unique_ptr<AppScope> run(bool ownOrganization = false) {
        AppScope::Overrides o;
        o.secureStore = secure;
        if (!ownOrganization) o.organization = org;
        o.opener = opener;
        o.filePicker = picker;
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
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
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
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName))
                found = t;
        return found != nullptr;
    }, test::kAwaitLimitMs));
    return found;
}

// The settings screen's data tab, and its backup card.
BackupCard* openBackupCard(RootView& root, AppScope& scope) {
    scope.router().go(QStringLiteral("/settings"));
    SettingsScreen* screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root.routerView()->shell()->branch(int(Section::Settings));
        screen = branch ? branch->currentWidget()->findChild<SettingsScreen*>() : nullptr;
        if (!screen && branch) screen = qobject_cast<SettingsScreen*>(branch->currentWidget());
        return screen != nullptr;
    }, test::kAwaitLimitMs));
    if (!screen) return nullptr;
    screen->selectTab(int(SettingsTab::DataSecurity));
    for (QWidget* w : screen->cards())
        if (auto* c = qobject_cast<BackupCard*>(w)) return c;
    return nullptr;
}

// Types the passphrase; gives the restore's confirmation.
QMessageBox* typePassphrase() {
    auto* pass = waitForTopLevel<SecretTextDialog>();
    if (!pass) return nullptr;
    pass->field()->setText(kPassphrase);
    pass->actionButton()->click();
    return waitForTopLevel<QMessageBox>(QStringLiteral("restore-confirm"));
}

// "Restore and restart".
QPushButton* acceptButton(QMessageBox* confirm) {
    for (QAbstractButton* b : confirm->buttons())
        if (confirm->buttonRole(b) == QMessageBox::AcceptRole) return qobject_cast<QPushButton*>(b);
    return nullptr;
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
    office.clock->advanceMs(30'000);  // the same minute as the backup, yet later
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
    auto* confirm = typePassphrase();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().contains(QStringLiteral("النسخة الاحتياطية: "))) << confirm->text().toStdString();
    EXPECT_TRUE(confirm->text().contains(QStringLiteral("آخر تغيير في البيانات الحالية: ")));
    EXPECT_TRUE(confirm->text().contains(QStringLiteral("البيانات الحالية فيها تغييرات أُجريت بعد هذه النسخة")))
        << confirm->text().toStdString();
    EXPECT_FALSE(office.reopenAsked);
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("بعد النسخة")), 1) << "nothing replaced before the answer";
    QPushButton* yes = acceptButton(confirm);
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
    // The restored data's first opening shows as such, and the cover goes once it answers.
    root->coverUntilOpened();
    if (root->restoreCover()) {
        EXPECT_EQ(root->restoreCover()->findChild<QLabel*>(QStringLiteral("restore-cover-text"))->text(),
                  QStringLiteral("جارٍ فتح البيانات المستعادة…"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->restoreCover() == nullptr && root->routerView() && root->routerView()->isVisible(); },
                                test::kAwaitLimitMs));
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
    const QString text = spokenText(bar->textLabel()->text());  // the path's break chances aside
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

// A new computer: its backups folder is empty and the archive, made by another
// installation three days ago, lies on a USB stick. "Choose a file…" restores
// it, and the reopened run counts that archive as its last backup. The old
// computer had lost one attachment's file: the restore counts that row, as
// the health card then does.
TEST(RestoreFlow, ANewComputerRestoresAFileFromAnywhereAndCountsItAsTheLastBackup) {
    Installation old;
    QString usb;
    const QDateTime madeAt = old.clock->now();
    {
        auto scope = old.run();
        ASSERT_TRUE(addTenant(scope->database(), QStringLiteral("ten-old"), QStringLiteral("من الحاسب القديم")).isOk());
        ASSERT_TRUE(test::awaitResult(scope->database().run<Unit>([](DbSession& s) -> VoidResult {
                        s.execute(QStringLiteral(
                            "INSERT INTO attachments (id, created_at, updated_at, entity_table, entity_id, kind, file_sha256, "
                            "file_ext, original_name, size_bytes) VALUES ('att-lost', 1, 1, 'tenants', 'ten-old', 'document', "
                            "?1, 'pdf', 'lost.pdf', 10)"),
                                  {QString(64, QLatin1Char('a'))});
                        return Unit{};
                    })).isOk());
        const Result<QString> archive = test::awaitResult(scope->backup().backups.createBackup(kPassphrase));
        ASSERT_TRUE(archive.isOk());
        usb = old.root + QStringLiteral("/usb/") + QFileInfo(archive.value()).fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(usb).path()));
        ASSERT_TRUE(QFile::copy(archive.value(), usb));
    }

    Installation office;
    office.clock->set(madeAt.addDays(3));
    office.picker->answer = {usb};
    auto scope = office.run();
    auto root = test::showRootView(*scope);
    BackupCard* card = openBackupCard(*root, *scope);
    ASSERT_NE(card, nullptr);
    card->restoreButton()->click();
    auto* list = waitForTopLevel<RestoreDialog>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->list()->count(), 0);
    EXPECT_TRUE(list->emptyNote()->isVisible());
    list->chooseFileButton()->click();
    EXPECT_EQ(office.picker->offered, QStringList{QStringLiteral("dvbk")});
    auto* confirm = typePassphrase();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(acceptButton(confirm), nullptr);
    acceptButton(confirm)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return office.reopenAsked; }, test::kAwaitLimitMs));
    ASSERT_TRUE(scope->finishedRestore().has_value());
    EXPECT_EQ(scope->finishedRestore()->unrestoredAttachments, 1);
    EXPECT_TRUE(card->statusText().endsWith(QStringLiteral(" · تعذّرت استعادة 1 من المرفقات"))) << card->statusText().toStdString();

    root.reset();
    scope.reset();
    const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
    ASSERT_TRUE(swap.applied) << swap.failure.toStdString();
    scope = office.run();
    root = test::showRootView(*scope);
    EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("من الحاسب القديم")), 1);
    // The restored data's own "last_backup_at" predates the archive; the run counts the archive.
    card = openBackupCard(*root, *scope);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->lastLine()->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(card->lastLine()->text(), QStringLiteral("آخر نسخة: ") + formatShortDate(formatIsoDate(madeAt)));
    EXPECT_EQ(card->pill()->label(), QStringLiteral("حديثة"));
    const auto stored = test::awaitResult(scope->database().run<QString>([](DbSession& s) -> Result<QString> {
        const SqlRows rows = s.select(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'"));
        return rows.empty() ? QString() : std::get<QString>(rows.at(0, 0));
    }));
    ASSERT_TRUE(stored.isOk());
    EXPECT_EQ(stored.value(), QString::number(madeAt.toMSecsSinceEpoch()));
    const Result<IntegrityReport> health = test::awaitResult(scope->backup().integrity.check());
    ASSERT_TRUE(health.isOk());
    EXPECT_EQ(health.value().count(QStringLiteral("orphanAttachmentRows")), 1);
}

// Swapped-in data that passed no check (a file put in place by hand, or one
// whose upgrade fails) does not open: start-up puts the copy from before the
// restore back, at once or at a later start when the run ended first, and the
// notice says so with the opening's code.
TEST(RestoreFlow, SwappedDataThatDoesNotOpenBringsTheKeptCopyBack) {
    Installation office;
    {
        auto scope = office.run();
        ASSERT_TRUE(addTenant(scope->database(), QStringLiteral("ten-before"), QStringLiteral("قبل النسخة")).isOk());
    }
    const QString data = office.folders->applicationSupport() + QStringLiteral("/data");
    {
        // At this version, with none of its tables.
        auto staged = SqliteConnection::open(data + QStringLiteral("/dalvor.db.restore"), kKey.toUtf8());
        staged->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentSchemaVersion));
    }
    const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
    ASSERT_TRUE(swap.applied);
    ASSERT_FALSE(swap.preRestoreCopy.isEmpty());
    // A start after one whose run ended before the data was seen to open names the copy again.
    QString again;
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &again).isOk());
    EXPECT_EQ(again, swap.preRestoreCopy);

    QString code;
    {
        auto scope = office.run(true);
        QObject context;
        watchRestoredOpening(swap, scope->organization(), scope->database(), scope->folders(), &context,
                             [&code](const QString& c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !code.isEmpty(); }, test::kAwaitLimitMs));
    }
    EXPECT_EQ(code, QStringLiteral("DVR-9007"));  // its tables are not this version's
    const std::optional<RestoreSwap> back = putBackAfterUnopened(*office.folders, swap, code);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->putBack);
    EXPECT_FALSE(QFile::exists(swap.preRestoreCopy));
    QString none;
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &none).isOk());
    EXPECT_TRUE(none.isEmpty()) << "settled";
    {
        auto scope = office.run();
        EXPECT_EQ(tenantsNamed(scope->database(), QStringLiteral("قبل النسخة")), 1);
    }
    RecordingSystemOpener opener;
    const struct {
        const char* lang;
        const char16_t* says;
    } langs[] = {{"en", u"The restored data could not be opened, so the data from before the restore was put back."},
                 {"ar", u"تعذّر فتح البيانات المستعادة، فأُعيدت البيانات كما كانت قبل الاستعادة."}};
    for (const auto& l : langs) {
        CurrentLanguage::set(QString::fromLatin1(l.lang));
        const QString text = restoreNotice(*back, opener).text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf16(l.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("DVR-9007"))) << text.toStdString();
    }
    CurrentLanguage::set(QStringLiteral("ar"));
}

const QString kInBackup = QStringLiteral("في النسخة");
const QString kAfterBackup = QStringLiteral("بعد النسخة");

QString dataFolder(const Installation& office) { return office.folders->applicationSupport() + QStringLiteral("/data"); }

// An office with a tenant its backup has and one it lacks, this one only in
// the write-ahead log (as a power cut leaves it), and that backup's data staged
// as a restore stages it (under this installation's key).
void stageARestore(Installation& office) {
    const QString data = dataFolder(office);
    const QString live = data + QStringLiteral("/dalvor.db");
    {
        auto scope = office.run();
        ASSERT_TRUE(addTenant(scope->database(), QStringLiteral("ten-in"), kInBackup).isOk());
    }
    ASSERT_FALSE(QFile::exists(live + QStringLiteral("-wal"))) << "the closed run left its log";
    const QString crash = office.root + QStringLiteral("/crash.db");
    ASSERT_TRUE(QFile::copy(live, data + QStringLiteral("/dalvor.db.restore")));
    {
        auto c = SqliteConnection::open(live, kKey.toUtf8());
        c->queryUncached(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        c->execute(QStringLiteral("INSERT INTO tenants (id, created_at, updated_at, full_name_ar) VALUES ('ten-after', 1, 1, ?1)"),
                   {kAfterBackup});
        ASSERT_TRUE(QFile::copy(live, crash) && QFile::copy(live + QStringLiteral("-wal"), crash + QStringLiteral("-wal")));
    }
    ASSERT_TRUE(QFile::remove(live) && QFile::rename(crash, live));
    ASSERT_TRUE(QFile::rename(crash + QStringLiteral("-wal"), live + QStringLiteral("-wal")));
}

// What the restored file carries that stops it opening.
void damage(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(200);
    f.write(QByteArray(64, '\x5a'));
}
void makeNewer(const QString& file) {
    SqliteConnection::open(file, kKey.toUtf8())->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentSchemaVersion + 1));
}
void makeRandom(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray bytes(64 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
    f.write(bytes);
}
// An older version whose steps find none of their tables.
void makeUnupgradable(const QString& file) {
    ASSERT_TRUE(QFile::remove(file));
    SqliteConnection::open(file, kKey.toUtf8())->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentSchemaVersion - 1));
}

// Follows a run's first opening of swapped-in data until it answered; gives
// the code the data did not open with, as far as the copy from before goes back for it.
QString followOpening(const RestoreSwap& swap, AppScope& scope) {
    QString unopened;
    QObject context;
    watchRestoredOpening(swap, scope.organization(), scope.database(), scope.folders(), &context,
                         [&unopened](const QString& failed) { unopened = failed; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return scope.organization().state() != OrganizationSource::State::Loading; },
                                test::kAwaitLimitMs));
    return unopened;
}

// The texts of the page a run shows when the office's data do not open.
QString failurePageText(RootView& root) {
    QWidget* page = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        page = root.routerView() ? root.routerView()->shownPage() : nullptr;
        return page && page->objectName() == QStringLiteral("organizationFailurePage");
    }, test::kAwaitLimitMs));
    QString text;
    if (page)
        for (auto* l : page->findChildren<QLabel*>()) text += l->text() + QLatin1Char('\n');
    return text;
}

// A start after a restore whose opening fails: only a fault of the restored
// file itself (not a database or damaged, newer, its upgrade failing) puts the
// copy from before back. Any other failure shows its own reason and code, and
// the restored file stays for the next start, which opens it.
TEST(RestoreFlow, OnlyAFaultOfTheRestoredFileBringsTheKeptCopyBack) {
    const struct {
        const char* name;
        int engineAnswers;  // the engine's answer to every opening of a file; 0: none
        void (*spoil)(const QString& staged);
        const char* code;
        bool putBack;
    } cases[] = {
        {"disk error", SQLITE_IOERR_READ, nullptr, "DVR-9008", false},
        {"no permission", SQLITE_CANTOPEN, nullptr, "DVR-9009", false},
        {"read-only disk", SQLITE_READONLY, nullptr, "DVR-9010", false},
        {"out of memory", SQLITE_NOMEM, nullptr, "DVR-9011", false},
        {"disk full", SQLITE_FULL, nullptr, "DVR-9002", false},
        {"in use", SQLITE_BUSY, nullptr, "DVR-9003", false},
        {"damaged", 0, damage, "DVR-9004", true},
        {"random bytes", 0, makeRandom, "DVR-9004", true},
        {"newer", 0, makeNewer, "DVR-9006", true},
        {"failing upgrade", 0, makeUnupgradable, "DVR-9007", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.code);
        Installation office;
        stageARestore(office);
        const QString data = dataFolder(office);
        if (c.spoil) c.spoil(data + QStringLiteral("/dalvor.db.restore"));
        const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
        ASSERT_TRUE(swap.applied);
        ASSERT_FALSE(swap.preRestoreCopy.isEmpty());

        QString unopened;
        QString shown;
        {
            std::optional<test::SqliteFaultLayer> engine;
            if (c.engineAnswers)
                engine.emplace([answer = c.engineAnswers](test::SqliteFaultLayer::Call call, int) {
                    return call == test::SqliteFaultLayer::Call::Open ? answer : 0;
                });
            auto scope = office.run(true);
            auto root = test::showRootView(*scope);
            unopened = followOpening(swap, *scope);
            ASSERT_EQ(scope->organization().state(), OrganizationSource::State::Error);
            EXPECT_EQ(scope->organization().failureCode(), code);
            shown = failurePageText(*root);
        }
        const std::optional<DatabaseProblem> problem = databaseProblemOfCode(code);
        ASSERT_TRUE(problem.has_value());
        // Its own reason and code, in place of "the key may be wrong or the file damaged".
        EXPECT_TRUE(shown.contains(databaseProblemText(*problem).titleAr)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(code)) << shown.toStdString();

        if (!c.putBack) {
            EXPECT_TRUE(unopened.isEmpty()) << unopened.toStdString();
            EXPECT_TRUE(QFile::exists(swap.preRestoreCopy));
            // The machine mended, the next start opens the restored data and settles the swap.
            QString again;
            ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &again).isOk());
            EXPECT_EQ(again, swap.preRestoreCopy);
            auto scope = office.run(true);
            unopened = followOpening(swap, *scope);
            EXPECT_TRUE(unopened.isEmpty()) << unopened.toStdString();
            EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
            EXPECT_EQ(tenantsNamed(scope->database(), kAfterBackup), 0);
            EXPECT_FALSE(QFile::exists(data + QStringLiteral("/dalvor.db.restored"))) << "settled";
            EXPECT_TRUE(QFile::exists(swap.preRestoreCopy)) << "kept for the user";
            continue;
        }
        EXPECT_EQ(unopened, code);
        const std::optional<RestoreSwap> back = putBackAfterUnopened(*office.folders, swap, unopened);
        ASSERT_TRUE(back.has_value());
        RecordingSystemOpener opener;
        EXPECT_TRUE(restoreNotice(*back, opener).text.contains(code));
        auto scope = office.run(true);
        EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
        EXPECT_EQ(tenantsNamed(scope->database(), kAfterBackup), 1) << "the copy came back with its log";
    }
}

const QString kKeptForNextStart = QStringLiteral("حُفظت البيانات المستعادة كما هي، وستُفتح عند التشغيل التالي.");

// The next start after one the machine failed: the restored data open, the
// swap is settled and the copy from before stays for the user.
void nextStartOpensTheRestoredData(Installation& office, const RestoreSwap& swap) {
    QString again;
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &again).isOk());
    EXPECT_EQ(again, swap.preRestoreCopy) << "the swap waits for its opening";
    auto scope = office.run(true);
    EXPECT_TRUE(followOpening(swap, *scope).isEmpty());
    EXPECT_NE(scope->organization().state(), OrganizationSource::State::Error);
    EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
    EXPECT_EQ(tenantsNamed(scope->database(), kAfterBackup), 0);
    EXPECT_FALSE(QFile::exists(dataFolder(office) + QStringLiteral("/dalvor.db.restored"))) << "settled";
    EXPECT_TRUE(QFile::exists(swap.preRestoreCopy)) << "kept for the user";
}

// A start after a restore whose opening the system fails once, anywhere (a
// read the engine then calls "not a database" or "malformed"; a -shm that
// cannot grow on a full disk; no memory for a read): the page names the
// machine's cause with its own code and says the restored data wait for the
// next start, which opens them; no notice tells of a finished restore, and
// the copy from before is not put back.
TEST(RestoreFlow, ASystemFailureAtAnyPointKeepsTheRestoredDataForTheNextStart) {
    using Call = test::SqliteFaultLayer::Call;
    const struct {
        const char* name;
        Call call;
        int nth;
        int code;  // as the real layer answers the system's errno
        int systemErrno;
        bool sticky;
        const char* shows;
    } cases[] = {
        {"an I/O error at the 1st read", Call::Read, 1, SQLITE_IOERR_CORRUPTFS, EIO, false, "DVR-9008"},
        {"an I/O error at the 3rd read", Call::Read, 3, SQLITE_IOERR_CORRUPTFS, EIO, false, "DVR-9008"},
        {"an I/O error at the 4th read", Call::Read, 4, SQLITE_IOERR_CORRUPTFS, EIO, false, "DVR-9008"},
        {"an I/O error at the 7th read", Call::Read, 7, SQLITE_IOERR_CORRUPTFS, EIO, false, "DVR-9008"},
        {"a -shm on a full disk", Call::ShmMap, 1, SQLITE_IOERR_SHMSIZE, ENOSPC, true, "DVR-9002"},
        {"no memory for a read", Call::Read, 2, SQLITE_IOERR_READ, ENOMEM, false, "DVR-9011"},
        {"no permission to read", Call::Open, 1, SQLITE_CANTOPEN, EACCES, true, "DVR-9009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.shows);
        Installation office;
        stageARestore(office);
        const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
        ASSERT_TRUE(swap.applied);
        ASSERT_FALSE(swap.preRestoreCopy.isEmpty());
        QString unopened;
        {
            test::SystemFailure failure(c.call, c.nth, c.code, c.systemErrno, c.sticky);
            auto scope = office.run(true);
            scope->setOpensRestoredData(true);
            auto root = test::showRootView(*scope);
            bool told = false;
            whenDataOpened(scope->organization(), root.get(), [&told] { told = true; });
            unopened = followOpening(swap, *scope);
            EXPECT_TRUE(failure.fired());
            ASSERT_EQ(scope->organization().state(), OrganizationSource::State::Error);
            EXPECT_EQ(scope->organization().failureCode(), code);
            const QString shown = failurePageText(*root);
            EXPECT_TRUE(shown.contains(databaseProblemText(*databaseProblemOfCode(code)).titleAr)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(code));
            EXPECT_TRUE(shown.contains(kKeptForNextStart)) << shown.toStdString();
            EXPECT_FALSE(told) << "no restore notice beside a failure page";
        }
        EXPECT_TRUE(unopened.isEmpty()) << unopened.toStdString();
        EXPECT_TRUE(QFile::exists(swap.preRestoreCopy));
        nextStartOpensTheRestoredData(office, swap);
    }
}

// A disk that hands back wrong bytes once, with no error: the restored data
// look like no database to a first opening, and a second, fresh one in the
// same start opens them; the copy from before stays where it is.
TEST(RestoreFlow, WrongBytesReadOnceWithoutAnErrorDoNotUndoTheRestore) {
    Installation office;
    stageARestore(office);
    const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
    ASSERT_TRUE(swap.applied);
    int reads = 0;
    {
        test::SqliteFaultLayer garbling([](test::SqliteFaultLayer::Call, int) { return 0; },
                                        [&reads](char* bytes, int count) {
                                            if (++reads == 3)
                                                for (int i = 0; i < count; ++i) bytes[i] = char(~bytes[i]);
                                        });
        auto scope = office.run(true);
        EXPECT_TRUE(followOpening(swap, *scope).isEmpty());
        EXPECT_NE(scope->organization().state(), OrganizationSource::State::Error) << scope->organization().failureCode().toStdString();
        EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
    }
    EXPECT_GE(reads, 3);
    EXPECT_FALSE(QFile::exists(dataFolder(office) + QStringLiteral("/dalvor.db.restored"))) << "settled";
    EXPECT_TRUE(QFile::exists(swap.preRestoreCopy));
}

// A restore of an older version (checked whole as it was staged): a start
// that failed on a full disk during its upgrade, then one that met a read
// error, do not turn the data from before back; the third start opens the
// restored office at this version.
TEST(RestoreFlow, AnOlderRestoreSurvivesAFullDiskAndThenAReadError) {
    // The disk fills once the steps write (past a first write transaction of
    // three writes), and the read error falls among the pages a check reads whole.
    constexpr int kFullDiskAtWrite = 6, kReadErrorAtRead = 12;
    using Call = test::SqliteFaultLayer::Call;
    Installation office;
    stageARestore(office);
    const QString staged = dataFolder(office) + QStringLiteral("/dalvor.db.restore");
    {
        auto c = SqliteConnection::open(staged, kKey.toUtf8());
        const SqlRows indexes = c->queryUncached(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'notifications' AND sql LIKE '%kept_at%'"));
        for (std::size_t i = 0; i < indexes.size(); ++i)
            c->executeUncached(QStringLiteral("DROP INDEX \"%1\"").arg(std::get<QString>(indexes.at(i, 0))));
        c->executeUncached(QStringLiteral("ALTER TABLE notifications DROP COLUMN kept_at"));
        c->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentSchemaVersion - 1));
        c->executeUncached(QStringLiteral("PRAGMA application_id = %1").arg(kCheckedWholeMark));
    }
    const RestoreSwap swap = swapStagedRestore(*office.folders, *office.clock);
    ASSERT_TRUE(swap.applied);
    const struct {
        const char* name;
        Call call;
        int nth, code, systemErrno;
        bool sticky;
    } starts[] = {
        {"a full disk", Call::Write, kFullDiskAtWrite, SQLITE_FULL, ENOSPC, true},
        {"a read error", Call::Read, kReadErrorAtRead, SQLITE_IOERR_CORRUPTFS, EIO, false},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        QString again;
        ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &again).isOk());
        ASSERT_EQ(again, swap.preRestoreCopy);
        test::SystemFailure failure(start.call, start.nth, start.code, start.systemErrno, start.sticky);
        auto scope = office.run(true);
        EXPECT_TRUE(followOpening(swap, *scope).isEmpty()) << "the copy from before stays where it is";
        EXPECT_TRUE(failure.fired());
        EXPECT_FALSE(isFileProblem(databaseProblemOfCode(scope->organization().failureCode()).value_or(DatabaseProblem::Damaged)))
            << scope->organization().failureCode().toStdString();
    }
    nextStartOpensTheRestoredData(office, swap);
}

// A start killed after any step of the swap: the next start goes on from
// there, opens the office, and still knows the copy from before (with its
// log) to put back when the restored data do not open.
TEST(RestoreFlow, AStartKilledAtAnyStepOfTheSwapOpensAndCanPutTheCopyBack) {
    using backup_files::SwapStep;
    GTEST_FLAG_SET(death_test_style, "fast");  // the child is this process as it stands, folders and all
    const std::pair<SwapStep, const char*> steps[] = {{SwapStep::Marked, "marked"},
                                                      {SwapStep::SidesCopied, "logs copied"},
                                                      {SwapStep::MovedAside, "moved aside"},
                                                      {SwapStep::SidesRemoved, "logs removed"},
                                                      {SwapStep::Swapped, "swapped"}};
    for (const auto& [stop, stepName] : steps) {
        for (const bool restoredOpens : {true, false}) {
            SCOPED_TRACE(std::string(stepName) + (restoredOpens ? ", the restored data open" : ", they do not"));
            Installation office;
            stageARestore(office);
            const QString data = dataFolder(office);
            if (!restoredOpens) makeNewer(data + QStringLiteral("/dalvor.db.restore"));
            EXPECT_EXIT(
                {
                    (void)backup_files::applyStagedRestoreIfAny(*office.folders, *office.clock, nullptr, [stop = stop](SwapStep done) {
                        if (done == stop) ::_exit(0);
                    });
                    ::_exit(1);
                },
                ::testing::ExitedWithCode(0), "");

            office.clock->set(office.clock->now().addSecs(60));  // the next start is later
            QString copy;
            ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(*office.folders, *office.clock, &copy).isOk());
            ASSERT_FALSE(copy.isEmpty()) << "the copy from before is named";
            EXPECT_EQ(QDir(data).entryList({QStringLiteral("dalvor.db.pre-restore-*")}, QDir::Files),
                      (QStringList{QFileInfo(copy).fileName(), QFileInfo(copy).fileName() + QStringLiteral("-wal")}))
                << "one copy, with its log";
            const RestoreSwap swap{true, copy, {}};
            QString unopened;
            {
                auto scope = office.run(true);
                unopened = followOpening(swap, *scope);
                if (restoredOpens) {
                    EXPECT_TRUE(unopened.isEmpty()) << unopened.toStdString();
                    EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
                    EXPECT_EQ(tenantsNamed(scope->database(), kAfterBackup), 0);
                }
            }
            if (restoredOpens) {
                EXPECT_TRUE(QFile::exists(copy)) << "kept for the user";
                continue;
            }
            EXPECT_EQ(unopened, QStringLiteral("DVR-9006"));
            ASSERT_TRUE(putBackAfterUnopened(*office.folders, swap, unopened).has_value());
            auto scope = office.run(true);
            EXPECT_EQ(tenantsNamed(scope->database(), kInBackup), 1);
            EXPECT_EQ(tenantsNamed(scope->database(), kAfterBackup), 1) << "the copy came back with its log";
        }
    }
}

// The notice after a restore says when the replaced data's copy was made (its
// name holds only milliseconds) and how many attachments came back without their file.
TEST(RestoreNotice, TellsTheCopysTimeAndTheLostAttachmentFiles) {
    const QDateTime swappedAt(QDate(2026, 12, 16), QTime(0, 58, 12));
    const QString copy = QStringLiteral("/home/office/data/dalvor.db.pre-restore-") + QString::number(swappedAt.toMSecsSinceEpoch());
    RecordingSystemOpener opener;
    const struct {
        const char* lang;
        int damaged;
        const char* asOf;
        const char16_t* lost;  // empty: nothing said about attachments
    } cases[] = {
        {"en", 0, " (as of ", u""},
        {"en", 1, " (as of ", u"1 attachment could not be restored"},
        {"en", 3, " (as of ", u"3 attachments could not be restored"},
        {"ar", 2, " (كما كانت في ", u"تعذّرت استعادة 2 من المرفقات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.damaged));
        CurrentLanguage::set(QString::fromLatin1(c.lang));
        RestoreSwap swap{true, copy, {}, c.damaged};
        const SnackMessage notice = restoreNotice(swap, opener);
        const QString text = notice.text;
        EXPECT_EQ(notice.durationMs, kSnackUntilDismissed) << "the copy's place stays until read";
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.asOf) + archiveTimeText(swappedAt) + QLatin1Char(')'))) << text.toStdString();
        // The copy's name and its folder close the text, each whole on a line of its own, left to right.
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3);
        const QStringList path{QFileInfo(copy).fileName(), QStringLiteral("/home/office/data")};
        for (int i = 0; i < 2; ++i) {
            const QString& line = lines.at(lines.size() - 2 + i);
            EXPECT_EQ(spokenText(line), path.at(i));
            EXPECT_TRUE(line.startsWith(QChar(0x202A)) && line.endsWith(QChar(0x202C))) << line.toStdString();
        }
        const QString lost = QString::fromUtf16(c.lost);
        if (lost.isEmpty())
            EXPECT_FALSE(text.contains(bi(QStringLiteral("المرفقات"), QStringLiteral("attachment")))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(lost)) << text.toStdString();
        // Without a copy (a first start) the count is still told.
        const QString bare = restoreNotice(RestoreSwap{true, {}, {}, c.damaged}, opener).text;
        EXPECT_EQ(bare.contains(lost), true) << bare.toStdString();
    }
    CurrentLanguage::set(QStringLiteral("ar"));
}
