#include "features/reports/data/reports_repository.h"

#include "core/db/app_database.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/reports/data/report_progress.h"
#include "features/reports/data/report_queries.h"
#include "features/reports/data/report_rows.h"
#include "l10n/bi_text.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace dv {
namespace {

QString money(std::int64_t minor) { return formatMoneyPlain(Money(minor)); }
// An amount cell that stays empty for 0 (and for a missing value).
QString moneyOrEmpty(std::int64_t minor) { return minor == 0 ? QString() : money(minor); }

std::int64_t intAt(const SqlRow& row, int c) {
    const auto* v = std::get_if<std::int64_t>(&row.at(c));
    return v ? *v : 0;
}
QString textAt(const SqlRow& row, int c) {
    const auto* v = std::get_if<QString>(&row.at(c));
    return v ? *v : QString();
}
std::int64_t intAt(const SqlRows& rows, std::size_t r, int c) { return intAt(rows.row(r), c); }
QString textAt(const SqlRows& rows, std::size_t r, int c) { return textAt(rows.row(r), c); }

QString countText(std::int64_t n) { return QString::number(n); }
// The local calendar day of an instant: the instant moved by the zone's
// offset, counted in whole days. The offset holds between the zone's
// transitions, so only an instant past the span found last asks the zone
// (once in a zone without daylight saving). The system zone is read once:
// local time through the C library reads the zone file again on every
// conversion.
class LocalDays {
public:
    QDate operator()(std::int64_t msecs) {
        if (msecs < from_ || msecs >= until_) learnOffsetAt(msecs);
        constexpr std::int64_t kMsPerDay = 86'400'000, kJulianDayOfEpoch = 2'440'588;
        const std::int64_t local = msecs + offsetMs_;
        const std::int64_t days = local / kMsPerDay - (local % kMsPerDay < 0 ? 1 : 0);  // floored
        return QDate::fromJulianDay(kJulianDayOfEpoch + days);
    }

private:
    void learnOffsetAt(std::int64_t msecs) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        offsetMs_ = std::int64_t(zone_.offsetFromUtc(at)) * 1000;
        from_ = std::numeric_limits<std::int64_t>::min();
        until_ = std::numeric_limits<std::int64_t>::max();
        if (zone_.hasTransitions()) {
            const QDateTime next = zone_.nextTransition(at).atUtc;
            if (next.isValid()) until_ = next.toMSecsSinceEpoch();
            const QDateTime last = zone_.previousTransition(at.addMSecs(1)).atUtc;  // at or before the instant
            if (last.isValid()) from_ = last.toMSecsSinceEpoch();
        }
        if (msecs < from_ || msecs >= until_) from_ = until_ = msecs;  // the zone disagrees: ask each time
    }

    const QTimeZone zone_ = QTimeZone::systemTimeZone();
    std::int64_t offsetMs_ = 0;
    std::int64_t from_ = 0, until_ = 0;  // the span the offset holds for, `until_` left out
};

// A day's short date cell. Before year 1 the ISO text does not read back,
// and the cell shows that text as any unreadable stored date is shown.
QString dayCell(std::int64_t julianDay) {
    const QDate day = QDate::fromJulianDay(julianDay);
    return day.year() >= 1 ? formatShortDate(day) : shortDateCell(formatIsoDate(day));
}

QStringList blanks(int n) { return QStringList(n, QString()); }

