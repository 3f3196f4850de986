// The search palette on a large office (see dalvor-gen-office). The index is
// made first, as the first start after an upgrade makes it (timed, with the
// longest the UI thread waited meanwhile). Then every keystroke of realistic
// queries (Arabic names and family stems typed letter by letter, phone,
// receipt and contract numbers digit by digit) is timed as the palette asks
// it, beside the same statement raw, and the p50 and p99 are printed beside the
// target. Last, a 10,000-tenant import and the index's catch-up after it.
//   search_bench --db office.db [--key TEXT] [--runs 3] [--sql "statement"]
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/formatting/phone_number.h"
#include "core/time/clock.h"
#include "features/search/data/search_index_audit.h"
#include "features/search/data/search_service.h"
#include "features/search/domain/search_match.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace dv;
using namespace dv::bench;

namespace {

struct Keystroke {
    QString text;
    std::optional<QString> table;  // a chip or letter prefix
};

struct Sample {
    Keystroke key;
    double layer = 0, layerCpu = 0, raw = 0;
    std::size_t hits = 0;
};

QStringList texts(AppDatabase& db, const QString& sql) {
    auto f = db.run<QStringList>([sql](DbSession& s) -> Result<QStringList> {
        const SqlRows rows = s.select(sql);
        QStringList out;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (const auto* t = std::get_if<QString>(&rows.at(r, 0))) out << *t;
        return out;
    });
    awaitFuture(f);
    return f.result().isOk() ? f.result().value() : QStringList();
}

std::int64_t integer(AppDatabase& db, const QString& sql) {
    auto f = db.run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
        const SqlRows rows = s.select(sql);
        return rows.empty() || !std::holds_alternative<std::int64_t>(rows.at(0, 0)) ? 0 : std::get<std::int64_t>(rows.at(0, 0));
    });
    awaitFuture(f);
    return f.result().isOk() ? f.result().value() : -1;
}

// Each prefix of `text` the palette would search (two characters or more).
void typed(std::vector<Keystroke>& into, const QString& text, const std::optional<QString>& table = std::nullopt) {
    for (qsizetype n = 2; n <= text.size(); ++n)
        if (searchMatchText(text.left(n))) into.push_back({text.left(n), table});
}

// Runs the UI thread's events until `done`, ticking every millisecond; gives
// the longest time between two ticks, that is the longest the UI thread was
// kept from its events (or, on a busy machine, from a CPU).
double longestUiWait(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, double(now - last) / 1e6);
        last = now;
    });
    tick.start(1);
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return worst;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(at, v.size() - 1)];
}

