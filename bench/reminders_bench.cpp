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
// - a year of weeks (--weeks, 52 by default; 0 leaves it out): each week
//   the tenants pay (most on the due day, one in ten four weeks late) and
//   both engines run with the bell and the review queue live as the
//   application keeps them, then one more week with them held (the same work
//   alone); at the year's end the bell's count, the queue's count, groups and
//   windows at any depth, and what a payment makes them run again;
// and the queue's statements beside the same SQL run raw.
//   reminders_bench [--db office.db [--key TEXT]] [--scale 1] [--today 2026-03-01] [--runs 3] [--weeks 52]
// The file is copied first: the drafts and payments made here never reach it.
// CPU times are held to their targets: the machine may be loaded.
#include "bench_services.h"
#include "office_bench.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/database_provider.h"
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
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

constexpr double kUiTargetMs = 100.0;   // a screen shown, a payment's aftermath, the centre opened
constexpr double kJobTargetMs = 100.0;  // the longest single job of an engine
constexpr double kReadTargetMs = 30.0;  // the bell's count, the queue's count, groups and a window (worker CPU)
constexpr double kPaymentRerunTargetMs = 50.0;  // what a payment makes the bell and the queue run again
constexpr double kLiveRatioTarget = 1.5;  // a weekly run with the bell and the queue live over the same run alone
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

void observeJob(std::int64_t wallNs, std::int64_t cpuNs) {
    raise(gLongestCpuNs, cpuNs);
    raise(gLongestWallNs, wallNs);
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
    report(engine + QStringLiteral(", longest database job (worker CPU)"), l.cpuMs, "ms", kJobTargetMs);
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
// draft, and what that installment still owes: paying it takes a draft out of the queue.
std::pair<QString, std::int64_t> overdueToPay(AppDatabase& db, const QString& today, int skip) {
    return awaited(db.run<std::pair<QString, std::int64_t>>([today, skip](DbSession& s) -> Result<std::pair<QString, std::int64_t>> {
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
                       if (rows.empty()) return NotFoundFailure{QStringLiteral("installments"), today};
                       return std::pair{std::get<QString>(rows.at(0, 0)), std::get<std::int64_t>(rows.at(0, 1))};
                   }),
                   "finding an overdue installment");
}

}  // namespace

