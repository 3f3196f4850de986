// Payments on a large office (see dalvor-gen-office): recording and voiding,
// the worklist's and receipts' windows and counts over every order and filter,
// the summary, the refresh after a payment up to both tables painted, and a
// 60-installment contract's statement and its PDF; each beside the same
// statements run raw through the SQLCipher C API on the same file.
//   payments_bench --db office.db [--key TEXT] [--today 2026-03-01] [--runs 7] [--plan] [--only TEXT]
// --only measures only the list figures whose name holds TEXT.
// The file is copied first, so runs start from the same data. The bench adds
// one contract of 60 monthly installments (half of them paid, one receipt
// each) to the copy; the payments measured are made on it.
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/contract_tenants_table.h"
#include "core/db/tables/contracts_table.h"
#include "core/db/tables/installments_table.h"
#include "core/domain/entity_id.h"
#include "core/export/export_files.h"
#include "core/formatting/calendar_date.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/payments/data/payment_insights_repository.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/data/statement_pdf.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "l10n/app_localizations.h"
#include "ui/table/live_table_model.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

// One month's rent in minor units. Each installment is made for exactly this amount and each
// payment below records exactly this amount, so a payment can fill one whole installment and leave
// no remainder.
constexpr std::int64_t kRent = 300000;
// Half of these are paid before the measuring starts. An even number makes the division by two
// exact: 60 gives 30 paid and 30 still open.
constexpr int kInstallments = 60;
// Targets only decide the word printed at the end; missing one does not change the exit code. The
// comparison is strict, so a figure of exactly 20.0 ms counts as missed.
constexpr double kRecordTargetMs = 20.0;
constexpr double kPaintTargetMs = 300.0;

template <typename T>
T awaited(const QFuture<Result<T>>& f, const char* what) {
    // Waits first, because result() on an unfinished QFuture would block the thread. A failed
    // Result ends the whole process with code 1, since the figures after it would rest on data
    // that was not written or read.
    awaitFuture(f);
    const Result<T> r = f.result();
    if (!r.isOk()) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
    return r.value();
}

// The contract the payments are made on: a tenant of the office, 60 monthly
// installments from 30 months back. Gives its id.
QString makeLongContract(AppDatabase& db, QDate today) {
    // The job gets a pointer to the tables and a copy of the day, because it may run after this
    // line has been left. The database has to outlive it, which holds as the function waits for
    // the job before returning.
    const AppDatabaseTables* t = &db.tables();
    auto f = db.run<QString>([t, today](DbSession& s) -> Result<QString> {
        // The contract, its tenant link and all installments are written in one transaction, so no
        // reader sees a contract with only some of its months.
        return s.transaction([&]() -> Result<QString> {
            const std::int64_t now = s.clock().nowMs();
            const SqlRows tenant = s.select(QStringLiteral("SELECT id FROM tenants WHERE deleted_at IS NULL ORDER BY id LIMIT 1"));
            // The tenant with the lowest id is taken, so the same file gives the same tenant. The
            // office needs at least one tenant that is not deleted.
            const QString tenantId = std::get<QString>(tenant.at(0, 0));
            // Goes back 30 months and then to the first of that month: for 2026-03-17 it gives
            // 2023-09-01. Starting on day 1 keeps every later addMonths on day 1, where a 31st
            // would be cut short in shorter months.
            const QDate from(today.addMonths(-kInstallments / 2).year(), today.addMonths(-kInstallments / 2).month(), 1);
            const QString id = newEntityId();
            // The last day is the one before the next term would begin: from 2023-09-01, sixty
            // months on is 2028-09-01, less a day is 2028-08-31. The total is 300000 * 60 =
            // 18000000. The contract number must stay equal to contractNo in main, which searches
            // for it.
            s.insert(t->contracts(), ContractsCompanion::insert(id, now, now, QStringLiteral("C-BENCH-0060"), formatIsoDate(from),
                                                                formatIsoDate(from.addMonths(kInstallments).addDays(-1)),
                                                                kRent * kInstallments, {.activatedAt = now}));
            s.insert(t->contractTenants(), ContractTenantsCompanion::insert(newEntityId(), now, now, id, tenantId));
            // Sequence numbers start at 1 while m starts at 0. Each month falls due on its first
            // day: with a start of 2023-09-01, m = 0 covers 2023-09-01 to 2023-09-30, and m = 30
            // is due on 2026-03-01.
            for (int m = 0; m < kInstallments; ++m) {
                const QDate period = from.addMonths(m);
                s.insert(t->installments(),
                         InstallmentsCompanion::insert(newEntityId(), now, now, id, m + 1, formatIsoDate(period),
                                                       formatIsoDate(period.addMonths(1).addDays(-1)), formatIsoDate(period), kRent));
            }
            return id;
        });
    });
    return awaited(f, "making the 60-installment contract");
}

