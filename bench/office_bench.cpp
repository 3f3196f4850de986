/*
 * Times the application's database layer against the same SQL run straight through SQLite's C API,
 * on a private copy of a generated office file. OfficeBench reads the options, finds or generates
 * the file, copies it and sets the time target that printFigures later judges by, so it has to be
 * built before figures are printed. Raw opens the copy on a connection of its own and keeps its
 * prepared statements until it is destroyed. measure() runs both sides, reduces the runs to
 * medians and gives a Figure. The remaining helpers wait for jobs on the database worker, read
 * single values through the layer, and drop or recreate the performance indexes.
 */
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/id_table.h"
#include "core/db/sql_text_functions.h"
#include "support/fixtures/office_generator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dv::bench {

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: {4, 1, 3, 2} sorts to 1 2 3 4 and index 4 / 2 = 2 gives 3. The list must
// hold at least one sample.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time, so any wait inside `f` counts too. Nanoseconds are divided by 1e6 to keep the
// fraction: 2,500,000 ns gives 2.5.
double timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

namespace {
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

// Work that other threads do meanwhile is included, so with several threads busy the result can
// exceed the wall time, and time spent asleep adds nothing.
double cpuTimed(const std::function<void()>& f) {
    const double before = processCpuMs();
    f();
    return processCpuMs() - before;
}

void waitUntil(const std::function<bool()>& done) {
    // Sleeps between events as the UI thread does: with a time limit
    // processEvents does not wait, and the spinning thread took the CPU from
    // the worker it waited for on a busy machine. The tick wakes it for a
    // future that finishes on the worker without posting an event here.
    QTimer tick;
    // A coarse timer lets Qt shift the wake-up to save power, which would blur an interval as
    // short as 1 ms.
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

namespace {

// Set once the OfficeBench constructor has accepted --scale; until then the scale 1 target stands.
double target = kTargetMsScale1;

// Binds the values in order to ?1, ?2 and so on. SQLITE_STATIC tells SQLite not to copy the text,
// so `held` owns the UTF-8 bytes and must live until the statement has been stepped for the last
// time or its bindings are cleared.
void bindAll(sqlite3_stmt* st, const std::vector<QString>& binds, std::vector<QByteArray>& held) {
    held.reserve(binds.size());
    for (std::size_t i = 0; i < binds.size(); ++i) {
        // A null value gets an entry as well, which keeps `held` in step with `binds`.
        held.push_back(binds[i].toUtf8());
        if (binds[i].isNull())  // a null QString binds NULL
            sqlite3_bind_null(st, static_cast<int>(i + 1));
        else
            sqlite3_bind_text(st, static_cast<int>(i + 1), held.back().constData(), -1, SQLITE_STATIC);
    }
}

}  // namespace

double targetMs() { return target; }

// The order matters: the key has to be set before anything reads the encrypted file, and the SQL
// functions have to be registered before a statement that names them is prepared.
Raw::Raw(const QString& path, const QByteArray& key) {
    sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_key_v2(db_, "main", key.constData(), static_cast<int>(key.size()));
    registerSqlTextFunctions(db_);
    // A negative cache_size counts KiB; a positive one would count pages.
    exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB));
    // Foreign key enforcement belongs to the connection and is not stored in the file, so this
    // connection has to ask for it itself.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

Raw::~Raw() {
    // Statements go first: sqlite3_close_v2 keeps the connection alive for as long as one of them
    // is not finalized.
    for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
    sqlite3_close_v2(db_);
}

void Raw::exec(const QString& sql) { sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

// Statements are kept under their exact SQL text, so a change of even one space prepares another
// one. The pointer stays owned by Raw, and the caller resets it after stepping. A failed prepare
// is not kept, so the next call tries again and prints the error again.
sqlite3_stmt* Raw::statement(const QString& sql) {
    if (sqlite3_stmt* kept = statements_.value(sql)) return kept;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw prepare failed: %s\n", sqlite3_errmsg(db_));
        return nullptr;
    }
    statements_.insert(sql, st);
    return st;
}

// The prefixed text has its own entry among the kept statements, so asking for the plan does not
// prepare the statement that query() runs. The columns printed are the step's id, its parent's id
// and, from column 3, its description.
void Raw::plan(const QString& sql, const std::vector<QString>& binds) {
    std::vector<QByteArray> held;
    sqlite3_stmt* st = statement(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    if (!st) return;
    bindAll(st, binds, held);
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("  %d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_reset(st);
}

std::size_t Raw::query(const QString& sql, const std::vector<QString>& binds) { return query(sql, binds, {}); }

namespace {
// Texts read by id in one run, as places in one buffer of their bytes: the
// same table the layer keeps its cells in.
struct TextsById {
    // Offset and length into `bytes`. Offsets stay right when the buffer grows and moves, where
    // pointers would not: texts of 5 and then 3 bytes are kept as (0, 5) and (5, 3).
    IdTable<std::pair<std::uint32_t, std::uint32_t>> places;
    std::string bytes;
};

// The size of the text for the id in `row`'s column, read by `read` the first
// time; none for an id without a row.
std::optional<std::size_t> textById(sqlite3_stmt* read, TextsById& texts, sqlite3_stmt* row, int column) {
    // The text is asked for before its length, so that the length is that of the UTF-8 form. The
    // key points into SQLite's own memory and holds until `row` is stepped or reset.
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const std::string_view key(id, static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
    const auto* place = texts.places(key, [&](std::string_view k) {
        std::optional<std::pair<std::uint32_t, std::uint32_t>> made;
        sqlite3_bind_text64(read, 1, k.data(), k.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(read) == SQLITE_ROW) {
            const auto size = static_cast<std::uint32_t>(sqlite3_column_bytes(read, 0));
            // The offset is taken before the append, while the buffer's size is still the place
            // where this text will start.
            made.emplace(static_cast<std::uint32_t>(texts.bytes.size()), size);
            // Copied out here because the reset below ends the life of the pointer SQLite gave.
            texts.bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), size);
        }
        // Needed after a miss too: a statement that has been stepped takes no new binding until it
        // is reset.
        sqlite3_reset(read);
        return made;
    });
    if (!place) return std::nullopt;
    return place->second;
}
}  // namespace

// Steps the whole result, looking up each `byId` column's text as it goes, and counts the rows
// whose ids were all found. A statement that cannot be prepared gives 0 before any transaction is
// opened.
std::size_t Raw::query(const QString& sql, const std::vector<QString>& binds, const std::vector<TextById>& byId) {
    sqlite3_stmt* st = statement(sql);
    if (!st) return 0;
    std::vector<sqlite3_stmt*> reads;
    for (const TextById& b : byId) {
        reads.push_back(statement(b.sql));
        if (!reads.back()) return 0;
    }
    // One table per looked-up column, new for each call, so every timed run pays for its own
    // lookups.
    std::vector<TextsById> texts(byId.size());
    std::vector<QByteArray> held;
    bindAll(st, binds, held);
    // Nonzero autocommit means that no transaction is open on this connection. A plain BEGIN takes
    // no lock until the first read.
    const bool own = sqlite3_get_autocommit(db_) != 0;  // else the caller's transaction holds
    if (own) sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    std::size_t rows = 0, bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // `rows` stays 0 while rows are being left out, so the kept cells are overwritten until a
        // row counts. A result without rows leaves the cells of the earlier query.
        if (rows == 0 && keepFirstRow_) {
            firstRow_.clear();
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                firstRow_ << QStringLiteral("%1=%2").arg(QString::fromUtf8(sqlite3_column_name(st, c)),
                                                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        }
        // Summed apart from `bytes`, so that a row left out at its second id adds nothing for its
        // first.
        std::size_t looked = 0;
        bool found = true;
        for (std::size_t i = 0; i < byId.size() && found; ++i) {
            const std::optional<std::size_t> size = textById(reads[i], texts[i], st, byId[i].column);
            found = size.has_value();
            if (found) looked += *size;
        }
        if (!found) continue;
        ++rows;
        bytes += looked;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            // These cells hold ids, which textById has already read.
            if (std::any_of(byId.begin(), byId.end(), [c](const TextById& b) { return b.column == c; })) continue;
            // Reads each value by its own type and folds it into a small sum: the integer 7, the
            // float 2.5 and a text of 4 bytes add 1 + 1 + 4 = 6. Nulls and blobs add nothing.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c) & 1); break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(st, c) > 0 ? 1 : 0; break;
            case SQLITE_TEXT: bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c)); break;
            default: break;
            }
        }
    }
    // Reset before COMMIT, so that no open read outlasts the transaction. The bindings are cleared
    // because they point into `held`, which is freed on return while the statement is kept.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (own) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sink_ += bytes;
    return rows;
}

