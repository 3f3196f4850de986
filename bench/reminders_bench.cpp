// The tenant reminders and the review queue on a large office (see
// dalvor-gen-office), with the four reminder rules switched on as Settings →
// Communication does and the notification rules as shipped, through the
// application's own engines, repositories and widgets (offscreen, Arabic):
// - the draft engine's and the notification engine's first run: time, rows
//   and the longest single database job of each;
// - the Messages screen's review queue shown, a payment recorded with the
//   queue shown and with Messages kept alive behind another page, and the
//   notification centre opened: the UI thread's CPU time until idle;
// - three simulated weeks (the clock moved 7 days, the draft engine run):
//   the waiting drafts against the open occasions;
// - weeks (--weeks, 52 by default, 260 for five years; 0 leaves them out):
//   each week the leases that ended are renewed for a year, the tenants pay
//   (most on the due day, one in ten four weeks late) and both engines run, by turns with the bell and the review queue
//   live as the application keeps them and alone (held): both timed; after
//   each week the bell's count (beside the rows its index holds), a payment
//   with what it makes the live queries run again timed job by job, and the
//   centre opened; at the end the bell's count, the queue's count, groups and
//   windows at any depth, the first year beside the last week, and each
//   figure's median by year beside year one's with its worst week;
// and the queue's statements beside the same SQL run raw.
// --statements adds each statement of the notification engine's weekly runs
// by year (CPU, calls, pages read and written), --pages-by-index N the pages
// its run writes by b-tree every N weeks, --keep keeps the grown office.
//   reminders_bench [--db office.db [--key TEXT]] [--scale 1] [--today 2026-03-01] [--runs 3] [--weeks 52] [--statements]
//                   [--pages-by-index N] [--keep]
// Targets by size: up to scale 1 (and from scale 3): a job 100 ms (200), the bell's count 30 ms (100),
// a payment's re-runs 50 ms (150); the queue's reads 30 ms, the centre and the screens 100 ms of UI thread.
// The file is copied first: the drafts and payments made here never reach it.
// CPU times are held to their targets: the machine may be loaded.
#include "bench_services.h"
#include "office_bench.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/sqlite_connection.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/comms_feature.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/domain/draft_rules.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/review_queue_model.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/contracts/data/installment_sql.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notification_engine.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/notifications/presentation/notification_center.h"
#include "features/payments/data/payments_repository.h"
#include "features/seam/route_match.h"
#include "features/settings_branding/data/organization_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

constexpr double kUiTargetMs = 100.0;   // a screen shown, a payment's aftermath, the centre opened
constexpr double kLiveRatioTarget = 1.5;  // a weekly run with the bell and the queue live over the same run alone
// Worker CPU, by the office's size (up to scale 1, and from scale 3 on): the
// longest single job of an engine; the bell's count, the queue's count,
// groups and a window; what a payment makes the bell and the queue run again.
double gScale = 1.0;
double jobTargetMs() { return gScale >= 3 ? 200.0 : 100.0; }
double readTargetMs() { return 30.0; }
double bellTargetMs() { return gScale >= 3 ? 100.0 : 30.0; }
double paymentRerunTargetMs() { return gScale >= 3 ? 150.0 : 50.0; }
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// ---------------------------------------------------------------------------
// How the classes are built: the one place to adapt when a constructor changes.

CommsRepository& commsOf(BenchServices& s) { return s.get<CommsServices>().repository; }
QFuture<int> runDraftEngine(BenchServices& s) { return s.get<CommsServices>().drafts.evaluate(); }
// The Messages page as the router builds it for "/messages": its first tab is the queue.
QWidget* makeMessagesPage(BenchServices& s) { return s.pages().build(matchLocation(QStringLiteral("/messages")), s); }
QFuture<std::vector<Notification>> runNotificationEngine(const NotificationEngine& e) {
    return e.evaluate(textsFrom(AppLocalizationsAr()));
}
NotificationCenter* openCentre(QWidget* bell, const NotificationsRepository& r) {
    return NotificationCenter::open(bell, r, [](const QString&) {});
}
// Closed and gone at once: the bench runs no event loop, so a deferred delete
// would never come and the closed centre's list would run on with every commit.
void closeNow(NotificationCenter* centre) {
    if (!centre) return;
    centre->closeCenter();
    delete centre;
}

// ---------------------------------------------------------------------------
// The measuring.