// recordPayment's statements, raw: one month's rent on the oldest open
// installment (the layer's allocation for these amounts). Gives the payment id.
QString rawRecord(Raw& raw, const QString& contractId, const QString& paidOn, int n) {
    // Takes the write lock at once. A plain BEGIN would ask for it only at the first write, after
    // the reads, and could be refused there if another connection held it.
    raw.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // The row is not used here. The statement is run for its cost, as one of those recordPayment
    // runs.
    raw.query(QStringLiteral("SELECT * FROM contracts WHERE id = ?1"), {contractId});
    raw.query(QStringLiteral("SELECT t.id, t.salutation, t.full_name_ar FROM contract_tenants ct JOIN tenants t ON t.id = ct.tenant_id "
                             "WHERE ct.contract_id = ?1 AND ct.role = 'primary' AND ct.deleted_at IS NULL"),
              {contractId});
    const QString tenantId = raw.firstRow().value(0);
    raw.query(QStringLiteral("SELECT * FROM installments WHERE contract_id = ?1 AND deleted_at IS NULL AND cancelled_at IS NULL "
                             "ORDER BY due_date ASC, seq_no ASC"),
              {contractId});
    raw.query(QStringLiteral("SELECT id FROM installments WHERE contract_id = ?1 AND deleted_at IS NULL AND cancelled_at IS NULL "
                             "AND paid_amount_minor < base_amount_minor + vat_amount_minor ORDER BY due_date ASC, seq_no ASC LIMIT 1"),
              {contractId});
    const QString installmentId = raw.firstRow().value(0);
    const QString seq = QStringLiteral("receipt-raw");
    // Makes the sequence on the first call and leaves it alone on later ones, so its counter goes
    // on. A key and prefix of its own keep these receipt numbers from using up the layer's.
    raw.query(QStringLiteral("INSERT OR IGNORE INTO number_sequences (seq_key, prefix, padding) VALUES (?1, 'RAW-', 6)"), {seq});
    raw.query(QStringLiteral("SELECT prefix, next_value, padding FROM number_sequences WHERE seq_key = ?1"), {seq});
    const QString receiptNo = QStringLiteral("RAW-%1").arg(raw.firstRow().value(1));
    raw.query(QStringLiteral("UPDATE number_sequences SET next_value = next_value + 1 WHERE seq_key = ?1"), {seq});
    // The id comes from n alone, so each call needs an n not used before. The caller relies on
    // this form too, as it rebuilds the ids from its counter when it voids the payments.
    const QString paymentId = QStringLiteral("raw-payment-%1").arg(n);
    const QString rent = QString::number(kRent);
    // Values are bound as text, hence the casts for the amounts. The time stamps are the constant
    // 1, as nothing in the bench reads them for these rows.
    raw.query(QStringLiteral("INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, paid_on, "
                             "amount_minor, method) VALUES (?1, 1, 1, ?2, ?3, ?4, ?5, CAST(?6 AS INTEGER), 'cash')"),
              {paymentId, receiptNo, contractId, tenantId, paidOn, rent});
    raw.query(QStringLiteral("INSERT INTO payment_allocations (id, created_at, updated_at, payment_id, installment_id, amount_minor) "
                             "VALUES (?1, 1, 1, ?2, ?3, CAST(?4 AS INTEGER))"),
              {paymentId + QStringLiteral("-a"), paymentId, installmentId, rent});
    raw.query(QStringLiteral("UPDATE installments SET updated_at = 1, paid_amount_minor = paid_amount_minor + CAST(?2 AS INTEGER) "
                             "WHERE id = ?1"),
              {installmentId, rent});
    raw.query(QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at, changes, summary_key) "
                             "VALUES ('payments', ?1, 'I', 1, ?2, 'payment_recorded')"),
              {paymentId, QStringLiteral("{\"receiptNo\":\"%1\",\"allocated\":%2,\"credit\":0}").arg(receiptNo, rent)});
    // The commit is part of the measured time, as it is for the layer, whose Result is waited for.
    raw.exec(QStringLiteral("COMMIT"));
    return paymentId;
}

