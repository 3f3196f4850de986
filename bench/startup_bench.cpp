// dv_startup_bench: how soon a start shows the shell with the office's name,
// and how soon the shell follows the app-lock password.
//   dv_startup_bench --db office.db [--key TEXT] [--runs 3] [--lock PASSWORD] [--reminders]
// --reminders first switches the four reminder rules on in the copy and
// writes a year of notifications (the notification engine at twelve monthly
// dates up to today) and today's drafts: a start then runs both engines over
// an office that has used them. Today is the system's, as the start's own: the
// office should be generated for it (dalvor-gen-office --today).
// Each run is a new process (this program again, with --child) over a fresh
// copy of the file in a temporary home (a file this version has opened once
// before: what that first opening adds, an upgrade's indexes, is timed apart), offscreen, with the key in a memory
// secure store in place of the keyring. The run goes through the
// application's own start (runWithServices) and its milestones
// (DALVOR_STARTUP_TIMING); times are from the spawn of the process.
#include "app/bootstrap.h"
#include "app/startup/error_handlers.h"
#include "app/startup/startup_services.h"
#include "app/startup/startup_timing.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/db_key_store.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/comms/application/comms_draft_engine.h"
#include "features/comms/data/comms_repository.h"
#include "features/comms/domain/draft_rules.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notification_engine.h"
#include "features/settings_branding/application/app_lock_store.h"
#include "features/settings_branding/data/organization_repository.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace dv;

namespace {

constexpr const char* kChildKeyVar = "DALVOR_BENCH_KEY";
constexpr const char* kChildLockVar = "DALVOR_BENCH_LOCK";  // "<password>\n<record>"

// The steps a start runs before its window, with a memory store for the keyring.
class BenchStartupServices final : public StartupServices {
public:
    BenchStartupServices(const QByteArray& key, const QByteArray& lockRecord) {
        store_->write(DbKeyStore::kEntryName, key);
        if (!lockRecord.isEmpty()) store_->write(QLatin1String(AppLockStore::kRecordKey), lockRecord);
    }
    VoidResult applyStagedRestore() override { return okVoid(); }
    VoidResult initNotifier() override { return okVoid(); }
    std::shared_ptr<SecureStore> secureStore() override { return store_; }
    QFuture<Result<DbKey>> obtainDatabaseKey() override {
        return continueOn(DbKeyStore::obtain(*store_, AppDatabase::defaultPath(SystemFolders())), qApp,
            [](const DbKeyOutcome& outcome) -> Result<DbKey> {
                if (outcome.ok()) return outcome.key;
                return UnexpectedFailure{};
            });
    }

private:
    std::shared_ptr<MemorySecureStore> store_ = std::make_shared<MemorySecureStore>();
};

// Types the password into the lock screen, as a person would, once it shows.
void typePassword(const QString& password) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit || edit->echoMode() != QLineEdit::Password || !edit->isVisible()) continue;
        edit->setText(password);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
        return;
    }
    std::fprintf(stderr, "dv_startup_bench: no password field on the lock screen\n");
}

int child(int argc, char** argv) {
    startup_timing::start();
    installErrorHandlers();
    DalvorApplication app(argc, argv);
    nameApplicationAndLog(SystemFolders());
    const QByteArray lock = qgetenv(kChildLockVar);
    const qsizetype cut = lock.indexOf('\n');
    const QString password = QString::fromUtf8(lock.left(cut));
    if (!lock.isEmpty())
        startup_timing::setListener([password](const char* milestone) {
            if (qstrcmp(milestone, startup_timing::kLockScreenShown) == 0)
                QMetaObject::invokeMethod(qApp, [password] { typePassword(password); }, Qt::QueuedConnection);
        });
    DvTheme::loadFonts();
    BenchStartupServices services(qgetenv(kChildKeyVar), cut < 0 ? QByteArray() : lock.mid(cut + 1));
    QTimer::singleShot(std::chrono::seconds(60), qApp, [] {
        std::fprintf(stderr, "dv_startup_bench: no shell within 60 s\n");
        QCoreApplication::exit(3);
    });
    return runWithServices(services);
}

struct Milestones {
    std::map<QString, double> sinceSpawn;  // ms
    std::map<QString, double> sinceMain;
};