// Prints one line per figure, with a verdict for list queries. With a target of 100 ms, layer 130
// and raw 110 CPU ms pass: the ratio is 1.18 and raw alone is over the target. Layer 105 and raw
// 90 miss: the ratio is 1.17, but raw kept within the time.
void printFigures(const char* heading, const std::vector<Figure>& figures) {
    // Held on CPU time: on a busy machine the wall times mostly show the wait for a CPU.
    std::printf("\n%s (CPU target %.0f ms, layer / raw <= %.1f; raw: prepared once, in one read transaction)\n"
                "%-44s %8s %10s %10s %10s %10s %7s\n",
                heading, targetMs(), kTargetRatio, "measure", "rows", "layer ms", "raw ms", "layer cpu", "raw cpu", "ratio");
    for (const Figure& f : figures) {
        std::printf("%-44s %8zu %10.2f ", qPrintable(f.name), f.rows, f.layer);
        if (f.raw >= 0) std::printf("%10.2f ", f.raw);
        else std::printf("%10s ", "-");
        // Without a CPU measurement the wall time is judged instead.
        const double cpu = f.layerCpu >= 0 ? f.layerCpu : f.layer;
        std::printf("%10.2f ", cpu);
        // A raw CPU time of 0 would divide by zero, so such a figure shows dashes and is held to
        // the time alone.
        const bool hasRaw = f.raw >= 0 && f.rawCpu > 0;
        const double ratio = hasRaw ? cpu / f.rawCpu : 0;
        if (hasRaw) std::printf("%10.2f %7.2f", f.rawCpu, ratio);
        else std::printf("%10s %7s", "-", "-");
        if (f.listQuery) {
            // A report whose raw statements alone take longer than the target is held to the ratio only.
            const bool rawOver = hasRaw && f.rawCpu >= targetMs();
            const bool timeOk = cpu < targetMs() || rawOver;
            const bool ratioOk = !hasRaw || ratio <= kTargetRatio;
            std::printf("  %s %.0f ms%s%s", cpu < targetMs() ? "under" : "OVER", targetMs(),
                        rawOver && cpu >= targetMs() ? " (raw alone over it)" : "",
                        hasRaw ? (ratioOk ? ", ratio ok" : ", RATIO OVER 1.2") : "");
            if (!timeOk || !ratioOk) std::printf("  <-- MISSED");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

namespace {

// The office of `scale` under `dir`, generated there first when missing: into
// a name of its own, renamed when whole, so that another run never opens half a file.
QString cachedOffice(const QString& dir, double scale, const QDate& today) {
    // The scale is written in its shortest form: 1 gives office-s1.db and 0.5 gives
    // office-s0.5.db.
    const QString path = QStringLiteral("%1/office-s%2.db").arg(dir, QString::number(scale));
    // Both files must be there, as the database cannot be opened without its key; if either is
    // missing, the pair is made anew.
    if (QFileInfo::exists(path) && QFileInfo::exists(path + QStringLiteral(".key"))) return path;
    if (!QDir().mkpath(dir)) return {};
    // The process id keeps two runs that generate at the same time out of each other's file.
    const QString part = QStringLiteral("%1.part%2").arg(path).arg(QCoreApplication::applicationPid());
    std::printf("generating %s (scale %g) ...\n", qPrintable(path), scale);
    std::fflush(stdout);
    try {
        QElapsedTimer t;
        t.start();
        test::writeOfficeFile(part, test::OfficeSpec{.seed = 1, .scale = scale, .today = today});
        std::printf("generated in %.1f s\n", static_cast<double>(t.elapsed()) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generating the office failed: %s\n", e.what());
        return {};
    }
    // QFile::rename does not replace an existing file, so a leftover half of the pair has to go
    // first.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".key"));
    // The key is moved first: once the database appears under its final name, its key is already
    // there.
    if (!QFile::rename(part + QStringLiteral(".key"), path + QStringLiteral(".key")) || !QFile::rename(part, path)) return {};
    return path;
}

}  // namespace

// Each early return leaves ok_ false with the reason printed, so callers check ok() before they
// use the path or key. Parsing ends the process itself on --help or an unknown option.
OfficeBench::OfficeBench(QCoreApplication& app, const char* name) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The office database (dalvor-gen-office --out)."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("scale"), QStringLiteral("The office's scale: its targets, and without --db the file made at that scale."),
                      QStringLiteral("x"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Where generated offices are kept (default $DALVOR_BENCH_DATA or <temp>/dalvor-bench)."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Its key text (default: read from <db>.key)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("today"), QStringLiteral("The generator's --today."), QStringLiteral("date"), QStringLiteral("2026-03-01")});
    parser.addOption({QStringLiteral("plan"), QStringLiteral("Print the plans of the list statements and stop.")});
    parser.addOption({QStringLiteral("sql"), QStringLiteral("Time one statement raw (today bound as ?1; @file reads it from a file), print its plan and stop."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("without-indexes"), QStringLiteral("Measure first without the performance indexes.")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Measure only what is named with this text."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per figure; the median is shown."), QStringLiteral("n"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep the working copy of the office (its path is printed) to study it after the run.")});
    parser.process(app);

    today_ = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
    bool scaleOk = false;
    scale_ = parser.value(QStringLiteral("scale")).toDouble(&scaleOk);
    if (!scaleOk || scale_ <= 0 || scale_ > 10 || !today_.isValid()) {
        std::fprintf(stderr, "%s: --scale must be between 0 and 10 and --today a valid date\n", name);
        return;
    }
    // Any scale above 1 gets the larger target: 1 is held to 100 ms, 1.5 already to 300 ms. This
    // applies with --db too, where --scale has to describe the given file.
    target = scale_ > 1 ? kTargetMsScale10 : kTargetMsScale1;
    QString source = parser.value(QStringLiteral("db"));
    if (source.isEmpty()) {
        QString dir = parser.value(QStringLiteral("data"));
        if (dir.isEmpty()) dir = qEnvironmentVariable("DALVOR_BENCH_DATA");
        if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/dalvor-bench");
        source = cachedOffice(dir, scale_, today_);
    }
    key_ = parser.value(QStringLiteral("key")).toLatin1();
    if (key_.isEmpty()) {
        QFile keyFile(source + QStringLiteral(".key"));
        // Trimmed, so a line break at the end of the key file does not become part of the key.
        if (keyFile.open(QIODevice::ReadOnly)) key_ = keyFile.readAll().trimmed();
    }
    // Text that is not a number reads as 0, so "x", "0" and "-3" all give one run; median() needs
    // at least one sample.
    runs_ = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    plan_ = parser.isSet(QStringLiteral("plan"));
    withoutIndexes_ = parser.isSet(QStringLiteral("without-indexes"));
    only_ = parser.value(QStringLiteral("only"));
    if (parser.isSet(QStringLiteral("sql"))) {
        sql_ = parser.value(QStringLiteral("sql"));
        if (sql_->startsWith(QLatin1Char('@'))) {  // @file: the statement is in that file
            QFile file(sql_->mid(1));
            sql_ = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
    }
    if (source.isEmpty() || key_.isEmpty() || !today_.isValid()) {
        std::fprintf(stderr, "%s: an office file (--db with its key, or --scale) is needed\n", name);
        return;
    }
    // A copy, so that every run starts from the same data.
    path_ = scratch_.filePath(QStringLiteral("office.db"));
    if (!QFile::copy(source, path_)) {
        std::fprintf(stderr, "%s: cannot copy %s\n", name, qPrintable(source));
        return;
    }
    if (parser.isSet(QStringLiteral("keep"))) {
        scratch_.setAutoRemove(false);
        std::fprintf(stderr, "%s: the working copy is kept at %s\n", name, qPrintable(path_));
    }
    ok_ = true;
}

// Gives false without --sql, so the caller goes on to its own measurements.
bool OfficeBench::runGivenSql(Raw& raw) const {
    if (!sql_) return false;
    // "setup;; statement": the setup runs once first (an index to try, say).
    QString sql = *sql_;
    if (sql.contains(QStringLiteral(";;"))) {
        raw.exec(sql.section(QStringLiteral(";;"), 0, 0));
        // Takes all that follows the first ";;", so "CREATE INDEX i ON t(a);; SELECT a FROM t"
        // runs the first part once and times the second.
        sql = sql.section(QStringLiteral(";;"), 1);
    }
    const std::vector<QString> binds = sql.contains(QStringLiteral("?1")) ? std::vector<QString>{todayIso()} : std::vector<QString>{};
    // Comes after the setup, so that the plan shows an index made there.
    raw.plan(sql, binds);
    raw.keepFirstRow(true);
    std::vector<double> t, cpu;
    std::size_t n = 0;
    // The wall timer runs inside the CPU timer, so each run gives both numbers. The first run also
    // prepares the statement, which the median hides when there are several runs.
    for (int i = 0; i < runs_; ++i) cpu.push_back(cpuTimed([&] { t.push_back(timed([&] { n = raw.query(sql, binds); })); }));
    std::printf("%zu rows, %.2f ms (cpu %.2f ms, fastest %.2f ms); first row %s\n", n, median(t), median(cpu),
                *std::min_element(t.begin(), t.end()),
                qPrintable(raw.firstRow().join(QStringLiteral(", "))));
    return true;
}

// Three runs of a read go layer, raw, layer, raw, layer, raw; three of a write go layer three
// times, then raw three times. The row count is that of the last layer run, and the raw side's
// count is dropped. Without `rawRun` the raw fields stay at -1, which printFigures shows as
// dashes.
Figure OfficeBench::measure(const QString& name, const std::function<std::size_t()>& layer,
                            const std::function<std::size_t()>& rawRun, bool writes, int runs) const {
    if (runs <= 0) runs = runs_;
    Figure f{name};
    std::vector<double> l, r, lc, rc;
    auto both = [](std::vector<double>& wall, std::vector<double>& cpu, const std::function<void()>& run) {
        double w = 0;
        cpu.push_back(cpuTimed([&] { w = timed(run); }));
        wall.push_back(w);
    };
    for (int i = 0; i < runs; ++i) {
        both(l, lc, [&] { f.rows = layer(); });
        if (rawRun && !writes) both(r, rc, [&] { rawRun(); });
    }
    for (int i = 0; rawRun && writes && i < runs; ++i) both(r, rc, [&] { rawRun(); });
    // Each median is taken by itself, so the wall and CPU times shown may come from different
    // runs.
    f.layer = median(l);
    f.layerCpu = median(lc);
    if (rawRun) {
        f.raw = median(r);
        f.rawCpu = median(rc);
    }
    return f;
}

// The gap between the two medians is the cost around the statement: queueing, the switch between
// threads and the wake-up here. The job holds `sql` and `binds` by reference, which works because
// awaitFuture does not return before the job has ended.
void printJobSplit(AppDatabase& db, const char* name, const QString& sql, const std::vector<SqlValue>& binds, int runs) {
    std::vector<double> inJob, wholeJob;
    for (int i = 0; i < runs; ++i) {
        double inner = 0;
        wholeJob.push_back(timed([&] {
            auto f = db.run<double>([&sql, &binds](DbSession& s) -> Result<double> {
                return timed([&] { s.select(sql, binds); });
            });
            awaitFuture(f);
            // A failed job enters the samples as -1, so a negative median means that at least half
            // of the runs failed.
            inner = f.result().isOk() ? f.result().value() : -1;
        }));
        inJob.push_back(inner);
    }
    std::printf("%s: statement read into rows inside a job %.2f ms; the job seen from this thread %.2f ms\n", name,
                median(inJob), median(wholeJob));
    std::fflush(stdout);
}

// Keeps order and count, so the value at index 0 is still ?1. A value without text becomes a null
// QString, which bindAll binds as NULL and not as empty text.
std::vector<QString> textsOf(const std::vector<SqlValue>& values) {
    std::vector<QString> out;
    for (const SqlValue& v : values) out.push_back(textOrNone(v).value_or(QString()));
    return out;
}

// No rows, a first cell that is not text and a failed job all give the same empty string, so a
// caller cannot tell them apart.
QString scalarText(AppDatabase& db, const QString& sql) {
    auto f = db.run<QString>([sql](DbSession& s) -> Result<QString> {
        const SqlRows rows = s.select(sql);
        if (rows.empty()) return QString();
        const auto* text = std::get_if<QString>(&rows.at(0, 0));
        return text ? *text : QString();
    });
    awaitFuture(f);
    return f.result().isOk() ? f.result().value() : QString();
}

// The statements are joined with ';' and split again, so none of them may contain one. Call this
// before dropIndexes: once the indexes are dropped, their text is gone from sqlite_master and
// cannot be read back for createIndexes.
QStringList performanceIndexes(AppDatabase& db) {
    return scalarText(db, QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master "
                                         "WHERE type = 'index' AND name LIKE 'idx_perf_%'"))
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The name is taken as the third word: "CREATE INDEX idx_perf_a ON t(x)" gives idx_perf_a. An
// index declared as CREATE UNIQUE INDEX would shift the words and give "INDEX" instead.
void dropIndexes(Raw& raw, const QStringList& indexSql) {
    for (const QString& sql : indexSql)
        raw.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(sql.section(QLatin1Char(' '), 2, 2)));
}

// Runs the texts as performanceIndexes gave them, so the indexes come back with their former names
// and columns. They must have been dropped before, since creating one that exists fails.
void createIndexes(Raw& raw, const QStringList& indexSql) {
    for (const QString& sql : indexSql) raw.exec(sql);
}

}  // namespace dv::bench
