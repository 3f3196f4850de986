// Side by side: SQLite on a plain file, SQLCipher, and the engine's typed
// layer through its worker, on the same rows. Run: build-bench/bench/dv_db_bench
#include "core/db/app_database.h"
#include "core/db/sqlite_connection.h"
#include "core/time/clock.h"
#include "core/db/test_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

using namespace dv;
using namespace dv::test;

namespace {

constexpr int kRows = 10000;
constexpr int kPointReads = 1000;
constexpr int kCacheKiB = 32 * 1024;  // the engine's page cache
const QByteArray kKey = "bench-key-0123456789abcdefghijklmnopqrstuvwx=";

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString noteId(int i) { return QStringLiteral("note-%1").arg(i, 6, 10, QLatin1Char('0')); }

// ------------------------------------------------------------ raw C API
struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* byId = nullptr;
    sqlite3_stmt* all = nullptr;

    explicit Raw(bool encrypted) {
        const QString path = scratch().filePath(encrypted ? QStringLiteral("raw-cipher.db") : QStringLiteral("raw-plain.db"));
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (encrypted) sqlite3_key_v2(db, "main", kKey.constData(), kKey.size());
        exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB));
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(NotesTable(nullptr).createTableSql());
        sqlite3_prepare_v2(db, "INSERT INTO notes (id, title, body, pinned, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT id, title, body, pinned, created_at FROM notes WHERE id = ?1", -1, &byId, nullptr);
        sqlite3_prepare_v2(db, "SELECT id, title, body, pinned, created_at FROM notes", -1, &all, nullptr);
    }
    ~Raw() {
        sqlite3_finalize(insert);
        sqlite3_finalize(byId);
        sqlite3_finalize(all);
        sqlite3_close_v2(db);
    }
    void exec(const QString& sql) { sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

    void insertAll() {
        exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < kRows; ++i) {
            const QByteArray id = noteId(i).toUtf8(), title = QStringLiteral("عنوان الملاحظة %1").arg(i).toUtf8();
            sqlite3_bind_text(insert, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, title.constData(), title.size(), SQLITE_TRANSIENT);
            sqlite3_bind_null(insert, 3);
            sqlite3_bind_int64(insert, 4, i % 2);
            sqlite3_bind_int64(insert, 5, 1700000000000LL + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        exec(QStringLiteral("COMMIT"));
    }
    // Rows become the same records the layer gives, so both do the same work.
    static Note read(sqlite3_stmt* s) {
        auto text = [s](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
        };
        Note n;
        n.id = text(0);
        n.title = text(1);
        if (sqlite3_column_type(s, 2) != SQLITE_NULL) n.body = text(2);
        n.pinned = sqlite3_column_int64(s, 3) != 0;
        n.createdAt = sqlite3_column_int64(s, 4);
        return n;
    }
    Note point(const QString& id) {
        const QByteArray utf8 = id.toUtf8();
        sqlite3_bind_text(byId, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        Note n;
        if (sqlite3_step(byId) == SQLITE_ROW) n = read(byId);
        sqlite3_reset(byId);
        return n;
    }
    std::vector<Note> list() {
        std::vector<Note> out;
        while (sqlite3_step(all) == SQLITE_ROW) out.push_back(read(all));
        sqlite3_reset(all);
        return out;
    }
};

// ------------------------------------------------------------ the layer
struct Layer {
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<NotesTable> notes;

    Layer() {
        static int instance = 0;
        const QString path = scratch().filePath(QStringLiteral("layer%1/dalvor.db").arg(++instance));
        AppDatabaseConfig config;
        config.path = path;
        config.key = QString::fromUtf8(kKey);
        config.hooks.onCreate = [](DbSession& s) { s.executeOnce(NotesTable(nullptr).createTableSql()); };
        db = std::make_unique<AppDatabase>(std::move(config));
        notes = std::make_unique<NotesTable>(db.get());
    }
    template <typename T, typename F>
    T await(F job) {
        auto f = db->run<T>(job);
        f.waitForFinished();
        return f.takeResult().value();
    }
    void insertAll() {
        await<Unit>([this](DbSession& s) -> Result<Unit> {
            return s.transaction([&]() -> Result<Unit> {
                for (int i = 0; i < kRows; ++i) {
                    auto c = NotesCompanion::insert(noteId(i), QStringLiteral("عنوان الملاحظة %1").arg(i), 1700000000000LL + i);
                    c.body = Slot<QString>::null();
                    c.pinned = (i % 2) != 0;
                    s.insert(*notes, c);
                }
                return Unit{};
            });
        });
    }
};

std::vector<QString> randomIds() {
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    std::vector<QString> ids;
    for (int i = 0; i < kPointReads; ++i) ids.push_back(noteId(pick(gen)));
    return ids;
}

// ------------------------------------------------------------ benchmarks
template <bool Encrypted>
void BM_RawInsert10k(benchmark::State& state) {
    Raw raw(Encrypted);
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(QStringLiteral("DELETE FROM notes"));
        state.ResumeTiming();
        raw.insertAll();
    }
}

void BM_LayerInsert10k(benchmark::State& state) {
    Layer layer;
    for (auto _ : state) {
        state.PauseTiming();
        layer.await<Unit>([](DbSession& s) -> Result<Unit> { s.execute(QStringLiteral("DELETE FROM notes")); return Unit{}; });
        state.ResumeTiming();
        layer.insertAll();
    }
}

template <bool Encrypted>
void BM_RawPointReads1k(benchmark::State& state) {
    Raw raw(Encrypted);
    raw.insertAll();
    const auto ids = randomIds();
    for (auto _ : state)
        for (const auto& id : ids) benchmark::DoNotOptimize(raw.point(id));
}

// 1,000 reads in one job: the typed layer's own cost.
void BM_LayerPointReads1k(benchmark::State& state) {
    Layer layer;
    layer.insertAll();
    const auto ids = randomIds();
    for (auto _ : state) {
        layer.await<Unit>([&](DbSession& s) -> Result<Unit> {
            for (const auto& id : ids)
                benchmark::DoNotOptimize(s.getSingleOrNull(select(*layer.notes).where(QStringLiteral("id = ?1"), {id})));
            return Unit{};
        });
    }
}

// 1,000 reads, each its own job: what a screen pays per round trip.
void BM_LayerPointReads1kAsJobs(benchmark::State& state) {
    Layer layer;
    layer.insertAll();
    const auto ids = randomIds();
    for (auto _ : state)
        for (const auto& id : ids)
            benchmark::DoNotOptimize(layer.await<std::optional<Note>>([&layer, id](DbSession& s) -> Result<std::optional<Note>> {
                return s.getSingleOrNull(select(*layer.notes).where(QStringLiteral("id = ?1"), {id}));
            }));
}

template <bool Encrypted>
void BM_RawList10k(benchmark::State& state) {
    Raw raw(Encrypted);
    raw.insertAll();
    for (auto _ : state) benchmark::DoNotOptimize(raw.list());
}

void BM_LayerList10k(benchmark::State& state) {
    Layer layer;
    layer.insertAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(layer.await<std::vector<Note>>([&](DbSession& s) -> Result<std::vector<Note>> { return s.get(select(*layer.notes)); }));
}

// From the end of a commit to the live query's new list of 1,000 rows on this thread.
void BM_LiveQueryRefresh1k(benchmark::State& state) {
    Layer layer;
    layer.insertAll();
    auto live = layer.db->watch(select(*layer.notes).where(QStringLiteral("created_at < ?1"), {std::int64_t{1700000000000LL + 1000}}));
    QEventLoop loop;
    QObject::connect(live.get(), &LiveQueryBase::changed, &loop, &QEventLoop::quit);
    loop.exec();  // the first result
    int n = 0;
    for (auto _ : state) {
        auto committedAt = std::make_shared<std::chrono::steady_clock::time_point>();
        const bool pin = (++n % 2) != 0;
        layer.db->run<Unit>([&layer, committedAt, pin](DbSession& s) -> Result<Unit> {
            NotesCompanion c;
            c.pinned = pin;
            s.update(*layer.notes, c, QStringLiteral("id = ?1"), {noteId(0)});
            *committedAt = std::chrono::steady_clock::now();
            return Unit{};
        });
        loop.exec();
        const auto elapsed = std::chrono::steady_clock::now() - *committedAt;
        if (live->value()->size() != 1000u) state.SkipWithError("wrong row count");
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}

BENCHMARK(BM_RawInsert10k<false>)->Name("insert10k/sqlite_plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsert10k<true>)->Name("insert10k/sqlcipher_raw")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerInsert10k)->Name("insert10k/layer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPointReads1k<false>)->Name("point_reads1k/sqlite_plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPointReads1k<true>)->Name("point_reads1k/sqlcipher_raw")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerPointReads1k)->Name("point_reads1k/layer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerPointReads1kAsJobs)->Name("point_reads1k/layer_one_job_each")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawList10k<false>)->Name("list10k/sqlite_plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawList10k<true>)->Name("list10k/sqlcipher_raw")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerList10k)->Name("list10k/layer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveQueryRefresh1k)->Name("live_refresh1k/layer")->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints the ratios the engine is held to after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "mean")
                times_[r.run_name.str()] = r.GetAdjustedRealTime() * unitMs(r.time_unit);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [this](const char* a, const char* b) {
            const double x = times_[a], y = times_[b];
            std::printf("  %-40s / %-32s = %.2fx\n", a, b, y > 0 ? x / y : 0.0);
        };
        std::printf("\nRatios (targets: sqlcipher <= 1.15x plain for warm reads, layer <= 1.3x sqlcipher)\n");
        for (const char* op : {"insert10k", "point_reads1k", "list10k"}) {
            const std::string o(op);
            ratio((o + "/sqlcipher_raw").c_str(), (o + "/sqlite_plain").c_str());
            ratio((o + "/layer").c_str(), (o + "/sqlcipher_raw").c_str());
        }
        ratio("point_reads1k/layer_one_job_each", "point_reads1k/sqlcipher_raw");
        std::printf("  live query refresh of 1,000 rows: %.3f ms (target < 5 ms)\n",
                    times_["live_refresh1k/layer/manual_time"]);
    }

private:
    static double unitMs(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        default: return 1000.0;
        }
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