std::optional<Milestones> runOnce(const QString& source, const QByteArray& key, const QByteArray& lock) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [var, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_DATA_HOME", "/share"},
                                   std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_CACHE_HOME", "/cache"}}) {
        const QString path = home.path() + QLatin1String(sub);
        QDir().mkpath(path);
        env.insert(QLatin1String(var), path);
        qputenv(var, path.toUtf8());  // this process finds the data folder the same way
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DALVOR_STARTUP_TIMING"), QStringLiteral("quit"));
    env.insert(QLatin1String(kChildKeyVar), QString::fromLatin1(key));
    if (!lock.isEmpty()) env.insert(QLatin1String(kChildLockVar), QString::fromUtf8(lock));
    const QString target = AppDatabase::defaultPath(SystemFolders());
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        std::fprintf(stderr, "dv_startup_bench: cannot copy %s\n", qPrintable(source));
        return std::nullopt;
    }

    QProcess process;
    process.setProcessEnvironment(env);
    const auto spawned = std::chrono::steady_clock::now();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "dv_startup_bench: the run failed:\n%s\n", process.readAllStandardError().constData());
        return std::nullopt;
    }
    const long long spawnNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count();
    Milestones m;
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 4 || parts[0] != "dalvor-timing") continue;
        const QString name = QString::fromLatin1(parts[3]);
        m.sinceMain[name] = parts[1].toDouble();
        m.sinceSpawn[name] = double(parts[2].toLongLong() - spawnNs) / 1e6;
    }
    return m;
}