// voidPayment's statements, raw, for a payment of one allocation.
void rawVoid(Raw& raw, const QString& paymentId) {
    raw.exec(QStringLiteral("BEGIN IMMEDIATE"));
    raw.query(QStringLiteral("SELECT * FROM payments WHERE id = ?1"), {paymentId});
    raw.query(QStringLiteral("SELECT id, installment_id, amount_minor FROM payment_allocations WHERE payment_id = ?1 "
                             "AND deleted_at IS NULL"),
              {paymentId});
    const QStringList a = raw.firstRow();
    raw.query(QStringLiteral("SELECT * FROM installments WHERE id = ?1"), {a.value(1)});
    raw.query(QStringLiteral("UPDATE installments SET updated_at = 2, paid_amount_minor = paid_amount_minor - CAST(?2 AS INTEGER) "
                             "WHERE id = ?1"),
              {a.value(1), a.value(2)});
    // Nothing is deleted from the tables: the allocation is marked with deleted_at, which the
    // lookup above filters on, so it is not found a second time.
    raw.query(QStringLiteral("UPDATE payment_allocations SET updated_at = 2, deleted_at = 2 WHERE id = ?1"), {a.value(0)});
    // The payment row stays too and is marked by voided_at. Queries for payments in force, such as
    // the raw statement query in main, leave such rows out.
    raw.query(QStringLiteral("UPDATE payments SET updated_at = 2, voided_at = 2, void_reason = 'bench' WHERE id = ?1"), {paymentId});
    raw.query(QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at, changes, summary_key) "
                             "VALUES ('payments', ?1, 'V', 2, '{\"reversed\":1}', 'payment_voided')"),
              {paymentId});
    raw.exec(QStringLiteral("COMMIT"));
}

}  // namespace

