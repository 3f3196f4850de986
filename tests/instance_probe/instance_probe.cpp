// Starts the way the application does, as far as the data file is concerned:
// the single-instance step, then the real database opening (conversion of a
// plain file, version steps) under a window that hides to the tray. Used by
// the two-process race test and scripts/instance_race.sh.
//
//   instance_probe legacy <dir>              writes a plain version-1 file, prints its path
//   instance_probe counts <file> [key]       prints the row counts of the sample tables
//   instance_probe run <data folder> <key>   one start; prints what happened
//   instance_probe open <data folder> <key>  the opening alone: prints the rows or the failure's code
//   instance_probe convert <file> <key>      the conversion alone, without the instance lock
#include "app/startup/single_instance.h"
#include "core/db/app_database.h"
#include "core/db/database_file.h"
#include "core/db/database_provider.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"
#include "core/time/clock.h"
#include "core/db/support/legacy_files.h"

#include <QApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

const char* const kTables[] = {"owners", "properties", "property_nodes", "tenants", "contracts", "installments",
                               "payments"};

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString countsOf(dv::SqliteConnection& c) {
    QStringList parts;
    for (const char* t : kTables) {
        const dv::SqlRows rows = c.queryUncached(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)));
        parts << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(std::get<std::int64_t>(rows.at(0, 0)));
    }
    return parts.join(QLatin1Char(' '));
}

dv::Result<QString> openAndCount(const QString& folder, const QString& key) {
    dv::AppDatabase db(dv::appDatabaseConfig(QDir(folder).filePath(QStringLiteral("dalvor.db")), key, nullptr));
    auto future = db.run<QString>([](dv::DbSession& s) -> dv::Result<QString> { return countsOf(s.connection()); });
    future.waitForFinished();
    return future.takeResult();
}

// How long a start waits for the other one (a hand-over's answer, a second
// start that never came): only a hang ends there, so the race script scales
// it with the machine's load (DV_PROBE_LIMIT_S).
int limitMs() {
    const int seconds = qEnvironmentVariableIntValue("DV_PROBE_LIMIT_S");
    return (seconds > 0 ? seconds : 60) * 1000;
}

int run(const QString& folder, const QString& key) {
    dv::SingleInstance instance(folder);
    switch (instance.start({QStringLiteral("--probe")}, limitMs())) {
    case dv::SingleInstance::Start::HandedOver:
        say(QStringLiteral("handed-over"));
        return 0;
    case dv::SingleInstance::Start::NoAnswer:
        say(QStringLiteral("no-answer"));
        return 3;
    case dv::SingleInstance::Start::Failed:
        say(QStringLiteral("failed"));
        return 4;
    case dv::SingleInstance::Start::First:
        break;
    }
    say(QStringLiteral("first"));
    QWidget window;
    window.show();
    window.hide();  // in the tray
    bool raised = false;
    bool counted = false;
    const auto maybeQuit = [&] {
        if (raised && counted) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    QObject::connect(&instance, &dv::SingleInstance::activated, &window, [&](const QStringList& args) {
        dv::bringToFront(&window);
        say(QStringLiteral("raised visible=%1 args=%2").arg(window.isVisible()).arg(args.join(QLatin1Char(' '))));
        raised = true;
        maybeQuit();
    });
    auto db = std::make_unique<dv::AppDatabase>(
        dv::appDatabaseConfig(QDir(folder).filePath(QStringLiteral("dalvor.db")), key, nullptr));
    auto watcher = new QFutureWatcher<dv::Result<QString>>(&window);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &window, [&, watcher] {
        const auto r = watcher->result();
        say(r.isOk() ? QStringLiteral("rows ") + r.value() : QStringLiteral("error ") + r.failure().code());
        counted = true;
        maybeQuit();
    });
    watcher->setFuture(db->run<QString>([](dv::DbSession& s) -> dv::Result<QString> { return countsOf(s.connection()); }));
    QTimer::singleShot(limitMs(), qApp, &QCoreApplication::quit);  // a second start that never came
    const int status = QApplication::exec();
    db.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("legacy")) {
            say(dv::test::buildLegacyFile(1, args[2]));
            return 0;
        }
        if (args.size() >= 3 && args[1] == QLatin1String("counts")) {
            auto c = dv::SqliteConnection::open(args[2], args.size() > 3 ? args[3].toUtf8() : QByteArray());
            say(countsOf(*c));
            return 0;
        }
        if (args.size() == 4 && args[1] == QLatin1String("run")) return run(args[2], args[3]);
        if (args.size() == 4 && args[1] == QLatin1String("open")) {
            const auto r = openAndCount(args[2], args[3]);
            say(r.isOk() ? QStringLiteral("rows ") + r.value() : QStringLiteral("error ") + r.failure().code());
            return 0;
        }
        if (args.size() == 4 && args[1] == QLatin1String("convert")) {
            say(dv::encryptPlainDatabase(args[2], args[3].toUtf8()) ? QStringLiteral("converted")
                                                                    : QStringLiteral("already"));
            return 0;
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("exception ") + QString::fromUtf8(e.what()));
        return 2;
    }
    say(QStringLiteral("usage: instance_probe legacy|counts|run ..."));
    return 64;
}