// The engines run in slices, each next one handed on by this thread's event loop.
template <typename T>
void settle(const QFuture<T>& f) {
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The four rules switched on as Settings → Communication does, the
// notification engine run on the first of each of the last eleven months and
// today, and the draft engine today.
bool useReminders(AppDatabase& db) {
    QElapsedTimer took;
    took.start();
    const CommsRepository comms(db);
    for (const QString& rule : {draft_rule::kRentUpcoming, draft_rule::kRentDueToday, draft_rule::kRentOverdue, draft_rule::kLeaseExpiring}) {
        QFuture<VoidResult> on = comms.setRule(rule, true, std::nullopt);
        on.waitForFinished();
        if (on.result().isErr()) {
            std::fprintf(stderr, "dv_startup_bench: the rule %s could not be switched on\n", qPrintable(rule));
            return false;
        }
    }
    const QDate today = QDate::currentDate();
    FixedClock at(QDateTime(today, QTime(9, 0)));
    const NotificationEngine notifications(db, at);
    const NotificationTexts texts = textsFrom(AppLocalizationsAr());
    std::size_t written = 0;
    for (int back = 11; back >= 0; --back) {
        const QDate first(today.addMonths(-back).year(), today.addMonths(-back).month(), 1);
        at.set(QDateTime(back == 0 ? today : first, QTime(9, 0)));
        QFuture<std::vector<Notification>> run = notifications.evaluate(texts);
        settle(run);
        written += run.result().size();
    }
    at.set(QDateTime(today, QTime(9, 0)));
    QFuture<int> drafts = CommsDraftEngine(db, at).evaluate();
    settle(drafts);
    std::printf("reminders: 4 rules on, %zu notifications over a year, %d drafts today (%s), in %lld ms\n\n", written,
                drafts.result(), qPrintable(today.toString(Qt::ISODate)), static_cast<long long>(took.elapsed()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) return child(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dalvor"));
    QCoreApplication::setOrganizationName(QStringLiteral("Dalvor"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The office database (dalvor-gen-office --out)."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Its key text (default: read from <db>.key)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Starts to measure (default 3)."), QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("lock"), QStringLiteral("Start with an app lock of this password and enter it."),
                      QStringLiteral("password")});
    parser.addOption({QStringLiteral("reminders"),
                      QStringLiteral("The four reminder rules on, a year of notifications and today's drafts written first.")});
    parser.process(app);

    const QString source = parser.value(QStringLiteral("db"));
    QByteArray key = parser.value(QStringLiteral("key")).toLatin1();
    if (key.isEmpty()) {
        QFile keyFile(source + QStringLiteral(".key"));
        if (keyFile.open(QIODevice::ReadOnly)) key = keyFile.readAll().trimmed();
    }
    if (source.isEmpty() || key.isEmpty()) {
        std::fprintf(stderr, "dv_startup_bench: --db (with its key) is needed\n");
        return 2;
    }
    QByteArray lock;
    if (parser.isSet(QStringLiteral("lock"))) {
        const QByteArray password = parser.value(QStringLiteral("lock")).toUtf8();
        std::array<quint32, 4> words{};
        QRandomGenerator::system()->generate(words.begin(), words.end());
        const QByteArray salt(reinterpret_cast<const char*>(words.data()), sizeof(words));
        lock = password + '\n' + AppLockStore::makeRecord(salt, AppLockStore::derive(password, salt));
    }

    // The office as it is after its first start with this version.
    QTemporaryDir preparedDir;
    const QString prepared = preparedDir.filePath(QStringLiteral("office.db"));
    if (!QFile::copy(source, prepared)) {
        std::fprintf(stderr, "dv_startup_bench: cannot copy %s\n", qPrintable(source));
        return 1;
    }
    {
        QElapsedTimer firstOpening;
        firstOpening.start();
        AppDatabase db(appDatabaseConfig(prepared, QString::fromLatin1(key), std::make_shared<SystemClock>()));
        QFuture<Result<int>> opened = db.run<int>([](DbSession&) -> Result<int> { return 0; });
        opened.waitForFinished();
        if (opened.result().isErr()) {
            std::fprintf(stderr, "dv_startup_bench: the file does not open\n");
            return 1;
        }
        // A made-up office has no record of its own yet: without one a start
        // shows onboarding, not the shell.
        const OrganizationRepository organization(db);
        QFuture<Result<std::optional<Organization>>> existing = organization.getOrg();
        existing.waitForFinished();
        if (existing.result().isOk() && !existing.result().value()) {
            QFuture<Result<QString>> made = organization.createOrg(QStringLiteral("gregorian"), QStringLiteral("ar"),
                                                                   QStringLiteral("مكتب الريان للعقارات"),
                                                                   QStringLiteral("Al Rayyan Real Estate"), 1500);
            made.waitForFinished();
            if (made.result().isErr()) {
                std::fprintf(stderr, "dv_startup_bench: the office's record could not be made\n");
                return 1;
            }
        }
        std::printf("first opening by this version (upgrade steps, new indexes): %lld ms\n\n",
                    static_cast<long long>(firstOpening.elapsed()));
        if (parser.isSet(QStringLiteral("reminders")) && !useReminders(db)) return 1;
    }

    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    std::vector<Milestones> all;
    for (int i = 0; i < runs; ++i) {
        auto m = runOnce(prepared, key, lock);
        if (!m) return 1;
        all.push_back(*m);
    }

    // One line per milestone, in the order of the first run, each run's time since the spawn.
    std::vector<std::pair<double, QString>> order;
    for (const auto& [name, ms] : all.front().sinceSpawn) order.emplace_back(ms, name);
    std::sort(order.begin(), order.end());
    std::printf("%-20s", "ms since spawn");
    for (int i = 0; i < runs; ++i) std::printf("  run %-4d", i + 1);
    std::printf("\n");
    for (const auto& [first, name] : order) {
        std::printf("%-20s", qPrintable(name));
        for (const Milestones& m : all) {
            const auto it = m.sinceSpawn.find(name);
            if (it == m.sinceSpawn.end()) std::printf("  %8s", "-");
            else std::printf("  %8.1f", it->second);
        }
        std::printf("\n");
    }
    const auto judge = [&](const char* what, const std::function<std::optional<double>(const Milestones&)>& ms) {
        std::vector<double> times;
        for (const Milestones& m : all) {
            const auto v = ms(m);
            if (!v) return;
            times.push_back(*v);
        }
        std::sort(times.begin(), times.end());
        const double worst = times.back();
        std::printf("%s, target 500 ms: %s (slowest run %.1f ms, median %.1f ms)\n", what, worst < 500 ? "met" : "MISSED", worst,
                    times[times.size() / 2]);
    };
    const auto since = [](const Milestones& m, const char* from, const char* to) -> std::optional<double> {
        const auto a = from ? m.sinceSpawn.find(QString::fromLatin1(from)) : m.sinceSpawn.end();
        const auto b = m.sinceSpawn.find(QString::fromLatin1(to));
        if (b == m.sinceSpawn.end() || (from && a == m.sinceSpawn.end())) return std::nullopt;
        return b->second - (from ? a->second : 0.0);
    };
    std::printf("%-20s", "main() after spawn");
    for (const Milestones& m : all) {
        const auto& name = order.front().second;
        std::printf("  %8.1f", m.sinceSpawn.at(name) - m.sinceMain.at(name));
    }
    std::printf("\n");
    if (!lock.isEmpty()) {
        std::printf("%-20s", "unlock (asked->shell)");
        for (const Milestones& m : all) {
            const auto asked = m.sinceSpawn.find(QString::fromLatin1(startup_timing::kUnlockAsked));
            const auto shown = m.sinceSpawn.find(QString::fromLatin1(startup_timing::kShellShown));
            if (asked == m.sinceSpawn.end() || shown == m.sinceSpawn.end()) std::printf("  %8s", "-");
            else std::printf("  %8.1f", shown->second - asked->second);
        }
        std::printf("\n");
        judge("unlock, password to the shell", [&](const Milestones& m) {
            return since(m, startup_timing::kUnlockAsked, startup_timing::kShellShown);
        });
    } else {
        judge("cold start to the shell with the office's name", [&](const Milestones& m) {
            return since(m, nullptr, startup_timing::kShellShown);
        });
    }
    return 0;
}