int main(int argc, char** argv) {
    // The statement PDF lays out text and the tables paint: a widgets
    // application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OfficeBench bench(app, "payments_bench");
    if (!bench.ok()) return 2;
    const QDate today = bench.today();
    const QString todayIso = bench.todayIso();

    // The fixed clock keeps the layer's day equal to the day used in the raw values, however long
    // the bench runs.
    auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    const PaymentsRepository payments(db);
    const PaymentInsightsRepository insights(db, *clock);
    // The opening, and with it the performance indexes, comes with the first
    // job: before the raw connection opens, so that its plans see them.
    scalarText(db, QStringLiteral("SELECT 1"));
    Raw raw(bench.path(), bench.key());
    if (bench.runGivenSql(raw)) return 0;

    // The first of the month, today and the day 30 days ahead, in the order the summary binds
    // them. For 2026-03-10 these are 2026-03-01, 2026-03-10 and 2026-04-09.
    const std::vector<QString> summaryBinds = {formatIsoDate(QDate(today.year(), today.month(), 1)), todayIso,
                                               formatIsoDate(today.addDays(30))};
    // The lists as the page first opens them, a window of 100 rows; then each
    // other order, filter, search and property as a user narrows them.
    const PaymentsListState opened;
    // Passed to the layer's calls and to the SQL builders alike, so both sides read windows of the
    // same size.
    constexpr int kWindow = 100;
    // Copies the opened state and lets the caller change it, so each choice differs from the first
    // window only in what its own lambda sets.
    const auto with = [&opened](auto change) {
        PaymentsListState s = opened;
        change(s);
        return s;
    };
    const QString searchText = QStringLiteral("C-2025-1222");
    const PaymentsListState search = with([&](PaymentsListState& s) { s.query = searchText; });
    const PaymentsListState paid = with([](PaymentsListState& s) { s.installmentFilter = InstallmentFilter::paid; });
    // Read from the file, so that the property filter names a property the office really has.
    const QString propertyName = scalarText(db, QStringLiteral("SELECT name FROM properties WHERE deleted_at IS NULL ORDER BY rowid LIMIT 1"));
    struct Choice {
        QString name;
        PaymentsListState state;
    };
    // A list ordered by `column` (the worklist's or the receipts'), ascending or not.
    const auto sorted = [&with](auto column, bool ascending) {
        // The state holds the worklist's order and the receipts' order in separate fields, and the
        // type of the column tells which pair to set. The test must be made at compile time: a
        // column of one enum cannot be assigned to the other's field, so the untaken branch would
        // not compile.
        return with([=](PaymentsListState& s) {
            if constexpr (std::is_same_v<decltype(column), WorklistSortColumn>) {
                s.worklistSort = column;
                s.ascending = ascending;
            } else {
                s.receiptsSort = column;
                s.receiptsAscending = ascending;
            }
        });
    };
    // The worklist's: its four orders both ways, each filter, a search, a property.
    const std::vector<Choice> worklistChoices = {
        {QStringLiteral("first window"), opened},
        {QStringLiteral("due date descending"), sorted(WorklistSortColumn::dueDate, false)},
        {QStringLiteral("by tenant"), sorted(WorklistSortColumn::tenant, true)},
        {QStringLiteral("by tenant descending"), sorted(WorklistSortColumn::tenant, false)},
        {QStringLiteral("by remaining"), sorted(WorklistSortColumn::remaining, true)},
        {QStringLiteral("by remaining descending"), sorted(WorklistSortColumn::remaining, false)},
        {QStringLiteral("by days late"), sorted(WorklistSortColumn::daysLate, true)},
        {QStringLiteral("overdue"), with([](PaymentsListState& s) { s.installmentFilter = InstallmentFilter::overdue; })},
        {QStringLiteral("due today"), with([](PaymentsListState& s) { s.installmentFilter = InstallmentFilter::dueToday; })},
        {QStringLiteral("partial"), with([](PaymentsListState& s) { s.installmentFilter = InstallmentFilter::partial; })},
        {QStringLiteral("upcoming"), with([](PaymentsListState& s) { s.installmentFilter = InstallmentFilter::upcoming; })},
        {QStringLiteral("paid"), paid},
        {QStringLiteral("a search"), search},
        {QStringLiteral("a name search"), with([](PaymentsListState& s) { s.query = QStringLiteral("محمد"); })},
        {QStringLiteral("a property"), with([&](PaymentsListState& s) { s.property = propertyName; })},
    };
    // The receipts': their four orders both ways, a method, a search.
    const std::vector<Choice> receiptsChoices = {
        {QStringLiteral("first window"), opened},
        {QStringLiteral("paid on ascending"), sorted(ReceiptsSortColumn::paidOn, true)},
        {QStringLiteral("by receipt number"), sorted(ReceiptsSortColumn::receiptNo, true)},
        {QStringLiteral("by receipt number descending"), sorted(ReceiptsSortColumn::receiptNo, false)},
        {QStringLiteral("by amount"), sorted(ReceiptsSortColumn::amount, false)},
        {QStringLiteral("by amount ascending"), sorted(ReceiptsSortColumn::amount, true)},
        {QStringLiteral("by tenant"), sorted(ReceiptsSortColumn::tenant, true)},
        {QStringLiteral("by tenant descending"), sorted(ReceiptsSortColumn::tenant, false)},
        {QStringLiteral("bank transfers"), with([](PaymentsListState& s) { s.method = QStringLiteral("bank_transfer"); })},
        {QStringLiteral("a search"), search},
        {QStringLiteral("a name search"), with([](PaymentsListState& s) { s.query = QStringLiteral("محمد"); })},
    };
    // The counts of the choices that count differently (the orders count as their list).
    const std::vector<Choice> worklistCountChoices = {worklistChoices[0], worklistChoices[7], worklistChoices[11],
                                                      worklistChoices[12], worklistChoices[13], worklistChoices[14]};
    // The numbers are positions in the lists above: here 8 is the bank transfers, 9 the search and
    // 10 the name search; for the worklist 7 is overdue, 11 paid, 12 and 13 the searches and 14
    // the property. A choice added in the middle shifts them, and these lines must follow.
    const std::vector<Choice> receiptsCountChoices = {receiptsChoices[0], receiptsChoices[8], receiptsChoices[9], receiptsChoices[10]};

    // Every statement, named, with its values as the raw side binds them.
    struct Statement {
        QString name;
        QString sql;
        std::vector<QString> binds;
    };
    std::vector<Statement> statements;
    for (const Choice& c : worklistChoices) {
        const ListStatement q = PaymentInsightsRepository::worklistSql(c.state, today, kWindow);
        statements.push_back({QStringLiteral("worklist window, ") + c.name, q.sql, textsOf(q.binds)});
    }
    for (const Choice& c : worklistCountChoices) {
        const std::vector<ListStatement> parts = PaymentInsightsRepository::worklistCountsSql(c.state, today);
        // The worklist's counts can be several statements. Each gets its own entry, numbered from
        // 1, so that each can have its own plan and split.
        for (std::size_t i = 0; i < parts.size(); ++i)
            statements.push_back({QStringLiteral("worklist counts, %1, part %2").arg(c.name).arg(i + 1), parts[i].sql, textsOf(parts[i].binds)});
    }
    for (const Choice& c : receiptsChoices) {
        const ListStatement q = PaymentInsightsRepository::receiptsSql(c.state, kWindow);
        statements.push_back({QStringLiteral("receipts window, ") + c.name, q.sql, textsOf(q.binds)});
    }
    for (const Choice& c : receiptsCountChoices) {
        // Takes the first statement only, for the plan and the split. The measured raw run further
        // down uses the whole list the builder gives.
        const ListStatement q = PaymentInsightsRepository::receiptsCountsSql(c.state).at(0);
        statements.push_back({QStringLiteral("receipts counts, ") + c.name, q.sql, textsOf(q.binds)});
    }
    // Plans are printed and the program ends before the long contract is made, so they are those
    // of the office as it came.
    if (bench.planOnly()) {
        for (const Statement& q : statements) {
            std::printf("%s:\n%s\n", qPrintable(q.name), qPrintable(q.sql));
            raw.plan(q.sql, q.binds);
        }
        std::printf("property names:\n");
        raw.plan(PaymentInsightsRepository::propertyNamesSql());
        std::printf("summary:\n");
        raw.plan(PaymentInsightsRepository::summarySql(), summaryBinds);
        return 0;
    }

    // The long contract, half paid through the repository.
    const QString contractId = makeLongContract(db, today);
    // Payments are dated a month apart up to last month: for 2026-03-01, m = 0 pays on 2023-09-01
    // and m = 29 on 2026-02-01. Each is awaited before the next is sent, so they are recorded in
    // date order, one receipt for each month.
    for (int m = 0; m < kInstallments / 2; ++m)
        awaited(payments.recordPayment(Money(kRent), contractId, QStringLiteral("cash"), today.addMonths(m - kInstallments / 2), {}),
                "recording the first payments");
    const QString contractNo = QStringLiteral("C-BENCH-0060");

    const auto values = [](const std::vector<QString>& binds) { return std::vector<SqlValue>(binds.begin(), binds.end()); };
    const QString& only = bench.only();
    const auto wanted = [&only](const QString& name) { return only.isEmpty() || name.contains(only); };
    // Two tests are needed because of how the names end. "receipts counts, first window" ends with
    // the words looked for, but "worklist counts, first window, part 1" does not, and only the
    // second test finds it. --only is not applied to these splits.
    for (const Statement& q : statements)  // where the time goes, the lists as the page opens them
        if (q.name.endsWith(QLatin1String("first window")) || q.name.contains(QLatin1String("counts, first window")))
            printJobSplit(db, qPrintable(q.name), q.sql, values(q.binds), bench.runs());
    printJobSplit(db, "summary", PaymentInsightsRepository::summarySql(), {summaryBinds[0], summaryBinds[1], summaryBinds[2]},
                  bench.runs());

    std::vector<Figure> figures;
    // Reads first: the raw writes below would empty the layer's page cache.
    const auto rawAll = [&raw](const std::vector<ListStatement>& parts) {
        // Gives back a closure that owns a copy of the statements, because callers pass
        // temporaries and the closure runs later. Its result is the sum of the rows of all parts,
        // so a count made of several statements is measured as one figure.
        return [&raw, parts] {
            std::size_t n = 0;
            for (const ListStatement& q : parts) n += raw.query(q.sql, textsOf(q.binds));
            return n;
        };
    };
    // A name that --only leaves out is not run on either side. The layer's closures below capture
    // the loop variable by reference, which works because each is measured before the loop moves
    // on.
    const auto measure = [&](const QString& name, const std::function<std::size_t()>& layer, const std::function<std::size_t()>& rawRun) {
        if (wanted(name)) figures.push_back(bench.measure(name, layer, rawRun));
    };
    for (const Choice& c : worklistChoices)
        measure(QStringLiteral("worklist window, ") + c.name,
                [&] { return firstData(insights.watchWorklist(c.state, today, kWindow)); },
                rawAll({PaymentInsightsRepository::worklistSql(c.state, today, kWindow)}));
    for (const Choice& c : worklistCountChoices)
        measure(QStringLiteral("worklist counts, ") + c.name, [&] { return firstData(insights.watchWorklistCounts(c.state, today)); },
                rawAll(PaymentInsightsRepository::worklistCountsSql(c.state, today)));
    for (const Choice& c : receiptsChoices)
        measure(QStringLiteral("receipts window, ") + c.name, [&] { return firstData(insights.watchReceipts(c.state, kWindow)); },
                rawAll({PaymentInsightsRepository::receiptsSql(c.state, kWindow)}));
    for (const Choice& c : receiptsCountChoices)
        measure(QStringLiteral("receipts counts, ") + c.name, [&] { return firstData(insights.watchReceiptsCounts(c.state)); },
                rawAll(PaymentInsightsRepository::receiptsCountsSql(c.state)));
    measure(QStringLiteral("worklist property names"), [&] { return firstData(insights.watchWorklistPropertyNames()); },
            [&] { return raw.query(PaymentInsightsRepository::propertyNamesSql()); });
    measure(QStringLiteral("summary"), [&] { return firstData(insights.watchSummary()); },
            [&] { return raw.query(PaymentInsightsRepository::summarySql(), summaryBinds); });
    // With --only the program stops after the list figures: the statement, the PDF and the writes
    // are not measured.
    if (!only.isEmpty()) {
        printFigures("payments lists (with performance indexes)", figures);
        return 0;
    }

    std::vector<StatementEntry> statement;
    figures.push_back(bench.measure(
        QStringLiteral("statementOf, 60 installments"),
        [&] {
            // Stores the entries outside the lambda, as the PDF measured next is made from them.
            // This figure must therefore come before the PDF's, or the PDF would be written from
            // an empty statement.
            statement = awaited(payments.statementOf(contractId), "statementOf");
            return statement.size();
        },
        [&] {
            // Reads the two tables a statement is built from and adds up their rows. At this point
            // the contract has 60 installments and 30 payments, so the sum is 90; the layer
            // reports its number of entries instead, and the two counts need not agree.
            return raw.query(QStringLiteral("SELECT * FROM installments WHERE contract_id = ?1 AND deleted_at IS NULL "
                                            "AND cancelled_at IS NULL ORDER BY seq_no ASC"),
                             {contractId}) +
                   raw.query(QStringLiteral("SELECT * FROM payments WHERE contract_id = ?1 AND deleted_at IS NULL "
                                            "AND voided_at IS NULL ORDER BY created_at ASC"),
                             {contractId});
        }));
    {
        // The folder and the files in it are removed when the block ends, so the runs leave no
        // PDFs behind.
        QTemporaryDir out;
        const FixedFolders folders(out.path());
        const AppLocalizationsAr ar;
        DocBrand brand;
        brand.nameAr = QStringLiteral("مكتب الدار للعقارات");
        brand.nameEn = QStringLiteral("Al Dar Real Estate");
        Figure pdf = bench.measure(
            QStringLiteral("statement PDF written, 60 installments"),
            [&] {
                generateStatementPdf({folders, *clock}, brand, contractNo, statement, ar, {}, QStringLiteral("السيد مستأجر"));
                return statement.size();
            },
            {});
        // There is no raw side for the PDF: the SQLite C API has nothing to set beside laying out
        // a document, so the figure is also marked as not being a list query.
        pdf.listQuery = false;
        figures.push_back(pdf);
    }

    // Writes: each side's runs in turn, on the long contract.
    std::deque<QString> layerPayments, rawPayments;
    // Counts every raw payment up to the end of main and is never set back. The refresh and paint
    // measurements go on counting from where the recording stopped, which keeps the payment ids
    // from repeating.
    int rawN = 0;
    Figure record = bench.measure(
        QStringLiteral("recordPayment, UI call to Result"),
        [&] {
            const ReceiptData r =
                awaited(payments.recordPayment(Money(kRent), contractId, QStringLiteral("cash"), today, {}), "recordPayment");
            // Only the receipt number is kept here. Looking up the payment's id is left until
            // after the measurement, so that it does not add to recordPayment's time.
            layerPayments.push_back(r.receiptNo);
            return r.lines.size();
        },
        [&] { return static_cast<std::size_t>(!rawRecord(raw, contractId, todayIso, ++rawN).isEmpty()); }, true);
    record.listQuery = false;
    figures.push_back(record);
    // The raw side only counted its payments, so their ids are rebuilt from the counter: after 7
    // calls they are raw-payment-1 to raw-payment-7.
    for (int i = 1; i <= rawN; ++i) rawPayments.push_back(QStringLiteral("raw-payment-%1").arg(i));
    // Replaces each receipt number by the payment's id, in place, because voidPayment takes an id.
    for (QString& receiptNo : layerPayments)
        receiptNo = scalarText(db, QStringLiteral("SELECT id FROM payments WHERE receipt_no = '%1'").arg(receiptNo));

    Figure voided = bench.measure(
        QStringLiteral("voidPayment, UI call to Result"),
        [&] {
            // Each run voids a payment of its own, the oldest left in the queue, since a payment
            // can be voided only once. The queue must hold at least as many payments as there are
            // runs; both measurements use the bench's own number of runs, so recording has filled
            // it.
            const QString id = layerPayments.front();
            layerPayments.pop_front();
            awaitFuture(payments.voidPayment(id, QStringLiteral("bench")));
            return std::size_t{1};
        },
        [&] {
            rawVoid(raw, rawPayments.front());
            rawPayments.pop_front();
            return std::size_t{1};
        },
        true);
    voided.listQuery = false;
    figures.push_back(voided);

    // From recordPayment to the worklist's first window showing the paid
    // installment, the long contract's oldest open one.
    {
        // The paid installments of the long contract: the one paid now comes in.
        PaymentsListState longContract = opened;
        longContract.query = contractNo;
        longContract.installmentFilter = InstallmentFilter::paid;
        const ListStatement refreshed = PaymentInsightsRepository::worklistSql(longContract, today, kWindow);
        auto q = insights.watchWorklist(longContract, today, kWindow);
        // The first load is waited for before measuring starts. Otherwise its change signal could
        // be taken for the one the payment causes.
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        figures.push_back(bench.measure(
            QStringLiteral("worklist refresh after recordPayment, searched contract"),
            [&] {
                // Looked up again in each run, because the payment of the run before has filled
                // the installment that was the oldest open one.
                const QString target = scalarText(
                    db, QStringLiteral("SELECT id FROM installments WHERE contract_id = '%1' AND deleted_at IS NULL "
                                       "AND paid_amount_minor < base_amount_minor ORDER BY due_date, seq_no LIMIT 1")
                            .arg(contractId));
                bool seen = false;
                // A change signal alone is not enough: the list may change without holding the new
                // row yet. Only the target installment, now paid with the full rent, sets seen.
                // Until it comes, the handler stays connected and looks at each later change.
                auto c = QObject::connect(q.get(), &LiveQueryBase::changed, [&] {
                    if (!q->value()) return;
                    for (const InstallmentRowData& r : *q->value())
                        if (r.id == target && r.paidAmountMinor == kRent) seen = true;
                });
                auto f = payments.recordPayment(Money(kRent), contractId, QStringLiteral("cash"), today, {});
                // The Result and the refreshed list can arrive in either order, so both are waited
                // for.
                waitUntil([&] { return seen && f.isFinished(); });
                // The handler refers to target and seen, locals of this run. Left connected, it
                // would write to them after they are gone when the next run changes the list.
                QObject::disconnect(c);
                return q->value()->size();
            },
            [&] {
                // The raw side has no live query to tell it of the change, so it records a payment
                // and then simply runs the window's statement again.
                rawRecord(raw, contractId, todayIso, ++rawN);
                return raw.query(refreshed.sql, textsOf(refreshed.binds));
            },
            true));
    }

    // From recordPayment to the page's first window having run again.
    {
        auto q = insights.watchWorklist(opened, today, kWindow);
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        figures.push_back(bench.measure(
            QStringLiteral("worklist window refresh after recordPayment"),
            [&] {
                // Any change counts here. The first window of the whole office need not show the
                // long contract, so there is no particular row to wait for.
                int changes = 0;
                auto c = QObject::connect(q.get(), &LiveQueryBase::changed, [&] { ++changes; });
                auto f = payments.recordPayment(Money(kRent), contractId, QStringLiteral("cash"), today, {});
                waitUntil([&] { return changes > 0 && f.isFinished(); });
                QObject::disconnect(c);
                return q->value()->size();
            },
            [&] {
                rawRecord(raw, contractId, todayIso, ++rawN);
                // The closure from rawAll is called at once, so the new window is read after the
                // payment has been committed.
                return rawAll({PaymentInsightsRepository::worklistSql(opened, today, kWindow)})();
            },
            true));
    }

    // From recordPayment's call to the page's two tables painted again, each
    // with its count: the worklist's and the receipts' first windows as the
    // page opens them, shown offscreen.
    Figure painted;
    {
        // The tables and the two counts are made once and stay alive for all runs, as on an open
        // page. What is measured is the refresh, not the building of the widgets.
        InstallmentsWorklistTable worklistTable(insights, today);
        ReceiptsTable receiptsTable(insights);
        auto worklistCounts = insights.watchWorklistCounts(opened, today);
        auto receiptsCounts = insights.watchReceiptsCounts(opened);
        bool worklistPainted = false, receiptsPainted = false, worklistCounted = false, receiptsCounted = false;
        const auto paintOn = [](QWidget& w, LiveTableModelBase* model, bool& done) {
            // A fixed size settles how many rows are in view, and so how much each grab has to
            // paint.
            w.resize(1200, 800);
            w.show();
            // The flag is set after grab returns, so it means painted and not merely loaded. The
            // widget is the connection's context, which ends the connection when the widget is
            // destroyed.
            QObject::connect(model, &LiveTableModelBase::refreshed, &w, [&w, &done] {
                w.grab();  // lays out and paints the rows in view, as the window would
                done = true;
            });
        };
        paintOn(worklistTable, worklistTable.model(), worklistPainted);
        paintOn(receiptsTable, receiptsTable.model(), receiptsPainted);
        QObject::connect(worklistCounts.get(), &LiveQueryBase::changed, [&] { worklistCounted = true; });
        QObject::connect(receiptsCounts.get(), &LiveQueryBase::changed, [&] { receiptsCounted = true; });
        // Lets the first paint and the first counts finish, so that their signals do not end the
        // first measured run too early.
        waitUntil([&] { return worklistPainted && receiptsPainted && worklistCounts->value() && receiptsCounts->value(); });
        painted = bench.measure(
            QStringLiteral("worklist and receipts painted after recordPayment"),
            [&] {
                // All four flags go down before the payment is sent. Left up from the last run,
                // they would satisfy the wait at once; lowered after the call, they could wipe out
                // a refresh that had already come.
                worklistPainted = receiptsPainted = worklistCounted = receiptsCounted = false;
                auto f = payments.recordPayment(Money(kRent), contractId, QStringLiteral("cash"), today, {});
                // The slowest of the five decides the time: two paints, two counts and the
                // payment's own Result.
                waitUntil([&] { return worklistPainted && receiptsPainted && worklistCounted && receiptsCounted && f.isFinished(); });
                return std::size_t(worklistTable.visibleRows() + receiptsTable.visibleRows());
            },
            [&] {
                // Records a payment and then runs both windows and both counts one after the
                // other. It paints nothing, so the gap between the sides includes the drawing as
                // well as the layer.
                rawRecord(raw, contractId, todayIso, ++rawN);
                return rawAll({PaymentInsightsRepository::worklistSql(opened, today, kWindow),
                               PaymentInsightsRepository::receiptsSql(opened, kWindow)})() +
                       rawAll(PaymentInsightsRepository::worklistCountsSql(opened, today))() +
                       rawAll(PaymentInsightsRepository::receiptsCountsSql(opened))();
            },
            true);
        // The list takes a copy; the variable itself lives outside the block because the target
        // line at the end reads its layer time.
        figures.push_back(painted);
    }

    printFigures("payments (with performance indexes)", figures);
    // Compares the layer's time with the target; the raw time has no part in it. At 12.5 ms
    // against a target of 20 it prints "met".
    std::printf("recordPayment target %.0f ms: %s (%.2f ms)\n", kRecordTargetMs,
                record.layer < kRecordTargetMs ? "met" : "MISSED", record.layer);
    std::printf("commit to paint, both tables and counts, target %.0f ms: %s (%.2f ms)\n", kPaintTargetMs,
                painted.layer < kPaintTargetMs ? "met" : "MISSED", painted.layer);
    return 0;
}