// Tells a run's progress every few hundred rows and hands over the rows made
// since the last tell (copies share their cells: no text is copied). The
// reports listed by date also tell how far through the period their rows have
// come: the day of the row told, from its first column (ISO text, or epoch
// milliseconds for the maintenance report, which lists the newest first).
class RowProgress {
public:
    RowProgress(ReportProgress* shared, ReportKind kind, QDate from, QDate to) : shared_(shared), kind_(kind) {
        const bool byDay = kind == ReportKind::Income || kind == ReportKind::Expenses || kind == ReportKind::Maintenance;
        if (byDay && from <= to) {
            from_ = from.toJulianDay();
            days_ = to.toJulianDay() - from_ + 1;
        }
    }
    void rowMade(const ReportRows& row, const ReportTable& made) {
        constexpr std::size_t kRowsBetweenTells = 256;
        if (!shared_ || made.size() % kRowsBetweenTells != 0) return;
        // A run whose statement gives its rows faster than the engine asks
        // stops here, before it tells a row.
        if (shared_->cancelled()) throw DbException(QStringLiteral("report cancelled"));
        shared_->hand(made.rows(handed_, made.size()));
        handed_ = made.size();
        int perMille = -1;
        if (days_ > 0) {
            const bool epoch = kind_ == ReportKind::Maintenance;
            const QDate day = epoch ? (row.isInteger(0) ? localDays_(row.integer(0)) : QDate())
                                    : (row.bytes(0).isEmpty() ? QDate() : parseIsoDate(QString::fromUtf8(row.bytes(0))));
            if (day.isValid()) {
                const qint64 passed = epoch ? from_ + days_ - 1 - day.toJulianDay() : day.toJulianDay() - from_;
                perMille = int(std::clamp<qint64>(passed * 1000 / days_, 0, 1000));
            }
        }
        shared_->tell(int(made.size()), perMille);
    }

private:
    ReportProgress* shared_;
    ReportKind kind_;
    std::size_t handed_ = 0;
    qint64 from_ = 0;
    qint64 days_ = 0;  // 0: the rows' order does not tell
    LocalDays localDays_;
};

// While it lives, a statement on the connection ends with SQLITE_INTERRUPT
// (a DbException) once the run is cancelled.
class InterruptWhenCancelled {
public:
    InterruptWhenCancelled(sqlite3* db, const ReportProgress* progress) : db_(db) {
        constexpr int kStepsBetweenAsks = 4000;
        sqlite3_progress_handler(db_, kStepsBetweenAsks, &ask, const_cast<ReportProgress*>(progress));
    }
    ~InterruptWhenCancelled() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    InterruptWhenCancelled(const InterruptWhenCancelled&) = delete;
    InterruptWhenCancelled& operator=(const InterruptWhenCancelled&) = delete;

private:
    static int ask(void* progress) { return static_cast<const ReportProgress*>(progress)->cancelled() ? 1 : 0; }
    sqlite3* db_;
};

// Turns each row of the report's statement into its cells as it is stepped:
// a long report is never held twice, once as cells and once as texts. Cells
// given as an optional leave out the rows given none.
template <class Cells>
void eachRow(DbSession& s, ReportKind kind, const std::vector<SqlValue>& binds, ReportData& out, RowProgress* progress,
             Cells cells) {
    ReportRows rows(s.connection(), report_queries::main(kind), binds, out.rows);
    bool roomMade = false;
    auto add = [&](const auto& row) {
        if (!std::exchange(roomMade, true)) out.rows.reserve(rows.rowsLastRun(), int(row.size()));
        out.rows.append(row);
        if (progress) progress->rowMade(rows, out.rows);
    };
    while (rows.next()) {
        const auto made = cells(rows);
        if constexpr (requires { made.has_value(); }) {
            if (made) add(*made);
        } else {
            add(made);
        }
    }
}

ReportData income(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    const std::vector<report_queries::ColumnById> byId = report_queries::byId(ReportKind::Income);
    ReportData out;
    TextsById names(s.connection(), byId[0].sql, out.rows), numbers(s.connection(), byId[1].sql, out.rows);
    CellsByText dates(out.rows, shortDateCell), methods(out.rows);
    CellsByNumber amounts(out.rows, money);
    std::int64_t total = 0;
    eachRow(s, ReportKind::Income, binds, out, progress, [&](ReportRows& row) -> std::optional<std::array<ReportTable::Place, 6>> {
        const std::optional<ReportTable::Place> name = names(row.bytes(byId[0].column));
        const std::optional<ReportTable::Place> number = name ? numbers(row.bytes(byId[1].column)) : std::nullopt;
        if (!number) return std::nullopt;
        const std::int64_t amount = row.integer(5);
        total += amount;
        return rowOf(dates(row, 0), row.text(1), *name, *number, methods(row, 4), amounts(amount));
    });
    out.totals = blanks(5) << money(total);
    return out;
}