// Waits until the service has handled every journal entry and its work chain is idle.
void caughtUp(SearchService& service, AppDatabase& db) {
    const std::int64_t newest = integer(db, QStringLiteral("SELECT coalesce(max(seq), 0) FROM change_log"));
    waitUntil([&] { return service.lastHandledSeq() >= newest; });
    awaitFuture(service.serialized([] { return QtFuture::makeReadyFuture(okVoid()); }));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "search_bench");
    if (!bench.ok()) return 2;
    auto clock = std::make_shared<FixedClock>(QDateTime(bench.today(), QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    const std::int64_t tenants = integer(db, QStringLiteral("SELECT count(*) FROM tenants"));
    // The office's scale, by its tenants (15,000 at scale 1).
    const double scale = std::max(1.0, std::round(double(tenants) / 15000.0));
    const double targetMs = scale >= 10 ? 50.0 : 20.0;
    std::printf("office: %lld tenants (scale %.0f), target p99 %.0f ms per keystroke\n", static_cast<long long>(tenants), scale,
                targetMs);

    // 1. The index made from nothing, as the first start after an upgrade makes it.
    SearchService service(db);
    QFuture<VoidResult> started;
    double rebuildWait = 0;
    const double rebuildCpu = cpuTimed([&] {
        const double wall = timed([&] {
            started = service.start();
            rebuildWait = longestUiWait([&] { return started.isFinished(); });
        });
        std::printf("index rebuild: %.0f ms wall", wall);
    });
    if (!started.result().isOk()) {
        std::fprintf(stderr, "the index could not be made\n");
        return 1;
    }
    std::printf(", %.0f ms cpu, %lld documents; longest UI-thread wait meanwhile %.1f ms\n", rebuildCpu,
                static_cast<long long>(integer(db, QStringLiteral("SELECT count(*) FROM search_index"))), rebuildWait);
    caughtUp(service, db);
    Raw raw(bench.path(), bench.key());
    if (bench.runGivenSql(raw)) return 0;  // --sql: one statement over the made index, with its plan
    // The health check's comparison of every document with its row (one database job).
    std::int64_t stale = -1;
    const double auditCpu = cpuTimed([&] {
        const double wall = timed([&] {
            auto f = db.run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> { return staleSearchDocuments(s); });
            awaitFuture(f);
            stale = f.result().isOk() ? f.result().value() : -1;
        });
        std::printf("health check of the index: %.0f ms wall", wall);
    });
    std::printf(", %.0f ms cpu, %lld stale\n", auditCpu, static_cast<long long>(stale));

    // 2. Keystrokes: what an office types into the palette.
    std::vector<Keystroke> keys;
    const QStringList names = texts(db, QStringLiteral("SELECT full_name_ar FROM tenants WHERE rowid % 1237 = 1 LIMIT 12"));
    for (const QString& name : names) {
        typed(keys, name);
        typed(keys, name.section(QLatin1Char(' '), 0, 0), QStringLiteral("tenants"));  // "t: محمد"
        const QString family = name.section(QLatin1Char(' '), -1);
        if (family.startsWith(QStringLiteral("ال"))) typed(keys, family.mid(2));  // the stem: "عتيبي"
    }
    for (const QString& place : texts(db, QStringLiteral("SELECT name FROM properties WHERE rowid % 331 = 1 LIMIT 6")))
        typed(keys, place);
    for (const QString& phone : texts(db, QStringLiteral("SELECT number_e164 FROM tenant_phones WHERE rowid % 1777 = 1 LIMIT 8")))
        typed(keys, phoneDigits(phone));  // typed in the local form, 05…
    for (const QString& no : texts(db, QStringLiteral("SELECT receipt_no FROM payments WHERE rowid % 24999 = 1 LIMIT 8")))
        typed(keys, no.toLower());
    for (const QString& no : texts(db, QStringLiteral("SELECT contract_no FROM contracts WHERE rowid % 2503 = 1 LIMIT 8")))
        typed(keys, no, QStringLiteral("contracts"));

    const QString rawAll = SearchService::searchSql(std::nullopt).replace(QStringLiteral("?2"), QStringLiteral("8"));
    std::vector<Sample> samples;
    for (int run = 0; run < bench.runs(); ++run) {
        for (const Keystroke& k : keys) {
            Sample s{k};
            s.layerCpu = cpuTimed([&] {
                s.layer = timed([&] {
                    auto f = service.search(k.text, k.table);
                    awaitFuture(f);
                    s.hits = f.result().isOk() ? f.result().value().size() : 0;
                });
            });
            const QString match = *searchMatchText(k.text);
            const QString sql = k.table ? SearchService::searchSql(k.table).replace(QStringLiteral("?2"), QStringLiteral("30")) : rawAll;
            s.raw = timed([&] { raw.query(sql, {match}); });
            samples.push_back(s);
        }
    }
    std::vector<double> layer, layerCpu, rawMs;
    for (const Sample& s : samples) {
        layer.push_back(s.layer);
        layerCpu.push_back(s.layerCpu);
        rawMs.push_back(s.raw);
    }
    std::printf("\nkeystrokes: %zu queries x %d runs\n%-22s %9s %9s %9s %9s\n", keys.size(), bench.runs(), "", "p50 ms",
                "p99 ms", "max ms", "target");
    // Held to the target by CPU time, as the other office figures: on a busy
    // machine the wall time mostly shows the wait for a CPU.
    std::printf("%-22s %9.2f %9.2f %9.2f\n", "palette query (wall)", percentile(layer, 0.5), percentile(layer, 0.99),
                percentile(layer, 1.0));
    std::printf("%-22s %9.2f %9.2f %9.2f %6.0f ms %s\n", "palette query (cpu)", percentile(layerCpu, 0.5),
                percentile(layerCpu, 0.99), percentile(layerCpu, 1.0), targetMs,
                percentile(layerCpu, 0.99) < targetMs ? "met" : "MISSED");
    std::printf("%-22s %9.2f %9.2f %9.2f\n", "raw statement (wall)", percentile(rawMs, 0.5), percentile(rawMs, 0.99),
                percentile(rawMs, 1.0));
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.layer > b.layer; });
    std::printf("slowest keystrokes (layer ms / raw ms / hits):\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(8, samples.size()); ++i)
        std::printf("  %-28s %-10s %8.2f %8.2f %4zu\n", samples[i].key.text.toUtf8().constData(),
                    samples[i].key.table.value_or(QStringLiteral("all")).toUtf8().constData(), samples[i].layer,
                    samples[i].raw, samples[i].hits);

    // 3. An import of 10,000 tenants in one commit, one journal entry each, and
    // the index's catch-up after it: database jobs of a few hundred entries.
    auto imported = db.transaction<Unit>([](DbSession& s) -> VoidResult {
        s.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000)"
                                 " INSERT INTO tenants (id, created_at, updated_at, full_name_ar)"
                                 " SELECT 'import-' || i, 1, 1, 'مستورد الاستيراد ' || i FROM k"));
        s.execute(QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at)"
                                 " SELECT 'tenants', 'import-' || i, 'I', 1 FROM"
                                 " (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000) SELECT i FROM k)"));
        return okVoid();
    });
    awaitFuture(imported);
    const std::int64_t newest = integer(db, QStringLiteral("SELECT max(seq) FROM change_log"));
    QFuture<Result<std::vector<SearchHit>>> during;
    double duringMs = 0;
    QElapsedTimer duringClock;
    double catchUpWait = 0;
    const double catchUpCpu = cpuTimed([&] {
        const double wall = timed([&] {
            // A keystroke while the catch-up runs: it waits at most for the job under way.
            duringClock.start();
            during = service.search(QStringLiteral("محمد"), std::nullopt);
            catchUpWait = longestUiWait([&] {
                if (duringMs == 0 && during.isFinished()) duringMs = double(duringClock.nsecsElapsed()) / 1e6;
                return service.lastHandledSeq() >= newest && during.isFinished();
            });
        });
        std::printf("\nimport of 10,000 tenants: index caught up in %.0f ms wall", wall);
    });
    awaitFuture(during);
    std::printf(", %.0f ms cpu; longest UI-thread wait %.1f ms; a search asked meanwhile answered in %.1f ms\n", catchUpCpu,
                catchUpWait, duringMs);
    const auto found = service.search(QStringLiteral("مستورد"), QStringLiteral("tenants"));
    awaitFuture(found);
    std::printf("imported tenants found: %zu (cut at 30)\n", found.result().isOk() ? found.result().value().size() : 0);
    return 0;
}