double nowMs(clockid_t which) {
    timespec t{};
    clock_gettime(which, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every job the worker ran, and the longest since the last reset.
std::atomic<std::int64_t> gJobs{0};
std::atomic<std::int64_t> gLongestCpuNs{0};
std::atomic<std::int64_t> gLongestWallNs{0};

void raise(std::atomic<std::int64_t>& held, std::int64_t v) {
    std::int64_t seen = held.load();
    while (v > seen && !held.compare_exchange_weak(seen, v)) {
    }
}

// The worker CPU of each job while a log is kept (the payment and the live
// re-runs after it, timed as they run).
std::mutex gLogMutex;
std::vector<std::int64_t>* gLog = nullptr;

void observeJob(std::int64_t wallNs, std::int64_t cpuNs) {
    raise(gLongestCpuNs, cpuNs);
    raise(gLongestWallNs, wallNs);
    {
        const std::lock_guard<std::mutex> lock(gLogMutex);
        if (gLog) gLog->push_back(cpuNs);
    }
    gJobs.fetch_add(1);
}

struct Longest {
    double cpuMs = 0, wallMs = 0;
};
void resetLongest() {
    gLongestCpuNs = 0;
    gLongestWallNs = 0;
}
Longest longest() { return {double(gLongestCpuNs.load()) / 1e6, double(gLongestWallNs.load()) / 1e6}; }

// Waits on the UI thread, sleeping between events, until `f` has finished
// and its end reached this thread.
template <typename T>
T waitFor(QFuture<T> f) {
    bool done = false;
    continueOn(f, qApp, [&done](const QFuture<T>&) { done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if constexpr (!std::is_void_v<T>) return f.result();
}

// Runs the UI thread's events until the database is idle: a no-op job posted
// behind whatever is queued ends with nothing else run beside it and its end
// finds no new event, twice in a row (a live query's result may start another).
void untilIdle(AppDatabase& db) {
    for (int quiet = 0; quiet < 2;) {
        const std::int64_t before = gJobs.load();
        (void)waitFor(db.run<int>([](DbSession&) -> Result<int> { return 0; }));
        while (gJobs.load() < before + 1) std::this_thread::yield();  // the probe's own count follows its end
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        quiet = gJobs.load() == before + 1 ? quiet + 1 : 0;
    }
}

struct Cost {
    double ui = 0, process = 0, wall = 0;
};

// From `act` to idle, then `after` (a paint): the UI thread's and the
// process's CPU time and the wall time.
Cost costOf(AppDatabase& db, const std::function<void()>& act, const std::function<void()>& after = {}) {
    const double ui0 = nowMs(CLOCK_THREAD_CPUTIME_ID), p0 = nowMs(CLOCK_PROCESS_CPUTIME_ID), w0 = nowMs(CLOCK_MONOTONIC);
    act();
    untilIdle(db);
    if (after) after();
    return {nowMs(CLOCK_THREAD_CPUTIME_ID) - ui0, nowMs(CLOCK_PROCESS_CPUTIME_ID) - p0, nowMs(CLOCK_MONOTONIC) - w0};
}

template <typename T>
T awaited(QFuture<Result<T>> f, const char* what) {
    const Result<T> r = waitFor(f);
    if (r.isErr()) {
        std::fprintf(stderr, "reminders_bench: %s failed\n", what);
        std::exit(1);
    }
    return r.value();
}

std::int64_t countOf(AppDatabase& db, const QString& sql, std::vector<SqlValue> binds = {}) {
    return awaited(db.run<std::int64_t>([sql, binds](DbSession& s) -> Result<std::int64_t> {
                       const SqlRows rows = s.select(sql, binds);
                       return rows.empty() ? 0 : std::get<std::int64_t>(rows.at(0, 0));
                   }),
                   "a count");
}

// The connection's page cache counters since they were last taken: pages
// read from the file (each decrypted), and pages written (each encrypted).
struct Pages {
    std::int64_t read = 0, written = 0;
};
Pages takePages(AppDatabase& db) {
    return awaited(db.run<Pages>([](DbSession& s) -> Result<Pages> {
                       int read = 0, written = 0, high = 0;
                       sqlite3_db_status(s.connection().handle(), SQLITE_DBSTATUS_CACHE_MISS, &read, &high, 1);
                       sqlite3_db_status(s.connection().handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &high, 1);
                       return Pages{read, written};
                   }),
                   "reading the page counters");
}

// Each statement the notification engine's weekly runs ran (--statements):
// calls, worker CPU, pages read from the file (decrypted) and pages written
// (its commits'), summed per year, so that what grows with history shows by
// statement. Traced on the worker's connection while a run is under way.
struct StatementCost {
    std::int64_t calls = 0, cpuNs = 0, misses = 0, writes = 0;
};
struct StatementStart {
    std::int64_t cpuNs = 0, misses = 0, writes = 0;
};
std::atomic<bool> gTracing{false};
int gTraceYear = 0;  // set on the UI thread between runs only
std::mutex gStatementsMutex;
std::map<std::pair<int, QString>, StatementCost> gStatements;
std::map<sqlite3_stmt*, StatementStart> gStarted;  // worker thread only

std::int64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

StatementStart pageCounters(sqlite3* db) {
    int miss = 0, write = 0, high = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &miss, &high, 0);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &write, &high, 0);
    return {threadCpuNs(), miss, write};
}

int traceStatement(unsigned type, void*, void* p, void*) {
    if (!gTracing.load()) return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    sqlite3* db = sqlite3_db_handle(stmt);
    if (type == SQLITE_TRACE_STMT) {
        gStarted.emplace(stmt, pageCounters(db));  // not again at a trigger's start
        return 0;
    }
    const auto it = gStarted.find(stmt);
    if (it == gStarted.end()) return 0;
    const StatementStart end = pageCounters(db);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).simplified();
    const std::lock_guard<std::mutex> lock(gStatementsMutex);
    StatementCost& c = gStatements[{gTraceYear, sql}];
    ++c.calls;
    c.cpuNs += end.cpuNs - it->second.cpuNs;
    c.misses += end.misses - it->second.misses;
    c.writes += end.writes - it->second.writes;
    gStarted.erase(it);
    return 0;
}

// Per statement (the heaviest first by the last year), per week of each year:
// CPU ms, calls, pages read and written; then each statement's text.
void reportStatements(int weeks) {
    const std::lock_guard<std::mutex> lock(gStatementsMutex);
    const int years = (weeks + 51) / 52;
    std::map<QString, std::vector<StatementCost>> by;
    for (const auto& [k, c] : gStatements) {
        auto& v = by[k.second];
        v.resize(std::size_t(years));
        if (k.first < years) v[std::size_t(k.first)] = c;
    }
    std::vector<std::pair<QString, std::vector<StatementCost>>> rows(by.begin(), by.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.back().cpuNs > b.second.back().cpuNs; });
    const auto perWeek = [&](int year) { return double(std::min(52, weeks - year * 52)); };
    std::printf("\nthe notification engine's statements, per week of each year: CPU ms / calls / pages read / pages written\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::printf("  #%-3zu", i + 1);
        for (int y = 0; y < years; ++y) {
            const StatementCost& c = rows[i].second[std::size_t(y)];
            const double n = perWeek(y);
            std::printf("  %7.1f %6.0f %6.0f %6.0f", double(c.cpuNs) / 1e6 / n, double(c.calls) / n, double(c.misses) / n,
                        double(c.writes) / n);
        }
        std::printf("\n");
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        std::printf("  #%-3zu %s\n", i + 1, qPrintable(rows[i].first.left(400)));
    std::fflush(stdout);
}

// Which b-trees the notification engine's run wrote its pages to
// (--pages-by-index N, every N weeks): the log is emptied and left to grow
// for the run, then its frames' page numbers (a frame's header is not
// encrypted) are matched to the notification table's b-trees (dbstat).
// Summed per year like the statements; the run's own checkpoints are left
// out in those weeks.
std::map<std::pair<int, QString>, std::int64_t> gFramesByTree;
std::map<int, int> gFrameWeeks;  // year -> weeks sampled

void holdLog(AppDatabase& db, bool hold) {
    awaited(db.run<int>([hold](DbSession& s) -> Result<int> {
                if (hold) s.connection().queryUncached(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                s.connection().queryUncached(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(hold ? 0 : 1000));
                return 0;
            }),
            "holding the log");
}

void countFrames(AppDatabase& db, const QString& path, int year) {
    QFile wal(path + QStringLiteral("-wal"));
    if (!wal.open(QIODevice::ReadOnly)) return;
    const QByteArray header = wal.read(32);
    if (header.size() < 32) return;
    const auto be32 = [](const char* p) {
        return (std::uint32_t(std::uint8_t(p[0])) << 24) | (std::uint32_t(std::uint8_t(p[1])) << 16) |
               (std::uint32_t(std::uint8_t(p[2])) << 8) | std::uint32_t(std::uint8_t(p[3]));
    };
    const std::uint32_t pageSize = be32(header.constData() + 8);
    std::map<std::int64_t, std::int64_t> frames;  // page -> frames
    for (;;) {
        const QByteArray frame = wal.read(24);
        if (frame.size() < 24 || !wal.seek(wal.pos() + pageSize)) break;
        ++frames[be32(frame.constData())];
    }
    using Trees = std::map<std::int64_t, QString>;
    const Trees trees = awaited(db.run<Trees>([](DbSession& s) -> Result<Trees> {
                                    Trees out;
                                    const SqlRows names = s.select(QStringLiteral(
                                        "SELECT name FROM sqlite_schema WHERE tbl_name = 'notifications' AND type IN ('table', 'index')"));
                                    for (std::size_t i = 0; i < names.size(); ++i) {
                                        const QString name = std::get<QString>(names.at(i, 0));
                                        const SqlRows pages = s.connection().queryUncached(
                                            QStringLiteral("SELECT pageno FROM dbstat WHERE name = ?1"), {name});
                                        for (std::size_t k = 0; k < pages.size(); ++k) out[std::get<std::int64_t>(pages.at(k, 0))] = name;
                                    }
                                    return out;
                                }),
                                "matching pages to b-trees");
    for (const auto& [page, n] : frames) {
        const auto it = trees.find(page);
        const QString tree = it == trees.end() ? QStringLiteral("(other)") : it->second;
        gFramesByTree[{year, tree}] += n;
        gFramesByTree[{year, tree + QStringLiteral(", distinct pages")}] += 1;
    }
    ++gFrameWeeks[year];
}

void reportFrames() {
    std::map<QString, std::map<int, std::int64_t>> by;
    for (const auto& [k, n] : gFramesByTree) by[k.second][k.first] = n;
    std::printf("\npages the notification engine's run wrote, by b-tree, per sampled week of each year\n");
    for (const auto& [name, years] : by) {
        std::printf("  %-44s", qPrintable(name));
        for (const auto& [year, weeks] : gFrameWeeks) {
            const auto it = years.find(year);
            std::printf(" %8.0f", it == years.end() ? 0.0 : double(it->second) / weeks);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

struct Line {
    QString name;
    double value;
    const char* unit;
    double target;  // < 0: shown, not held
    QString detail;
};
std::vector<Line> gSummary;

void report(const QString& name, double value, const char* unit, double target, const QString& detail = {}) {
    std::printf("  %-58s %10.1f %-3s", qPrintable(name), value, unit);
    if (target >= 0) std::printf("  target < %g: %s", target, value < target ? "met" : "MISSED");
    if (!detail.isEmpty()) std::printf("  (%s)", qPrintable(detail));
    std::printf("\n");
    std::fflush(stdout);
    gSummary.push_back({name, value, unit, target, detail});
}

void reportCost(const QString& name, const Cost& c, const QString& detail = {}) {
    report(name + QStringLiteral(", UI thread CPU"), c.ui, "ms", kUiTargetMs, detail);
    report(name + QStringLiteral(", process CPU"), c.process, "ms", -1);
    report(name + QStringLiteral(", wall"), c.wall, "ms", -1);
}

void reportJobs(const QString& engine, const Longest& l) {
    report(engine + QStringLiteral(", longest database job (worker CPU)"), l.cpuMs, "ms", jobTargetMs());
    report(engine + QStringLiteral(", longest database job (wall)"), l.wallMs, "ms", -1);
}

// The occasions the switched-on rules find on `today` (the draft engine's
// conditions, each rule's lead days widest): installments owed overdue past
// the grace days, due today or due within the upcoming lead, and running
// contracts ending within the lease lead. One waiting draft each is the goal.
struct Occasions {
    std::int64_t installments = 0, contracts = 0;
    std::int64_t total() const { return installments + contracts; }
};

bool ruleOn(const std::vector<AutomationRule>& rules, const QString& key) {
    for (const AutomationRule& r : rules)
        if (r.ruleKey == key) return r.enabled;
    return false;
}

int widestLead(const std::vector<AutomationRule>& rules, const QString& key) {
    int widest = -1;
    for (const AutomationRule& r : rules)
        if (r.ruleKey == key && r.enabled)
            for (int lead : parseLeadDays(r.leadDays, defaultLeadDays(key))) widest = std::max(widest, lead);
    return widest;
}

Occasions openOccasions(AppDatabase& db, const Clock& clock, const std::vector<AutomationRule>& rules, std::int64_t graceDays) {
    const QDateTime now = clock.now();
    const QString today = formatIsoDate(now.date());
    const auto horizon = [&](int lead) { return formatIsoDate(now.addMSecs(qint64(lead) * kDayMs).date()); };
    const int upcoming = widestLead(rules, draft_rule::kRentUpcoming), lease = widestLead(rules, draft_rule::kLeaseExpiring);
    const QString daysLate = QStringLiteral("CAST(julianday(?1) - julianday(i.due_date) AS INTEGER)");
    Occasions o;
    o.installments = countOf(
        db,
        QStringLiteral("SELECT COUNT(*) FROM installments i WHERE ") + owingInstallmentSql(QStringLiteral("i")) +
            QStringLiteral(" AND ((?3 AND i.due_date < ?1 AND ") + daysLate +
            QStringLiteral(" > ?2) OR (?4 AND i.due_date = ?1) OR (i.due_date > ?1 AND i.due_date <= ?5))"),
        {today, graceDays, std::int64_t(ruleOn(rules, draft_rule::kRentOverdue)), std::int64_t(ruleOn(rules, draft_rule::kRentDueToday)),
         upcoming < 0 ? today : horizon(upcoming)});
    if (lease >= 0)
        o.contracts = countOf(db,
                              QStringLiteral("SELECT COUNT(*) FROM contracts c WHERE ") + runningContractSql(QStringLiteral("c")) +
                                  QStringLiteral(" AND c.end_date >= ?1 AND c.end_date <= ?2"),
                              {today, horizon(lease)});
    return o;
}

QString waitingFrom() {
    return QStringLiteral(" FROM message_outbox WHERE ") + queue_drafts::waitingSql();
}

// The contract of the oldest owed installment that has a waiting overdue
// draft, and what that installment still owes: paying it takes a draft out of
// the queue. None when nothing owed has a waiting draft.
std::optional<std::pair<QString, std::int64_t>> overdueToPay(AppDatabase& db, const QString& today, int skip) {
    using Found = std::optional<std::pair<QString, std::int64_t>>;
    return awaited(db.run<Found>([today, skip](DbSession& s) -> Result<Found> {
                       // From the waiting drafts (few), not from every installment.
                       const SqlRows rows = s.select(
                           QStringLiteral("SELECT i.contract_id, ") + remainingSql(QStringLiteral("i")) +
                               QStringLiteral(" AS remaining FROM message_outbox m JOIN installments i ON i.id = m.entity_id WHERE ") +
                               queue_drafts::waitingRowSql(QStringLiteral("m")) + QStringLiteral(" AND m.entity_table = 'installments' AND ") +
                               owingInstallmentSql(QStringLiteral("i")) +
                               QStringLiteral(" AND i.due_date < ?1 AND NOT EXISTS (SELECT 1 FROM installments o WHERE "
                                              "o.contract_id = i.contract_id AND o.due_date < i.due_date AND ") +
                               owingInstallmentSql(QStringLiteral("o")) + QStringLiteral(") ORDER BY i.due_date, i.id LIMIT 1 OFFSET ?2"),
                           {today, std::int64_t(skip)});
                       if (rows.empty()) return Found{};
                       return Found{std::pair{std::get<QString>(rows.at(0, 0)), std::get<std::int64_t>(rows.at(0, 1))}};
                   }),
                   "finding an overdue installment");
}

// Each week's figures, and by year: each year's median beside year one's,
// and the worst week, so that growth with what is stored shows in one run.
struct WeekFigures {
    double longestJob = 0, bellCpu = 0, rerunCpu = -1, centreUi = 0, noticesCpu = 0, draftsCpu = 0;
    std::int64_t shown = 0, notices = 0;
    double noticePagesRead = 0, noticePagesWritten = 0;
};

struct Yearly {
    const char* name;
    double WeekFigures::*figure;
    double target;  // the figure's own target, for its worst week; < 0: none
    bool held = true;  // its last year's median held to 1.1 × the first's
};

void reportYears(const std::vector<WeekFigures>& weeks, const std::vector<Yearly>& figures) {
    const int years = int(weeks.size() + 51) / 52;
    const auto medianOf = [&](int year, double WeekFigures::*f) {
        std::vector<double> v;
        for (std::size_t w = std::size_t(year) * 52; w < std::min(weeks.size(), std::size_t(year + 1) * 52); ++w)
            if (weeks[w].*f >= 0) v.push_back(weeks[w].*f);
        return v.empty() ? -1.0 : median(v);
    };
    std::printf("\nby year: each figure's median over the year's weeks (worker CPU ms; the centre UI-thread CPU ms), the worst week, "
                "the last year's median over the first's\n  %-40s", "");
    for (int y = 1; y <= years; ++y) std::printf(" %9s", qPrintable(QStringLiteral("year %1").arg(y)));
    std::printf(" %9s %9s\n", "worst", "last/first");
    for (const Yearly& y : figures) {
        std::printf("  %-40s", y.name);
        for (int k = 0; k < years; ++k) std::printf(" %9.1f", medianOf(k, y.figure));
        double worst = 0;
        int over = 0;
        for (const WeekFigures& w : weeks) {
            worst = std::max(worst, w.*y.figure);
            over += y.target >= 0 && w.*y.figure >= y.target ? 1 : 0;
        }
        const double first = medianOf(0, y.figure), lastYear = medianOf(years - 1, y.figure);
        std::printf(" %9.1f %9.2f", worst, first > 0 ? lastYear / first : 0);
        if (y.target >= 0) std::printf("  (%d weeks at or over %g)", over, y.target);
        std::printf("\n");
    }
    const auto atYearEnd = [&](const char* name, std::int64_t WeekFigures::*f) {
        std::printf("  %-40s", name);
        for (int k = 0; k < years; ++k) std::printf(" %9lld", static_cast<long long>(weeks[std::min(weeks.size(), std::size_t(k + 1) * 52) - 1].*f));
        std::printf("\n");
    };
    atYearEnd("unread notices shown, at the year's end", &WeekFigures::shown);
    atYearEnd("notification rows, at the year's end", &WeekFigures::notices);
    if (years > 1)
        for (const Yearly& y : figures) {
            if (!y.held) continue;
            const double first = medianOf(0, y.figure), lastYear = medianOf(years - 1, y.figure);
            report(QStringLiteral("%1, the last year's median over the first's").arg(QLatin1String(y.name)), first > 0 ? lastYear / first : 0,
                   "x", 1.1, QStringLiteral("%1 ms, %2 ms").arg(first, 0, 'f', 1).arg(lastYear, 0, 'f', 1));
        }
    std::fflush(stdout);
}

}  // namespace

// Takes "FLAG" or "NAME N" out of the arguments (the other options are the office benches' own).
bool takeFlag(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) {
            for (int j = i; j + 1 <= argc; ++j) argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    return false;
}

int takeNumber(int& argc, char** argv, const char* name, int otherwise) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            const int n = std::max(0, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            return n;
        }
    return otherwise;
}

// The worker CPU of the first run of the live query `make` gives (its one
// job), the median of three.
template <typename Make>
double firstRunCpu(AppDatabase& db, Make make) {
    std::vector<double> cpu;
    for (int run = 0; run < 3; ++run) {
        untilIdle(db);
        resetLongest();
        auto q = make();
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        if (q->state() != LiveQueryBase::State::Data) {
            std::fprintf(stderr, "reminders_bench: a live query failed\n");
            std::exit(1);
        }
        untilIdle(db);  // the job's own time is noted just after it ends
        cpu.push_back(longest().cpuMs);
    }
    std::sort(cpu.begin(), cpu.end());
    return cpu[1];
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int weeks = takeNumber(argc, argv, "--weeks", 52);
    const bool statements = takeFlag(argc, argv, "--statements");
    const int pagesByIndex = takeNumber(argc, argv, "--pages-by-index", 0);
    QApplication app(argc, argv);
    OfficeBench bench(app, "reminders_bench");
    if (!bench.ok()) return 2;
    gScale = bench.scale();
    {
        Raw raw(bench.path(), bench.key());
        if (bench.runGivenSql(raw)) return 0;
    }
    CurrentLanguage::set(QStringLiteral("ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    DvTheme::loadFonts();
    DvTheme::instance().apply(Brightness::Light, 1.0);
    setJobTimeObserver(observeJob);

    const QDate today = bench.today();
    auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    if (statements)
        awaited(db.run<int>([](DbSession& s) -> Result<int> {
                    sqlite3_trace_v2(s.connection().handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatement, nullptr);
                    return 0;
                }),
                "tracing the statements");
    QTemporaryDir folders;
    BenchServices services(db, clock, folders.path(), {registerCommsFeature});
    const NotificationEngine notificationEngine(db, *clock);
    const NotificationsRepository notifications(db, *clock, textsOfEveryLanguage());
    const PaymentsRepository payments(db);
    CommsRepository& comms = commsOf(services);

    // The office's own record (a made-up office has none; the engines read
    // its language and grace days), then the four rules switched on.
    const OrganizationRepository organization(db);
    if (!awaited(organization.getOrg(), "reading the office"))
        awaited(organization.createOrg(QStringLiteral("gregorian"), QStringLiteral("ar"), QStringLiteral("مكتب الريان للعقارات"),
                                       QStringLiteral("Al Rayyan Real Estate"), 1500),
                "making the office's record");
    for (const QString& rule : {draft_rule::kRentUpcoming, draft_rule::kRentDueToday, draft_rule::kRentOverdue, draft_rule::kLeaseExpiring})
        awaited(comms.setRule(rule, true, std::nullopt), "switching a rule on");
    std::vector<AutomationRule> rules;
    {
        auto live = comms.watchRules();
        waitUntil([&] { return live->state() != LiveQueryBase::State::Loading; });
        rules = live->value().value_or(std::vector<AutomationRule>{});
    }
    const std::int64_t graceDays = countOf(db, QStringLiteral("SELECT COALESCE(MAX(grace_days), 0) FROM organizations WHERE deleted_at IS NULL"));
    const std::int64_t notificationRules = countOf(db, QStringLiteral("SELECT COUNT(*) FROM reminder_rules WHERE enabled = 1 AND deleted_at IS NULL"));
    std::printf("office %s, today %s, grace days %lld; draft rules on: %s%s%s%s; notification rules on: %lld\n",
                qPrintable(bench.path()), qPrintable(bench.todayIso()), static_cast<long long>(graceDays),
                ruleOn(rules, draft_rule::kRentUpcoming) ? "upcoming " : "", ruleOn(rules, draft_rule::kRentDueToday) ? "due-today " : "",
                ruleOn(rules, draft_rule::kRentOverdue) ? "overdue " : "", ruleOn(rules, draft_rule::kLeaseExpiring) ? "lease-expiring" : "",
                static_cast<long long>(notificationRules));

    // 1. The engines' first runs, nothing else on the worker.
    std::printf("\nfirst runs\n");
    {
        resetLongest();
        int drafts = 0;
        const Cost c = costOf(db, [&] { drafts = waitFor(runDraftEngine(services)); });
        report(QStringLiteral("draft engine first run, drafts made"), drafts, "", -1);
        report(QStringLiteral("draft engine first run, process CPU"), c.process, "ms", -1);
        report(QStringLiteral("draft engine first run, wall"), c.wall, "ms", -1);
        reportJobs(QStringLiteral("draft engine"), longest());
        const auto byRule = awaited(db.run<SqlRows>([](DbSession& s) -> Result<SqlRows> {
                                        return s.select(QStringLiteral("SELECT rule_key, COUNT(*) FROM message_outbox WHERE status = 'draft' "
                                                                       "AND rule_key IS NOT NULL GROUP BY rule_key ORDER BY rule_key"));
                                    }),
                                    "counting drafts by rule");
        for (std::size_t i = 0; i < byRule.size(); ++i)
            std::printf("    %s: %lld\n", qPrintable(std::get<QString>(byRule.at(i, 0))), static_cast<long long>(std::get<std::int64_t>(byRule.at(i, 1))));

        resetLongest();
        std::size_t rows = 0;
        const Cost n = costOf(db, [&] { rows = waitFor(runNotificationEngine(notificationEngine)).size(); });
        report(QStringLiteral("notification engine first run, rows made"), double(rows), "", -1);
        report(QStringLiteral("notification engine first run, process CPU"), n.process, "ms", -1);
        report(QStringLiteral("notification engine first run, wall"), n.wall, "ms", -1);
        reportJobs(QStringLiteral("notification engine"), longest());
    }

    // 2. The queue's statements beside the bare SQL.
    {
        Raw raw(bench.path(), bench.key());
        const int runs = std::min(bench.runs(), 3);
        std::vector<Figure> figures;
        figures.push_back(bench.measure(
            QStringLiteral("queue count (watchQueueCount)"), [&] { return firstData(comms.watchQueueCount()); },
            [&] { return raw.query(QStringLiteral("SELECT COUNT(*)") + waitingFrom()); }, false, runs));
        // What the review queue reads: its groups, and a window of drafts far down the largest group.
        figures.push_back(bench.measure(
            QStringLiteral("queue groups (watchQueueGroups)"), [&] { return firstData(comms.watchQueueGroups()); },
            [&] {
                return raw.query(QStringLiteral("SELECT rule_key, COUNT(*)") + waitingFrom() + QStringLiteral(" GROUP BY rule_key ORDER BY rule_key"));
            },
            false, runs));
        figures.push_back(bench.measure(
            QStringLiteral("queue window (100 overdue from the 5,000th, texts rendered)"),
            [&] {
                auto q = comms.watchQueueWindow({QueueRange{.ruleKey = draft_rule::kRentOverdue, .offset = 5000, .limit = 100}});
                waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
                return q->value() && !q->value()->rows.empty() ? q->value()->rows.front().size() : std::size_t(0);
            },
            [&] {
                return raw.query(QStringLiteral("SELECT *") + waitingFrom() +
                                     QStringLiteral(" AND rule_key = ?1 ORDER BY created_at, id LIMIT 100 OFFSET 5000"),
                                 {draft_rule::kRentOverdue});
            },
            false, runs));
        figures.push_back(bench.measure(
            QStringLiteral("bell count (watchUnreadCount)"), [&] { return firstData(notifications.watchUnreadCount()); },
            [&] {
                return raw.query(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE read_at IS NULL AND kept_at IS NULL AND dismissed_at IS NULL"));
            },
            false, runs));
        printFigures("the queue's and the bell's reads (raw: the bare statement; no texts rendered, no snoozes)", figures);
    }

    // 3. The window: a bell and the pages' stack, another page first.
    QWidget window;
    window.resize(1280, 800);
    auto* column = new QVBoxLayout(&window);
    auto* bell = new QPushButton(QStringLiteral("الإشعارات"));
    auto* stack = new QStackedWidget;
    auto* otherPage = new QWidget;
    stack->addWidget(otherPage);
    column->addWidget(bell, 0, Qt::AlignLeading);
    column->addWidget(stack, 1);
    window.show();
    const auto paint = [&window] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        (void)window.grab();
    };
    // The bell's count lives for the run, as the shell keeps it.
    auto bellCount = notifications.watchUnreadCount();
    untilIdle(db);
    paint();

    std::printf("\nthe UI (each from its start until the database is idle and the window painted)\n");
    QWidget* messages = nullptr;
    const Cost shown = costOf(
        db,
        [&] {
            messages = makeMessagesPage(services);
            stack->addWidget(messages);
            stack->setCurrentWidget(messages);
        },
        paint);
    const auto* queueTab = messages->findChild<ReviewQueueTab*>();
    const std::int64_t waiting = countOf(db, QStringLiteral("SELECT COUNT(*)") + waitingFrom());
    reportCost(QStringLiteral("queue tab shown"), shown,
               QStringLiteral("%1 waiting drafts, %2 groups").arg(waiting).arg(queueTab ? queueTab->groupCount() : -1));

    // A payment of the oldest owed installment with a waiting overdue draft;
    // none when there is none.
    const auto pay = [&](int skip) -> std::function<void()> {
        const QDate day = clock->now().date();
        const auto owed = overdueToPay(db, formatIsoDate(day), skip);
        if (!owed) return {};
        return [&payments, owed = *owed, day] {
            awaited(payments.recordPayment(Money(owed.second), owed.first, QStringLiteral("cash"), day, {}), "recordPayment");
        };
    };
    const auto payOrSay = [&](int skip) -> std::function<void()> {
        if (auto act = pay(skip)) return act;
        std::fprintf(stderr, "reminders_bench: nothing owed has a waiting draft to pay\n");
        std::exit(1);
    };
    reportCost(QStringLiteral("payment recorded, queue shown"), costOf(db, payOrSay(0), paint));
    stack->setCurrentWidget(otherPage);
    untilIdle(db);
    paint();
    reportCost(QStringLiteral("payment recorded, Messages alive behind another page"), costOf(db, payOrSay(0), paint));

    NotificationCenter* centre = nullptr;
    const Cost opened = costOf(db, [&] { centre = openCentre(bell, notifications); }, paint);
    const std::int64_t unread = bellCount->value().value_or(-1);
    reportCost(QStringLiteral("notification centre opened"), opened,
               QStringLiteral("%1 tiles, %2 unread").arg(centre ? centre->tiles().size() : 0).arg(unread));
    closeNow(centre);
    untilIdle(db);

    // 4. Three weeks: the clock moved a week, the draft engine run, the queue counted.
    // The Messages page goes first: its re-runs are measured above.
    delete messages;
    messages = nullptr;
    untilIdle(db);
    std::printf("\nthree simulated weeks (queue count: the waiting drafts; occasions: what the rules find that day)\n");
    std::printf("  %-10s %10s %12s %12s %14s %12s %12s %10s\n", "date", "new drafts", "engine CPU", "longest job", "waiting (queue)",
                "rule+record", "occasions", "equal");
    for (int week = 0; week <= 3; ++week) {
        int made = 0;
        Cost c;
        resetLongest();
        if (week > 0) {
            clock->advanceMs(7 * kDayMs);
            db.dates().check();
            c = costOf(db, [&] { made = waitFor(runDraftEngine(services)); });
        }
        const Longest l = longest();
        const QString dayIso = formatIsoDate(clock->now().date());
        std::int64_t queued = -1;
        {
            auto q = comms.watchQueueCount();
            waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
            if (q->value()) queued = *q->value();
        }
        const std::int64_t distinct =
            countOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT rule_key, entity_table, entity_id") + waitingFrom() + QStringLiteral(")"));
        const Occasions o = openOccasions(db, *clock, rules, graceDays);
        std::printf("  %-10s %10d %10.0f ms %9.1f ms %14lld %12lld %12lld %10s\n", qPrintable(dayIso), made, c.process, l.cpuMs,
                    static_cast<long long>(queued), static_cast<long long>(distinct), static_cast<long long>(o.total()),
                    queued == o.total() ? "yes" : "NO");
        if (week > 0) reportJobs(QStringLiteral("draft engine, week %1").arg(week), l);
        if (week == 3) {
            report(QStringLiteral("after three weeks, waiting drafts"), double(queued), "", -1);
            report(QStringLiteral("after three weeks, open occasions"), double(o.total()), "", -1,
                   QStringLiteral("%1 installments, %2 contracts").arg(o.installments).arg(o.contracts));
            std::printf("  after three weeks the waiting drafts %s the open occasions (target: equal)\n",
                        queued == o.total() ? "equal" : "DO NOT equal");
        }
    }

    // 5. Weeks (a year by default, --weeks 260 for five) as the office lives
    // them: each week the tenants pay, then both engines run. Odd weeks with
    // the bell and the review queue live as the application keeps them
    // (Messages shown, a window in view), even weeks alone (Messages behind
    // another page, the bell held): live and alone are both timed, not
    // estimated. After each week's runs, all live again: the bell's count is
    // run (its worker CPU, and what it counts beside the rows its index
    // holds), a payment is recorded and what it makes the live queries run
    // again is timed job by job until the worker is idle, and the centre is
    // opened (UI-thread CPU).
    if (weeks > 0) {
        messages = makeMessagesPage(services);
        stack->addWidget(messages);
        stack->setCurrentWidget(messages);
        untilIdle(db);
        paint();
        ReviewQueueModel* model = messages->findChild<ReviewQueueTab*>()->model();
        // Runs of the bell, the queue's groups (with the tab's count beside
        // them, over the same tables) and its window.
        int reruns = 0;
        const std::array<LiveQueryBase*, 3> live{bellCount.get(), &model->groupsQuery(), &model->windowQuery()};
        for (LiveQueryBase* q : live) QObject::connect(q, &LiveQueryBase::changed, [&reruns] { ++reruns; });
        const auto waitingNow = [&] {
            std::int64_t n = 0;
            for (const QueueGroup& g : model->groupsQuery().value().value_or(std::vector<QueueGroup>{})) n += g.count;
            return n;
        };
        // The office lives on, in one write before the week's runs: a lease
        // whose term has ended is renewed for a year with its units, tenants
        // and twelve monthly installments (so that years of weeks keep their
        // dues), and the tenants pay as an office's do: what fell due is paid
        // on its day, but one installment in ten four weeks late (and what
        // was owed before the first week, at its start). The new rows take
        // ids as the application makes them (time-ordered UUIDv7, of the
        // week's time): an index by record then finds a week's rows among
        // the records of recent years, not spread over every year stored.
        const QString uuid7 = QStringLiteral(
            "printf('%08x-%04x-7%03x-%04x-%012x', ?2 / 65536, ?2 % 65536, abs(random() % 4096), 32768 + abs(random() % 16384), "
            "abs(random() % 281474976710656))");
        const auto tenantsPay = [&] {
            const QString todayIso = formatIsoDate(clock->now().date());
            const std::int64_t at = clock->nowMs();
            awaited(db.transaction<Unit>([todayIso, at, uuid7](DbSession& s) -> VoidResult {
                        const QString ended = QStringLiteral(" c.deleted_at IS NULL AND c.status = 'active' AND c.end_date < ?1");
                        // The renewals made now, each beside the lease it renews (r, c).
                        const QString renewals = QStringLiteral(" FROM contracts r CROSS JOIN contracts c ON c.id = r.renewed_from_id ");
                        const QString madeNow = QStringLiteral(" WHERE r.created_at = ?2 AND") + ended;
                        s.execute(QStringLiteral("INSERT INTO contracts (id, created_at, updated_at, contract_no, status, start_date, end_date, "
                                                 "rent_amount_minor, renewed_from_id, activated_at) SELECT ") + uuid7 + QStringLiteral(", ?2, ?2, "
                                                 "c.contract_no || '-R', 'active', date(c.end_date, '+1 day'), "
                                                 "date(c.end_date, '+1 day', '+12 months', '-1 day'), c.rent_amount_minor, c.id, ?2 "
                                                 "FROM contracts c WHERE") + ended,
                                  {todayIso, at});
                        s.execute(QStringLiteral("INSERT INTO contract_units (id, created_at, updated_at, contract_id, node_id) SELECT ") + uuid7 +
                                      QStringLiteral(", ?2, ?2, r.id, u.node_id") + renewals +
                                      QStringLiteral("JOIN contract_units u ON u.contract_id = c.id AND u.deleted_at IS NULL") + madeNow,
                                  {todayIso, at});
                        s.execute(QStringLiteral("INSERT INTO contract_tenants (id, created_at, updated_at, contract_id, tenant_id, role) SELECT ") +
                                      uuid7 + QStringLiteral(", ?2, ?2, r.id, t.tenant_id, t.role") + renewals +
                                      QStringLiteral("JOIN contract_tenants t ON t.contract_id = c.id AND t.deleted_at IS NULL") + madeNow,
                                  {todayIso, at});
                        s.execute(QStringLiteral("INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, "
                                                 "period_end, due_date, base_amount_minor) "
                                                 "WITH RECURSIVE m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 11) SELECT ") +
                                      uuid7 + QStringLiteral(", ?2, ?2, r.id, m.k + 1, "
                                                             "date(c.end_date, '+1 day', '+' || m.k || ' months'), "
                                                             "date(c.end_date, '+1 day', '+' || (m.k + 1) || ' months', '-1 day'), "
                                                             "date(c.end_date, '+1 day', '+' || m.k || ' months'), c.rent_amount_minor / 12") +
                                      QStringLiteral(" FROM m CROSS JOIN contracts r CROSS JOIN contracts c ON c.id = r.renewed_from_id") + madeNow,
                                  {todayIso, at});
                        s.execute(QStringLiteral("UPDATE contracts AS c SET status = 'renewed', updated_at = ?2 WHERE") + ended, {todayIso, at});
                        s.execute(QStringLiteral("UPDATE installments SET paid_amount_minor = base_amount_minor + vat_amount_minor, "
                                                 "updated_at = ?2 WHERE ") +
                                      owingInstallmentSql(QStringLiteral("installments")) +
                                      QStringLiteral(" AND due_date <= ?1 AND (rowid % 10 <> 0 OR due_date <= date(?1, '-28 days'))"),
                                  {todayIso, at});
                        return okVoid();
                    }),
                    "the tenants' payments");
        };
        // A payment recorded with everything live: the worker CPU of every job
        // after its own (the first after idle) until the worker is idle again.
        struct Rerun {
            double cpuMs = -1;  // < 0: nothing owed with a waiting draft to pay
            int jobs = 0;
        };
        const auto paymentReruns = [&] {
            Rerun r;
            const auto act = pay(0);
            if (!act) return r;
            untilIdle(db);
            std::vector<std::int64_t> log;
            {
                const std::lock_guard<std::mutex> lock(gLogMutex);
                gLog = &log;
            }
            act();
            untilIdle(db);
            {
                const std::lock_guard<std::mutex> lock(gLogMutex);
                gLog = nullptr;
            }
            paint();
            std::int64_t ns = 0;
            for (std::size_t i = 1; i < log.size(); ++i) ns += log[i];
            r.cpuMs = double(ns) / 1e6;
            r.jobs = int(log.size()) - 1;
            return r;
        };
        // The bell's count run once: its worker CPU and what it counts.
        const auto bellOnce = [&](std::int64_t& counted) {
            untilIdle(db);
            resetLongest();
            auto q = notifications.watchUnreadCount();
            waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
            untilIdle(db);
            counted = q->value().value_or(-1);
            return longest().cpuMs;
        };
        struct Week {
            Cost drafts, notices;
            Pages noticePages;
            Longest longest;
            int reruns = 0;
            double worker() const { return (drafts.process - drafts.ui) + (notices.process - notices.ui); }
        };
        const auto runWeek = [&](int week, int& drafted, std::size_t& told) {
            clock->advanceMs(7 * kDayMs);
            db.dates().check();
            tenantsPay();
            untilIdle(db);
            reruns = 0;
            resetLongest();
            Week w;
            w.drafts = costOf(db, [&] { drafted = waitFor(runDraftEngine(services)); });
            const bool framesCounted = pagesByIndex > 0 && (week % pagesByIndex == 0 || week == weeks);
            if (framesCounted) holdLog(db, true);
            (void)takePages(db);
            gTracing = true;
            w.notices = costOf(db, [&] { told = waitFor(runNotificationEngine(notificationEngine)).size(); });
            gTracing = false;
            w.noticePages = takePages(db);
            if (framesCounted) {
                countFrames(db, bench.path(), (week - 1) / 52);
                holdLog(db, false);
            }
            w.longest = longest();
            w.reruns = reruns;
            return w;
        };
        // What each week gives, and the figures of the first year beside the last.
        struct Figures {
            QString date;
            double longestJob = 0, bellCpu = 0, rerunCpu = -1, centreUi = 0, liveRatio = 0;
            std::int64_t bell = 0, bellReads = 0, notices = 0, outbox = 0;
        };
        std::printf("\n%d weeks (both engines each week, live or alone by turns; worker CPU = process - UI thread; the bell, a payment's "
                    "re-runs and the centre after each week's runs, all live)\n",
                    weeks);
        std::printf("  %-10s %-5s %6s %7s %9s %10s %9s %7s %8s %9s %5s %7s %7s %8s %11s %9s %s\n", "date", "mode", "drafts", "notices",
                    "drafts ms", "notices ms", "longest", "re-runs", "waiting", "occasions", "equal", "bell", "reads", "bell ms",
                    "payment ms", "centre ms/tiles", "pages r/w");
        double worstJob = 0, worstBell = 0, worstRerun = 0, worstCentre = 0, liveSum = 0, aloneSum = 0, worstPair = 0;
        int liveWeeks = 0, aloneWeeks = 0, unequalWeeks = 0, bellMismatchWeeks = 0, unpaidWeeks = 0;
        double lastLive = 0;
        double yearJob = 0;
        std::optional<Figures> yearOne;
        std::vector<WeekFigures> byWeek;
        Figures last;
        for (int week = 1; week <= weeks; ++week) {
            const bool alone = week % 2 == 0;
            if (alone) {
                stack->setCurrentWidget(otherPage);
                bellCount->hold();
            }
            int drafted = 0;
            std::size_t told = 0;
            gTraceYear = (week - 1) / 52;
            const Week w = runWeek(week, drafted, told);
            if (alone) {
                bellCount->release();
                stack->setCurrentWidget(messages);
                untilIdle(db);
                paint();
                aloneSum += w.worker();
                ++aloneWeeks;
                if (lastLive > 0) worstPair = std::max(worstPair, lastLive / std::max(w.worker(), 1.0));
            } else {
                liveSum += w.worker();
                ++liveWeeks;
                lastLive = w.worker();
            }
            const std::int64_t queued = waitingNow();
            const Occasions o = openOccasions(db, *clock, rules, graceDays);
            std::int64_t shownUnread = 0;
            const double bellCpu = bellOnce(shownUnread);
            const std::int64_t bellReads =
                countOf(db, QStringLiteral("SELECT COUNT(*) FROM notifications INDEXED BY idx_perf_notifications_bell "
                                           "WHERE read_at IS NULL AND kept_at IS NULL AND dismissed_at IS NULL"));
            const Rerun rerun = paymentReruns();
            NotificationCenter* centre = nullptr;
            const Cost opened = costOf(db, [&] { centre = openCentre(bell, notifications); }, paint);
            const int tiles = centre ? int(centre->tiles().size()) : -1;
            closeNow(centre);
            untilIdle(db);

            worstJob = std::max(worstJob, w.longest.cpuMs);
            if (week <= 52) yearJob = std::max(yearJob, w.longest.cpuMs);
            worstBell = std::max(worstBell, bellCpu);
            worstRerun = std::max(worstRerun, rerun.cpuMs);
            worstCentre = std::max(worstCentre, opened.ui);
            unequalWeeks += queued == o.total() ? 0 : 1;
            bellMismatchWeeks += shownUnread == bellReads ? 0 : 1;
            unpaidWeeks += rerun.cpuMs < 0 ? 1 : 0;
            last = Figures{formatIsoDate(clock->now().date()), w.longest.cpuMs, bellCpu, rerun.cpuMs, opened.ui,
                           aloneSum > 0 && aloneWeeks > 0 ? (liveSum / liveWeeks) / (aloneSum / aloneWeeks) : 0, shownUnread, bellReads,
                           countOf(db, QStringLiteral("SELECT COUNT(*) FROM notifications")),
                           countOf(db, QStringLiteral("SELECT COUNT(*) FROM message_outbox"))};
            byWeek.push_back({w.longest.cpuMs, bellCpu, rerun.cpuMs, opened.ui, w.notices.process - w.notices.ui,
                              w.drafts.process - w.drafts.ui, shownUnread, last.notices, double(w.noticePages.read),
                              double(w.noticePages.written)});
            if (statements && (week % 52 == 0 || week == weeks)) reportStatements(week);
            if (pagesByIndex > 0 && (week % 52 == 0 || week == weeks)) reportFrames();
            if (week == 52) {
                yearOne = last;
                yearOne->longestJob = yearJob;
            }
            std::printf("  %-10s %-5s %6d %7zu %9.0f %10.0f %9.1f %7d %8lld %9lld %5s %7lld %7lld %8.1f %7.1f/%-3d %9.1f/%-4d %lld/%lld\n",
                        qPrintable(last.date), alone ? "alone" : "live", drafted, told, w.drafts.process - w.drafts.ui,
                        w.notices.process - w.notices.ui, w.longest.cpuMs, w.reruns, static_cast<long long>(queued),
                        static_cast<long long>(o.total()), queued == o.total() ? "yes" : "NO", static_cast<long long>(shownUnread),
                        static_cast<long long>(bellReads), bellCpu, rerun.cpuMs, rerun.jobs, opened.ui, tiles,
                        static_cast<long long>(w.noticePages.read), static_cast<long long>(w.noticePages.written));
            std::fflush(stdout);
        }
        report(QStringLiteral("%1 weeks, longest database job of any weekly run").arg(weeks), worstJob, "ms", jobTargetMs());
        report(QStringLiteral("%1 weeks, weeks whose waiting drafts differ from the occasions").arg(weeks), unequalWeeks, "", 1);
        report(QStringLiteral("%1 weeks, weeks whose bell count differs from the rows its index holds").arg(weeks), bellMismatchWeeks, "", 1);
        report(QStringLiteral("%1 weeks, bell's count, its worst week (worker CPU)").arg(weeks), worstBell, "ms", bellTargetMs());
        report(QStringLiteral("%1 weeks, what a payment runs again, its worst week (timed)").arg(weeks), worstRerun, "ms",
               paymentRerunTargetMs(), QStringLiteral("%1 weeks with nothing to pay").arg(unpaidWeeks));
        report(QStringLiteral("%1 weeks, the centre opened, its worst week (UI-thread CPU)").arg(weeks), worstCentre, "ms", kUiTargetMs);
        report(QStringLiteral("%1 weeks, weekly run live over alone (mean live week / mean alone week)").arg(weeks),
               aloneSum > 0 && aloneWeeks > 0 && liveWeeks > 0 ? (liveSum / liveWeeks) / (aloneSum / aloneWeeks) : 0, "x",
               kLiveRatioTarget,
               QStringLiteral("%1 live weeks %2 ms, %3 alone weeks %4 ms worker CPU; worst live week over the alone week after it %5 x")
                   .arg(liveWeeks)
                   .arg(liveSum, 0, 'f', 0)
                   .arg(aloneWeeks)
                   .arg(aloneSum, 0, 'f', 0)
                   .arg(worstPair, 0, 'f', 2));

        reportYears(byWeek, {{"longest database job of the week's runs", &WeekFigures::longestJob, jobTargetMs()},
                             {"bell's count", &WeekFigures::bellCpu, bellTargetMs()},
                             {"what a payment runs again (timed)", &WeekFigures::rerunCpu, paymentRerunTargetMs()},
                             {"the centre opened (UI thread)", &WeekFigures::centreUi, kUiTargetMs},
                             {"notification engine's weekly run", &WeekFigures::noticesCpu, -1},
                             {"draft engine's weekly run", &WeekFigures::draftsCpu, -1},
                             {"notification run, pages read from the file", &WeekFigures::noticePagesRead, -1, false},
                             {"notification run, pages written", &WeekFigures::noticePagesWritten, -1, false}});

        // The reads at the end, each one job's worker CPU.
        std::printf("\nat the end (%s): each read's worker CPU, the median of three first runs\n",
                    qPrintable(formatIsoDate(clock->now().date())));
        const double bellCpu = firstRunCpu(db, [&] { return notifications.watchUnreadCount(); });
        report(QStringLiteral("bell's unread count"), bellCpu, "ms", bellTargetMs(),
               QStringLiteral("%1 notification rows, %2 unread shown").arg(last.notices).arg(last.bell));
        const double countCpu = firstRunCpu(db, [&] { return comms.watchQueueCount(); });
        report(QStringLiteral("queue's count"), countCpu, "ms", readTargetMs(),
               QStringLiteral("%1 outbox rows, %2 waiting").arg(last.outbox).arg(waitingNow()));
        const double groupsCpu = firstRunCpu(db, [&] { return comms.watchQueueGroups(); });
        report(QStringLiteral("queue's groups"), groupsCpu, "ms", readTargetMs());
        QueueGroup largest;
        for (const QueueGroup& g : model->groupsQuery().value().value_or(std::vector<QueueGroup>{}))
            if (g.count > largest.count) largest = g;
        double windowCpu = 0;
        for (const double depth : {0.0, 0.5, 1.0}) {
            const int offset = std::max(0, int(double(largest.count - 30) * depth));
            const double cpu = firstRunCpu(db, [&] {
                (void)firstData(comms.watchQueueGroups());  // where the group's drafts stand, as the view has it
                resetLongest();
                return comms.watchQueueWindow({QueueRange{.ruleKey = largest.ruleKey, .offset = offset, .limit = 30}});
            });
            windowCpu = std::max(windowCpu, cpu);
            report(QStringLiteral("queue window of 30 at %1 of %2 (%3)").arg(offset).arg(largest.count).arg(largest.ruleKey), cpu, "ms",
                   readTargetMs());
        }
        report(QStringLiteral("the same four first runs added (for comparison)"), bellCpu + countCpu + groupsCpu + windowCpu, "ms", -1);
        std::vector<double> timedReruns;
        int rerunJobs = 0;
        for (int k = 0; k < 3; ++k) {
            const Rerun r = paymentReruns();
            if (r.cpuMs < 0) break;
            timedReruns.push_back(r.cpuMs);
            rerunJobs = r.jobs;
        }
        if (!timedReruns.empty())
            report(QStringLiteral("what a payment runs again: bell, queue count, groups, window in view (timed)"), median(timedReruns), "ms",
                   paymentRerunTargetMs(), QStringLiteral("median of %1 payments, %2 jobs after the payment's own").arg(timedReruns.size()).arg(rerunJobs));

        if (yearOne && weeks > 52) {
            std::printf("\nthe first year's end beside the last week\n");
            std::printf("  %-44s %14s %14s\n", "", qPrintable(yearOne->date), qPrintable(last.date));
            const auto row = [](const char* what, double a, double b) { std::printf("  %-44s %14.1f %14.1f\n", what, a, b); };
            row("longest job of the year's / last week's runs, ms", yearOne->longestJob, last.longestJob);
            row("bell's count, worker CPU ms", yearOne->bellCpu, last.bellCpu);
            row("what a payment runs again (timed), ms", yearOne->rerunCpu, last.rerunCpu);
            row("the centre opened, UI-thread CPU ms", yearOne->centreUi, last.centreUi);
            row("live over alone, mean so far, x", yearOne->liveRatio, last.liveRatio);
            row("unread notices shown (bell)", double(yearOne->bell), double(last.bell));
            row("rows the bell's index holds", double(yearOne->bellReads), double(last.bellReads));
            row("notification rows", double(yearOne->notices), double(last.notices));
            row("outbox rows", double(yearOne->outbox), double(last.outbox));
        }
    }

    std::printf("\nsummary (held to targets)\n");
    int missed = 0;
    for (const Line& l : gSummary)
        if (l.target >= 0) {
            const bool met = l.value < l.target;
            missed += met ? 0 : 1;
            std::printf("  %-76s %10.1f %-3s < %.1f  %s\n", qPrintable(l.name), l.value, l.unit, l.target, met ? "met" : "MISSED");
        }
    std::printf("  %d missed\n", missed);
    setJobTimeObserver(nullptr);
    return 0;
}