// `english`: the category's English name (its Arabic one when it has none).
ReportData expenses(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress, bool english) {
    ReportData out;
    CellsByText dates(out.rows, shortDateCell), categories(out.rows);
    const int category = english ? 6 : 1;
    CellsByNumber texts(out.rows, money), vatTexts(out.rows, moneyOrEmpty);
    std::int64_t amounts = 0, vat = 0;
    eachRow(s, ReportKind::Expenses, binds, out, progress, [&](ReportRows& row) {
        const std::int64_t amount = row.integer(4), itsVat = row.integer(5);
        amounts += amount;
        vat += itsVat;
        return rowOf(dates(row, 0), categories(row, category), row.text(2), row.text(3), texts(amount), vatTexts(itsVat));
    });
    out.totals = blanks(4) << money(amounts) << money(vat);
    return out;
}

ReportData vat(const SqlRows& allocations, const SqlRows& input) {
    std::int64_t output = 0;
    for (std::size_t r = 0; r < allocations.size(); ++r)  // one row per distinct share, with its count
        output += vatShareOf(intAt(allocations, r, 0), intAt(allocations, r, 1), intAt(allocations, r, 2)) *
                  intAt(allocations, r, 3);
    const std::int64_t in = input.empty() ? 0 : intAt(input, 0, 0);
    ReportData out;
    out.rows = {{QStringLiteral("output"), money(output)}, {QStringLiteral("input"), money(in)}};
    out.totals = QStringList{QStringLiteral("net"), money(output - in)};
    return out;
}

ReportData cashFlow(const SqlRows& in, const SqlRows& outRows) {
    std::map<QString, std::pair<std::int64_t, std::int64_t>> months;  // sorted as texts
    // Every month of the period comes back; one without rows has a null sum
    // and is listed only when the other side has some.
    auto has = [](const SqlRows& rows, std::size_t r) { return std::holds_alternative<std::int64_t>(rows.at(r, 1)); };
    for (std::size_t r = 0; r < in.size(); ++r)
        if (has(in, r)) months[textAt(in, r, 0)].first += intAt(in, r, 1);
    for (std::size_t r = 0; r < outRows.size(); ++r)
        if (has(outRows, r)) months[textAt(outRows, r, 0)].second += intAt(outRows, r, 1);
    ReportData out;
    std::int64_t totalIn = 0, totalOut = 0;
    for (const auto& [month, sums] : months) {
        totalIn += sums.first;
        totalOut += sums.second;
        out.rows.append(QStringList{month, money(sums.first), money(sums.second), money(sums.first - sums.second)});
    }
    out.totals = QStringList{QString(), money(totalIn), money(totalOut), money(totalIn - totalOut)};
    return out;
}

ReportData overdue(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    ReportData out;
    CellsByText dates(out.rows, shortDateCell);
    CellsByNumber texts(out.rows, money), days(out.rows, countText);
    std::int64_t remaining = 0;
    eachRow(s, ReportKind::Overdue, binds, out, progress, [&](ReportRows& row) {
        const std::int64_t amount = row.integer(3), paid = row.integer(4), late = row.integer(5);
        remaining += amount - paid;
        return rowOf(dates(row, 0), row.text(1), row.text(2), texts(amount), texts(paid), texts(amount - paid),
                     late < 1 ? ReportTable::kEmptyText : days(late));
    });
    out.totals = blanks(5) << money(remaining) << QString();
    return out;
}

ReportData contracts(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    ReportData out;
    CellsByText starts(out.rows, shortDateCell), ends(out.rows, shortDateCell), statuses(out.rows);
    CellsByNumber rents(out.rows, money);
    eachRow(s, ReportKind::Contracts, binds, out, progress, [&](ReportRows& row) {
        return rowOf(row.text(0), row.text(1), starts(row, 2), ends(row, 3), rents(row.integer(4)), statuses(row, 5));
    });
    return out;
}

ReportData tenants(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    ReportData out;
    CellsByNumber counts(out.rows, countText), dues(out.rows, money);
    eachRow(s, ReportKind::Tenants, binds, out, progress, [&](ReportRows& row) {
        return rowOf(row.text(0), row.text(1), row.text(2), counts(row.integer(3)), dues(row.integer(4)));
    });
    return out;
}