// Takes "--weeks N" out of the arguments (the other options are the office benches' own).
int takeWeeks(int& argc, char** argv) {
    int weeks = 52;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--weeks") == 0) {
            weeks = std::max(0, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    return weeks;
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
    const int weeks = takeWeeks(argc, argv);
    QApplication app(argc, argv);
    OfficeBench bench(app, "reminders_bench");
    if (!bench.ok()) return 2;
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
        const std::vector<QString> todayBind = {bench.todayIso()};
        const int runs = std::min(bench.runs(), 3);
        std::vector<Figure> figures;
        figures.push_back(bench.measure(
            QStringLiteral("queue count (watchQueueCount)"), [&] { return firstData(comms.watchQueueCount()); },
            [&] { return raw.query(QStringLiteral("SELECT COUNT(*)") + waitingFrom(), todayBind); }, false, runs));
        // What the review queue reads: its groups, and a window of drafts far down the largest group.
        figures.push_back(bench.measure(
            QStringLiteral("queue groups (watchQueueGroups)"), [&] { return firstData(comms.watchQueueGroups()); },
            [&] {
                return raw.query(QStringLiteral("SELECT rule_key, COUNT(*)") + waitingFrom() + QStringLiteral(" GROUP BY rule_key ORDER BY rule_key"),
                                 todayBind);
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
                                     QStringLiteral(" AND rule_key = ?2 ORDER BY created_at, id LIMIT 100 OFFSET 5000"),
                                 {bench.todayIso(), draft_rule::kRentOverdue});
            },
            false, runs));
        figures.push_back(bench.measure(
            QStringLiteral("bell count (watchUnreadCount)"), [&] { return firstData(notifications.watchUnreadCount()); },
            [&] { return raw.query(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE read_at IS NULL AND dismissed_at IS NULL")); },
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
    const std::int64_t waiting = countOf(db, QStringLiteral("SELECT COUNT(*)") + waitingFrom(), {bench.todayIso()});
    reportCost(QStringLiteral("queue tab shown"), shown,
               QStringLiteral("%1 waiting drafts, %2 groups").arg(waiting).arg(queueTab ? queueTab->groupCount() : -1));

    const auto pay = [&](int skip) {
        const QDate day = clock->now().date();
        const std::pair<QString, std::int64_t> owed = overdueToPay(db, formatIsoDate(day), skip);
        return [&payments, owed, day] {
            awaited(payments.recordPayment(Money(owed.second), owed.first, QStringLiteral("cash"), day, {}), "recordPayment");
        };
    };
    reportCost(QStringLiteral("payment recorded, queue shown"), costOf(db, pay(0), paint));
    stack->setCurrentWidget(otherPage);
    untilIdle(db);
    paint();
    reportCost(QStringLiteral("payment recorded, Messages alive behind another page"), costOf(db, pay(0), paint));

    NotificationCenter* centre = nullptr;
    const Cost opened = costOf(db, [&] { centre = openCentre(bell, notifications); }, paint);
    const std::int64_t unread = bellCount->value().value_or(-1);
    reportCost(QStringLiteral("notification centre opened"), opened,
               QStringLiteral("%1 tiles, %2 unread").arg(centre ? centre->tiles().size() : 0).arg(unread));
    if (centre) centre->closeCenter();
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
            countOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT rule_key, entity_table, entity_id") + waitingFrom() + QStringLiteral(")"),
                    {dayIso});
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

    // 5. A year of weeks with the bell and the queue live, as the application keeps them.
    if (weeks > 0) {
        messages = makeMessagesPage(services);
        stack->addWidget(messages);
        stack->setCurrentWidget(messages);
        untilIdle(db);
        paint();
        ReviewQueueModel* model = messages->findChild<ReviewQueueTab*>()->model();
        // Runs of the bell, the queue's groups (with the tab's count beside
        // them, over the same tables) and its window.
        std::array<int, 3> runs{};
        int reruns = 0;
        const std::array<LiveQueryBase*, 3> live{bellCount.get(), &model->groupsQuery(), &model->windowQuery()};
        for (std::size_t i = 0; i < live.size(); ++i)
            QObject::connect(live[i], &LiveQueryBase::changed, [&runs, &reruns, i] {
                ++runs[i];
                ++reruns;
            });
        const auto waitingNow = [&] {
            std::int64_t n = 0;
            for (const QueueGroup& g : model->groupsQuery().value().value_or(std::vector<QueueGroup>{})) n += g.count;
            return n;
        };
        struct Week {
            Cost drafts, notices;
            Longest longest;
            int reruns = 0;
        };
        // The tenants pay as an office's do, in one write before the week's
        // runs: what fell due is paid on its day, but one installment in ten
        // four weeks late (and what was owed before the year, at its start).
        const auto tenantsPay = [&] {
            const QString todayIso = formatIsoDate(clock->now().date());
            const std::int64_t at = clock->nowMs();
            awaited(db.transaction<Unit>([todayIso, at](DbSession& s) -> VoidResult {
                        s.execute(QStringLiteral("UPDATE installments SET paid_amount_minor = base_amount_minor + vat_amount_minor, "
                                                 "updated_at = ?2 WHERE ") +
                                      owingInstallmentSql(QStringLiteral("installments")) +
                                      QStringLiteral(" AND due_date <= ?1 AND (rowid % 10 <> 0 OR due_date <= date(?1, '-28 days'))"),
                                  {todayIso, at});
                        return okVoid();
                    }),
                    "the tenants' payments");
        };
        const auto runWeek = [&](int& drafted, std::size_t& told) {
            clock->advanceMs(7 * kDayMs);
            db.dates().check();
            tenantsPay();
            untilIdle(db);
            reruns = 0;
            runs = {};
            resetLongest();
            Week w;
            w.drafts = costOf(db, [&] { drafted = waitFor(runDraftEngine(services)); });
            w.notices = costOf(db, [&] { told = waitFor(runNotificationEngine(notificationEngine)).size(); });
            w.longest = longest();
            w.reruns = reruns;
            return w;
        };
        std::printf("\na year of weeks (both engines each week; the bell and the queue live; worker CPU = process - UI thread)\n");
        std::printf("  %-10s %7s %8s %11s %11s %11s %8s %9s %10s %6s %10s\n", "date", "drafts", "notices", "drafts CPU", "notices CPU",
                    "longest job", "re-runs", "waiting", "occasions", "equal", "unread");
        double worstJob = 0, lastLiveWorker = 0;
        std::array<int, 3> lastLiveRuns{};
        int unequalWeeks = 0;
        for (int week = 1; week <= weeks; ++week) {
            int drafted = 0;
            std::size_t told = 0;
            const Week w = runWeek(drafted, told);
            const std::int64_t queued = waitingNow();
            const Occasions o = openOccasions(db, *clock, rules, graceDays);
            worstJob = std::max(worstJob, w.longest.cpuMs);
            unequalWeeks += queued == o.total() ? 0 : 1;
            lastLiveWorker = (w.drafts.process - w.drafts.ui) + (w.notices.process - w.notices.ui);
            lastLiveRuns = runs;
            std::printf("  %-10s %7d %8zu %8.0f ms %8.0f ms %8.1f ms %8d %9lld %10lld %6s %10lld\n", qPrintable(formatIsoDate(clock->now().date())),
                        drafted, told, w.drafts.process - w.drafts.ui, w.notices.process - w.notices.ui, w.longest.cpuMs, w.reruns,
                        static_cast<long long>(queued), static_cast<long long>(o.total()), queued == o.total() ? "yes" : "NO",
                        static_cast<long long>(bellCount->value().value_or(-1)));
            std::fflush(stdout);
        }
        report(QStringLiteral("a year of weeks, longest database job of any weekly run"), worstJob, "ms", kJobTargetMs);
        report(QStringLiteral("a year of weeks, weeks whose waiting drafts differ from the occasions"), unequalWeeks, "", 1);

        // One more week with the bell and the queue held (Messages behind
        // another page): the same work alone, beside the last live week.
        stack->setCurrentWidget(otherPage);
        bellCount->hold();
        int drafted = 0;
        std::size_t told = 0;
        const Week alone = runWeek(drafted, told);
        const double aloneWorker = (alone.drafts.process - alone.drafts.ui) + (alone.notices.process - alone.notices.ui);
        bellCount->release();
        stack->setCurrentWidget(messages);
        untilIdle(db);
        paint();
        report(QStringLiteral("weekly run alone (week %1, bell and queue held), worker CPU").arg(weeks + 1), aloneWorker, "ms", -1,
               QStringLiteral("%1 drafts, %2 notices").arg(drafted).arg(told));
        std::printf("  (weeks %d and %d differ in work and in the machine's load: the ratio below is of one week's own runs)\n", weeks,
                    weeks + 1);

        // The reads at the year's end, each one job's worker CPU.
        std::printf("\nat the year's end (%s): each read's worker CPU, the median of three first runs\n",
                    qPrintable(formatIsoDate(clock->now().date())));
        const std::int64_t rows = countOf(db, QStringLiteral("SELECT COUNT(*) FROM message_outbox"));
        const std::int64_t noticeRows = countOf(db, QStringLiteral("SELECT COUNT(*) FROM notifications"));
        const double bellCpu = firstRunCpu(db, [&] { return notifications.watchUnreadCount(); });
        report(QStringLiteral("bell's unread count"), bellCpu, "ms", kReadTargetMs,
               QStringLiteral("%1 notification rows, %2 unread shown").arg(noticeRows).arg(bellCount->value().value_or(-1)));
        const double countCpu = firstRunCpu(db, [&] { return comms.watchQueueCount(); });
        report(QStringLiteral("queue's count"), countCpu, "ms", kReadTargetMs,
               QStringLiteral("%1 outbox rows, %2 waiting").arg(rows).arg(waitingNow()));
        const double groupsCpu = firstRunCpu(db, [&] { return comms.watchQueueGroups(); });
        report(QStringLiteral("queue's groups"), groupsCpu, "ms", kReadTargetMs);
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
                   kReadTargetMs);
        }
        report(QStringLiteral("what a payment runs again: bell, queue count, groups, window in view"),
               bellCpu + countCpu + groupsCpu + windowCpu, "ms", kPaymentRerunTargetMs);
        // The last live week over the same week alone: its worker CPU against
        // that less what its live queries' runs cost (each run as measured here).
        const double liveRuns = lastLiveRuns[0] * bellCpu + lastLiveRuns[1] * (groupsCpu + countCpu) + lastLiveRuns[2] * windowCpu;
        report(QStringLiteral("weekly run live (week %1) over the same run alone").arg(weeks),
               lastLiveWorker > liveRuns ? lastLiveWorker / (lastLiveWorker - liveRuns) : 0, "x", kLiveRatioTarget,
               QStringLiteral("%1 ms worker CPU, of which %2 ms in %3 bell, %4 queue and %5 window runs")
                   .arg(lastLiveWorker, 0, 'f', 0)
                   .arg(liveRuns, 0, 'f', 0)
                   .arg(lastLiveRuns[0])
                   .arg(lastLiveRuns[1])
                   .arg(lastLiveRuns[2]));
        if (countOf(db, QStringLiteral("SELECT COUNT(*) FROM message_outbox m JOIN installments i ON i.id = m.entity_id WHERE ") +
                            queue_drafts::waitingRowSql(QStringLiteral("m")) + QStringLiteral(" AND m.entity_table = 'installments' AND ") +
                            owingInstallmentSql(QStringLiteral("i")) + QStringLiteral(" AND i.due_date < ?1"),
                    {formatIsoDate(clock->now().date())}) > 0) {
            const Cost paid = costOf(db, pay(0), paint);
            report(QStringLiteral("payment recorded at the year's end, Messages shown, worker CPU"), paid.process - paid.ui, "ms", -1,
                   QStringLiteral("its own job included"));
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
