// Kills an operation at random moments and checks the office after each kill.
//
//   dv_kill_harness run <op|all> <kills> <work folder> [seed]
//       for each operation: a fresh office, then <kills> times a child that
//       repeats the operation is killed with SIGKILL at a random moment and
//       the office is opened the normal way and checked; prints a table.
//   dv_kill_harness loop <office folder> <op> <seed>
//       the child: opens the office, says "ready", repeats the operation and
//       says "done <microseconds> <ok|code>" after each.
//   dv_kill_harness open <office folder>
//       one start of the office: the normal opening, then exit (0 when it worked).
//   dv_kill_harness prepare <office folder> <op>
//       writes a new office for the operation.
//   dv_kill_harness diskfull <office folder>
//       on a disk too full for them: a backup, a CSV and an XLSX export must
//       fail and leave the office as it was and nothing else; prints "ok" or
//       what is wrong (tests/reliability/disk_full_tmpfs_test.sh).
//   dv_kill_harness ops
//       the operations' names.
#include "core/export/csv_export.h"
#include "core/export/export_files.h"
#include "core/export/xlsx_export.h"
#include "features/backup/application/backup_service.h"
#include "reliability/support/office_under_test.h"
#include "reliability/support/reliability_checks.h"
#include "reliability/support/reliability_ops.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QUuid>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>

extern char** environ;

namespace dv::reliability {
namespace {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int loop(const QString& root, Op op, unsigned seed) {
    OfficeUnderTest office(root);
    if (const QString failed = office.openNormally(); !failed.isEmpty()) {
        say(QStringLiteral("open-failed ") + failed);
        return 3;
    }
    std::mt19937 random(seed);
    say(QStringLiteral("ready"));
    for (;;) {
        QElapsedTimer t;
        t.start();
        const QString failed = runOperation(office, op, random);
        say(QStringLiteral("done %1 %2").arg(t.nsecsElapsed() / 1000).arg(failed.isEmpty() ? QStringLiteral("ok") : failed));
    }
}

// One child of `loop`, its stdout read line by line.
class Child {
public:
    Child(const QString& root, Op op, unsigned seed) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const QByteArray log = QFile::encodeName(root + QStringLiteral("/harness/child.log"));
        posix_spawn_file_actions_addopen(&actions, 2, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
        const QByteArray r = QFile::encodeName(root), o = opName(op).toLatin1(), s = QByteArray::number(seed);
        char* argv[] = {const_cast<char*>(self.constData()), const_cast<char*>("loop"), const_cast<char*>(r.constData()),
                        const_cast<char*>(o.constData()), const_cast<char*>(s.constData()), nullptr};
        // Its own process group, so that a kill takes the starts it made too.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, self.constData(), &actions, &attributes, argv, environ) != 0) throw std::runtime_error("spawn");
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) killGroup();
        if (fd_ >= 0) ::close(fd_);
    }

    // Reads what arrives until `ms` pass or the pipe closes; gives false at its end.
    bool readFor(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return true;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            pending_.append(buf, static_cast<qsizetype>(n));
            for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0; pending_.remove(0, nl + 1))
                lines << QString::fromUtf8(pending_.left(nl));
        }
    }
    bool waitFor(const QString& line, int ms) {
        QElapsedTimer t;
        t.start();
        while (!lines.contains(line) && t.elapsed() < ms)
            if (!readFor(20)) return lines.contains(line);
        return lines.contains(line);
    }
    // SIGKILL; gives whether the child was still running.
    bool killNow() {
        const bool alive = ::waitpid(pid_, nullptr, WNOHANG) == 0;
        killGroup();
        pid_ = -1;
        while (readFor(50)) {
        }
        return alive;
    }

    QStringList lines;