ReportData vacancy(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    ReportData out;
    CellsByText properties(out.rows), states(out.rows);
    eachRow(s, ReportKind::Vacancy, binds, out, progress, [&](ReportRows& row) {
        return rowOf(properties(row, 0), row.text(1), row.text(2), states(row, 3));
    });
    return out;
}

ReportData maintenance(DbSession& s, const std::vector<SqlValue>& binds, RowProgress* progress) {
    LocalDays days;
    ReportData out;
    CellsByNumber dates(out.rows, dayCell), costTexts(out.rows, moneyOrEmpty);
    CellsByText properties(out.rows), statuses(out.rows);
    std::int64_t costs = 0;
    eachRow(s, ReportKind::Maintenance, binds, out, progress, [&](ReportRows& row) {
        const std::int64_t cost = row.integer(4);
        costs += cost;
        return rowOf(dates(days(row.integer(0)).toJulianDay()), row.text(1), properties(row, 2), statuses(row, 3),
                     costTexts(cost));
    });
    out.totals = blanks(4) << money(costs);
    return out;
}

// The four values every statement binds (see report_queries.h).
std::vector<SqlValue> bindsFor(ReportKind kind, QDate from, QDate to, const ReportFilters& filters) {
    std::vector<SqlValue> binds;
    if (kind == ReportKind::Maintenance) {
        // The local calendar days, not UTC ones: a ticket opened at 00:30 in
        // Riyadh belongs to that day.
        binds = {sqlInt(from.startOfDay().toMSecsSinceEpoch()), sqlInt(to.addDays(1).startOfDay().toMSecsSinceEpoch())};
    } else {
        binds = {sqlText(formatIsoDate(from)), sqlText(formatIsoDate(to))};
    }
    binds.push_back(sqlOptional(filters.propertyId));
    binds.push_back(sqlOptional(filters.ownerId));
    return binds;
}

}  // namespace

QFuture<Result<ReportData>> ReportsRepository::fetch(ReportKind kind, QDate from, QDate to, const ReportFilters& filters,
                                                     std::shared_ptr<ReportProgress> progress) const {
    const std::vector<SqlValue> binds = bindsFor(kind, from, to, filters);
    // Stored labels follow the language the report is asked in.
    const bool english = !CurrentLanguage::isArabic();
    return db_.run<ReportData>([kind, from, to, binds, progress, english](DbSession& s) -> Result<ReportData> {
        RowProgress rows(progress.get(), kind, from, to);
        RowProgress* p = progress ? &rows : nullptr;
        auto report = [&]() -> ReportData {
            switch (kind) {
            case ReportKind::Income: return income(s, binds, p);
            case ReportKind::Expenses: return expenses(s, binds, p, english);
            case ReportKind::Vat:
            case ReportKind::CashFlow: {
                const SqlRows first = s.select(report_queries::main(kind), binds);
                const SqlRows second = s.select(report_queries::second(kind), binds);
                return kind == ReportKind::Vat ? vat(first, second) : cashFlow(first, second);
            }
            case ReportKind::Overdue: return overdue(s, binds, p);
            case ReportKind::Contracts: return contracts(s, binds, p);
            case ReportKind::Tenants: return tenants(s, binds, p);
            case ReportKind::Vacancy: return vacancy(s, binds, p);
            case ReportKind::Maintenance: return maintenance(s, binds, p);
            }
            return ReportData{};
        };
        if (!progress) return report();
        // A cancelled run stops inside its statement: the engine asks every few
        // thousand steps, also while it sorts before a first row.
        InterruptWhenCancelled interrupt(s.connection().handle(), progress.get());
        try {
            return report();
        } catch (const DbException&) {
            if (!progress->cancelled()) throw;
        }
        return UnexpectedFailure{};  // cancelled: the caller asked for no result
    });
}

QFuture<Result<ReportData>> ReportsRepository::fetch(const QString& kind, QDate from, QDate to,
                                                     const ReportFilters& filters) const {
    const std::optional<ReportKind> known = reportKindFromKey(kind);
    if (!known)
        return QtFuture::makeReadyFuture(
            Result<ReportData>(ValidationFailure::of(QStringLiteral("kind"), QStringLiteral("unknown report ") + kind)));
    return fetch(*known, from, to, filters);
}

}  // namespace dv
