// The settling of one record's reminder copies at a large office: an
// installment owed five years, with the weekly overdue follow-ups the draft
// engine would have made of it (261 copies, the last waiting), added to a copy
// of the office; then, each the median of --runs:
// - its copies settled alone, in one job (what every write that may change
//   what waits adds to its transaction);
// - a receipt of that installment recorded, and the same receipt voided: the
//   whole job of each, as the payments screen runs it.
//   settle_bench [--db office.db [--key TEXT]] [--scale 1] [--today 2026-03-01] [--runs 7] [--copies 261]
// Target: the settling, and a payment or a void with it, under 10 ms of the
// worker's CPU at scale 1.
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/db_worker.h"
#include "core/time/clock.h"
#include "features/comms/data/comms_repository.h"
#include "features/comms/domain/draft_rules.h"
#include "features/payments/data/payments_repository.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dv;
using namespace dv::bench;

namespace {

constexpr double kTargetMs = 10.0;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// The worker CPU and wall time of the last job, and how many ended.
std::atomic<std::int64_t> gLastCpuNs{0};
std::atomic<std::int64_t> gLastWallNs{0};
std::atomic<std::int64_t> gJobs{0};
void observeJob(std::int64_t wallNs, std::int64_t cpuNs) {
    gLastWallNs = wallNs;
    gLastCpuNs = cpuNs;
    gJobs.fetch_add(1);
}

// The job's result once its time is noted (just after its end).
template <typename T>
T awaited(QFuture<Result<T>> f, const char* what, std::int64_t jobsBefore = -1) {
    awaitFuture(f);
    if (jobsBefore >= 0) waitUntil([&] { return gJobs.load() > jobsBefore; });
    const Result<T> r = f.result();
    if (r.isErr()) {
        std::fprintf(stderr, "settle_bench: %s failed: %s\n", what, qPrintable(r.failure().code()));
        std::exit(1);
    }
    return r.value();
}

struct Timing {
    std::vector<double> cpu, wall;
    void note() {
        cpu.push_back(double(gLastCpuNs.load()) / 1e6);
        wall.push_back(double(gLastWallNs.load()) / 1e6);
    }
};

void report(const char* what, Timing t) {
    const double cpu = median(t.cpu);
    std::printf("  %-52s %8.2f ms worker CPU %8.2f ms wall  target < %g: %s\n", what, cpu, median(t.wall), kTargetMs,
                cpu < kTargetMs ? "met" : "MISSED");
}

// Takes "--copies N" out of the arguments (the others are the office benches' own).
int takeCopies(int& argc, char** argv) {
    int copies = 261;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--copies") == 0) {
            copies = std::max(1, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    return copies;
}

}  // namespace

int main(int argc, char** argv) {
    const int copies = takeCopies(argc, argv);
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "settle_bench");
    if (!bench.ok()) return 2;
    setJobTimeObserver(observeJob);
    const QDate today = bench.today();
    auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    const PaymentsRepository payments(db);

    // A lease with a primary tenant, and on it an installment due five years
    // back with its weekly overdue copies, as the engine leaves them: each
    // made a week after the last, journalled, the newest waiting.
    const QString installment = QStringLiteral("bench-owed-5y");
    const QDate due = today.addDays(-7 * (copies - 1) - 1);
    const QString contract = awaited(db.run<QString>([=](DbSession& s) -> Result<QString> {
        const SqlRows lease = s.select(QStringLiteral("SELECT c.id FROM contracts c JOIN contract_tenants ct ON ct.contract_id = c.id "
                                                      "AND ct.role = 'primary' AND ct.deleted_at IS NULL WHERE c.deleted_at IS NULL "
                                                      "AND c.status = 'active' ORDER BY c.rowid LIMIT 1"));
        if (lease.empty()) return UnexpectedFailure{};
        const QString id = std::get<QString>(lease.at(0, 0));
        s.transaction([&] {
            s.execute(QStringLiteral("INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, "
                                     "period_end, due_date, base_amount_minor) VALUES (?1, 1, 1, ?2, 0, ?3, ?3, ?3, 500000)"),
                      {installment, id, due.toString(Qt::ISODate)});
            const std::int64_t first = QDateTime(due.addDays(1), QTime(9, 0)).toMSecsSinceEpoch();
            for (int week = 0; week < copies; ++week) {
                const QString copyId = QStringLiteral("bench-copy-%1").arg(week, 4, 10, QLatin1Char('0'));
                const std::int64_t at = first + week * 7 * kDayMs;
                s.execute(QStringLiteral("INSERT INTO message_outbox (id, created_at, updated_at, dedup_key, rule_key, template_key, "
                                         "locale, audience, entity_table, entity_id, rendered_body, recipient_snapshot, status) "
                                         "VALUES (?1, ?2, ?2, ?3, ?4, ?4, 'ar', 'tenant', 'installments', ?5, 'text', '{}', ?6)"),
                          {copyId, at, overdueDedupKey(installment, week * 7), draft_rule::kRentOverdue, installment,
                           week + 1 == copies ? QStringLiteral("draft") : QStringLiteral("superseded")});
                s.journal(copyId, QStringLiteral("message_outbox"), QStringLiteral("I"), std::nullopt, QStringLiteral("comm.drafted"));
            }
        });
        return id;
    }),
                                     "adding the installment owed five years");
    std::printf("office %s, today %s: installment due %s on lease %s with %d overdue copies\n", qPrintable(bench.path()),
                qPrintable(bench.todayIso()), qPrintable(due.toString(Qt::ISODate)), qPrintable(contract), copies);

    Timing settled, paid, voided;
    for (int run = 0; run < bench.runs(); ++run) {
        std::int64_t before = gJobs.load();
        awaited(db.run<Unit>([=](DbSession& s) -> Result<Unit> {
            s.transaction([&] { CommsRepository::settleDraftsInTransaction(s, QStringLiteral("installments"), installment); });
            return Unit{};
        }),
                "settling", before);
        settled.note();
        // Paid in full: the oldest owed installment of its lease takes the receipt first.
        before = gJobs.load();
        const ReceiptData receipt = awaited(payments.recordPayment(Money(500000), contract, QStringLiteral("cash"), today, std::nullopt),
                                            "recording a payment", before);
        paid.note();
        const QString paymentId = awaited(db.run<QString>([no = receipt.receiptNo](DbSession& s) -> Result<QString> {
            return std::get<QString>(s.select(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {no}).at(0, 0));
        }),
                                          "finding the payment");
        before = gJobs.load();
        awaited(payments.voidPayment(paymentId, QStringLiteral("bench")), "voiding the payment", before);
        voided.note();
    }
    const std::int64_t waiting = awaited(db.run<std::int64_t>([=](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(
            s.select(QStringLiteral("SELECT count(*) FROM message_outbox WHERE entity_id = ?1 AND status = 'draft'"), {installment}).at(0, 0));
    }),
                                         "counting");
    std::printf("\n%d runs each, medians (one copy waits at the end: %lld)\n", bench.runs(), static_cast<long long>(waiting));
    report("its copies settled alone (one job)", settled);
    report("a receipt of it recorded (the whole job)", paid);
    report("that receipt voided (the whole job)", voided);
    return 0;
}