private:
    // Kills the loop and the starts it made, and waits for every one: they are
    // adopted here (a subreaper) once the loop is gone, and a killed start not
    // waited for keeps its pid alive, so its lock files would still look held.
    void killGroup() {
        ::kill(-pid_, SIGKILL);
        while (::waitpid(-pid_, nullptr, 0) > 0 || errno == EINTR) {
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    QByteArray pending_;
};

// Whatever is written must fail for want of room and leave nothing.
int diskFull(const QString& root) {
    OfficeUnderTest office(root);
    if (const QString failed = office.openNormally(); !failed.isEmpty()) {
        say(QStringLiteral("open-failed ") + failed);
        return 3;
    }
    QStringList problems;
    if (await(office.backups().createBackup(OfficeUnderTest::passphrase())).isOk()) problems << QStringLiteral("the backup fitted");
    QList<QStringList> rows;
    // Random text, so that the workbook's compression cannot make it fit.
    for (int i = 0; i < 40000; ++i) rows << QStringList{QStringLiteral("مستأجر %1").arg(i), QUuid::createUuid().toString()};
    const ExportTarget target{office.folders(), office.clock()};
    const QStringList headers{QStringLiteral("الاسم"), QStringLiteral("ملاحظات")};
    try {
        exportCsv(target, headers, QStringLiteral("big"), rows, std::nullopt);
        problems << QStringLiteral("the CSV fitted");
    } catch (const std::runtime_error&) {
    }
    try {
        exportXlsx(target, headers, QStringLiteral("big"), rows, true, QStringLiteral("big"), std::nullopt);
        problems << QStringLiteral("the XLSX fitted");
    } catch (const std::runtime_error&) {
    }
    QDirIterator reports(office.folders().documents(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (reports.hasNext())
        if (const QString f = reports.next(); !f.endsWith(QLatin1String(".dvbk"))) problems << QStringLiteral("written: ") + f;
    problems << leftoversIn(office);
    problems << checkOffice(office);
    say(problems.isEmpty() ? QStringLiteral("ok") : problems.join(QStringLiteral("; ")));
    return problems.isEmpty() ? 0 : 1;
}

struct OpTally {
    int kills = 0, completed = 0, refused = 0, badChecks = 0, crashes = 0;
    std::map<QString, int> refusals;
};

OpTally runKills(const QString& work, Op op, int kills, unsigned seed, QStringList& details) {
    OpTally tally;
    const QString root = QDir(work).filePath(opName(op));
    prepareOffice(root, op);
    OfficeUnderTest office(root);
    if (const QStringList p = checkOffice(office); !p.isEmpty()) {
        details << opName(op) + QStringLiteral(" before any kill: ") + p.join(QStringLiteral("; "));
        say(details.back());
        ++tally.badChecks;
        return tally;
    }
    office.close();
    std::mt19937 random(seed);
    double meanMs = 0;
    int timed = 0;
    double window = 300.0;  // ms; about one and a half operations' time once one was timed
    for (int k = 0; k < kills; ++k) {
        Child child(root, op, seed * 7919u + static_cast<unsigned>(k));
        if (!child.waitFor(QStringLiteral("ready"), 120000)) {
            details << QStringLiteral("%1 kill %2: the child did not start: %3").arg(opName(op)).arg(k).arg(child.lines.join(QLatin1Char('|')));
            say(details.back());
            ++tally.crashes;
        } else {
            child.readFor(static_cast<int>(std::uniform_real_distribution<double>(0, window)(random)));
            if (!child.killNow()) {
                details << QStringLiteral("%1 kill %2: the child ended by itself: %3").arg(opName(op)).arg(k).arg(child.lines.join(QLatin1Char('|')));
                say(details.back());
                ++tally.crashes;
            }
        }
        for (const QString& line : std::as_const(child.lines)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() != 3 || parts[0] != QLatin1String("done")) continue;
            meanMs = (meanMs * timed + parts[1].toDouble() / 1000.0) / (timed + 1);
            ++timed;
            if (parts[2] == QLatin1String("ok")) {
                ++tally.completed;
            } else {
                ++tally.refused;
                ++tally.refusals[parts[2]];
            }
        }
        ++tally.kills;
        // No operation finished yet: wait longer next time.
        window = timed ? std::clamp(1.5 * meanMs, 5.0, 20000.0) : std::min(window * 2, 20000.0);
        if (const QStringList p = checkOffice(office); !p.isEmpty()) {
            details << QStringLiteral("%1 kill %2: %3").arg(opName(op)).arg(k).arg(p.join(QStringLiteral("; ")));
            say(details.back());
            ++tally.badChecks;
        }
        office.close();
        // The copies a swapped-in restore keeps of the file it replaced.
        const QString dataDir = QFileInfo(office.dataFile()).absolutePath();
        for (const QString& name : QDir(dataDir).entryList({QStringLiteral("dalvor.db.pre-restore-*")}, QDir::Files))
            QFile::remove(QDir(dataDir).filePath(name));
    }
    return tally;
}

int run(const QString& which, int kills, const QString& work, unsigned seed) {
    std::vector<Op> ops;
    if (which == QLatin1String("all")) {
        ops = killOps();
    } else if (const auto op = opNamed(which)) {
        ops = {*op};
    } else {
        say(QStringLiteral("unknown operation ") + which);
        return 64;
    }
    say(QStringLiteral("| operation | kills | completed before a kill | refused | bad checks | crashes |"));
    say(QStringLiteral("|---|---|---|---|---|---|"));
    bool clean = true;
    QStringList details;
    for (Op op : ops) {
        const OpTally t = runKills(work, op, kills, seed, details);
        QStringList why;
        for (const auto& [code, n] : t.refusals) why << QStringLiteral("%1 %2").arg(code).arg(n);
        say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                .arg(opName(op))
                .arg(t.kills)
                .arg(t.completed)
                .arg(why.isEmpty() ? QStringLiteral("0") : why.join(QStringLiteral(", ")))
                .arg(t.badChecks)
                .arg(t.crashes));
        clean = clean && t.badChecks == 0 && t.crashes == 0;
    }
    return clean ? 0 : 1;
}

}  // namespace
}  // namespace dv::reliability

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The starts a killed loop leaves behind become this process's to wait for.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    using namespace dv::reliability;
    try {
        if (args.size() >= 5 && args[1] == QLatin1String("run"))
            return run(args[2], args[3].toInt(), args[4], args.size() > 5 ? args[5].toUInt() : 1u);
        if (args.size() == 5 && args[1] == QLatin1String("loop")) {
            const auto op = opNamed(args[3]);
            return op ? loop(args[2], *op, args[4].toUInt()) : 64;
        }
        if (args.size() == 4 && args[1] == QLatin1String("prepare")) {
            const auto op = opNamed(args[3]);
            if (!op) return 64;
            prepareOffice(args[2], *op);
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("diskfull")) return diskFull(args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("open")) {
            OfficeUnderTest office(args[2]);
            const QString failed = office.openNormally();
            if (!failed.isEmpty()) say(QStringLiteral("open-failed ") + failed);
            return failed.isEmpty() ? 0 : 3;
        }
        if (args.size() == 2 && args[1] == QLatin1String("ops")) {
            for (Op op : killOps()) say(opName(op));
            return 0;
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("exception ") + QString::fromUtf8(e.what()));
        return 2;
    }
    say(QStringLiteral("usage: dv_kill_harness run <op|all> <kills> <work folder> [seed] | ops"));
    return 64;
}
