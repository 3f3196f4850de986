// The reports section through the run's frame: root view, router and the
// database on its temporary file, in the default Arabic.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/os/app_folders.h"
#include "features/reports/application/report_presets.h"
#include "features/reports/data/report_progress.h"
#include "features/reports/presentation/report_rail.h"
#include "features/reports/presentation/reports_screen.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/failure_texts.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/progress_ring.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace dv;

namespace {

class ReportsFlow : public ::testing::Test {
protected:
    ReportsFlow() {
        f.presentOrganization();
        // One contract with a payment of 1,500.00 by cheque this year and a unit coded "0101".
        const auto premises = test::writeContractPremises(f.scope->database(), QStringLiteral("r"), 2, 1);
        property = premises.propertyId;
        test::writeContractRow(f.scope->database(), {.id = QStringLiteral("rc"), .contractNo = QStringLiteral("C-2026-0001"),
                                                     .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-31"),
                                                     .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
        test::writeContractPayment(f.scope->database(), QStringLiteral("RCP-1"), QStringLiteral("rc"), premises.tenantIds[0], 150000);
        test::runSql(f.scope->database(), {QStringLiteral("UPDATE payments SET paid_on = '2026-03-05', method = 'cheque'"),
                                           QStringLiteral("UPDATE property_nodes SET code = '0101' WHERE id = 'r-node-2'")});
        root = test::showRootView(*f.scope);
    }

    ReportsScreen* open() {
        f.scope->router().go(QStringLiteral("/reports"));
        ReportsScreen* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Reports));
            return branch && (page = dynamic_cast<ReportsScreen*>(branch->currentWidget())) != nullptr;
        }, test::kAwaitLimitMs)) << "the reports page never opened";
        return page;
    }
    static bool settled(ReportsScreen* page) {
        return QTest::qWaitFor([page] { return !page->isLoading(); }, test::kAwaitLimitMs);
    }
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    QString cell(ReportsScreen* page, int row, int column) {
        return page->table()->model()->index(row, column).data().toString();
    }

    test::AppFixture f{{}, false, true};
    QString property;
    std::unique_ptr<RootView> root;
};

TEST_F(ReportsFlow, RunsSwitchesReportsAndExports) {
    ReportsScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    // The first run: income from 1 January to today.
    EXPECT_EQ(page->from(), QDate(2026, 1, 1));
    EXPECT_EQ(page->to(), QDate(2026, 12, 14));
    EXPECT_EQ(page->headerLine()->text(), QStringLiteral("المقبوضات · على الأساس النقدي"));
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("صف واحد"));
    EXPECT_EQ(cell(page, 0, 4), QStringLiteral("شيك"));  // the method's label
    EXPECT_EQ(cell(page, 1, 5), QStringLiteral("1,500.00"));  // the totals row
    EXPECT_EQ(page->table()->model()->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignTrailing,
              Qt::AlignTrailing);

    // CSV: the stem is the report's key, in the reports folder.
    const std::optional<QString> csv = page->exportAs(QStringLiteral("csv"));
    ASSERT_TRUE(csv.has_value());
    EXPECT_TRUE(csv->startsWith(f.scope->folders().documents() + QStringLiteral("/Dalvor/reports/income-")));
    QFile file(*csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.endsWith("\n"));
    EXPECT_TRUE(bytes.contains("\"1,500.00\""));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("تم التصدير إلى: ")));

    // A property filter runs again and keeps the row of its contract.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->propertyFilter()->count() == 2; }, test::kAwaitLimitMs));  // "All" and the tower
    page->setPropertyFilter(property);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->result()->rows.size(), 1u);
    EXPECT_TRUE(page->subtitle().endsWith(QStringLiteral(" · عقار: برج النخيل")));
    page->setPropertyFilter(std::nullopt);
    ASSERT_TRUE(settled(page));

    // VAT: three labelled rows.
    page->rail()->entry(ReportKind::Vat)->click();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(cell(page, 0, 0), QStringLiteral("ضريبة المخرجات (مدفوعات مستلمة)"));
    EXPECT_EQ(cell(page, 1, 0), QStringLiteral("ضريبة المدخلات (مصروفات)"));
    EXPECT_EQ(cell(page, 2, 0), QStringLiteral("الصافي"));

    // Vacancy: an as-of report without presets or start date.
    page->rail()->entry(ReportKind::Vacancy)->click();
    ASSERT_TRUE(settled(page));
    EXPECT_FALSE(page->presets()->isVisible());
    EXPECT_FALSE(page->fromField()->isVisible());
    EXPECT_EQ(page->toField()->label(), QStringLiteral("كما في"));
    EXPECT_EQ(page->subtitle(), QStringLiteral("كما في 05/07/1448هـ الموافق 14/12/2026م"));  // as the date fields show it
    EXPECT_EQ(cell(page, 1, 2), QStringLiteral("0101"));
    const std::optional<QString> xlsx = page->exportAs(QStringLiteral("xlsx"));
    ASSERT_TRUE(xlsx.has_value());

    // A period without rows: the empty state, "No rows" and no exports.
    page->rail()->entry(ReportKind::Expenses)->click();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("لا صفوف"));
    EXPECT_EQ(static_cast<DvEmptyState*>(page->emptyState())->titleLabel()->text(), QStringLiteral("لا توجد بيانات في هذه الفترة"));
    EXPECT_FALSE(page->exportButton(QStringLiteral("csv"))->isVisible());

    // A reports folder that cannot be written: the failure in a snack bar.
    page->rail()->entry(ReportKind::Income)->click();
    ASSERT_TRUE(settled(page));
    // (a file where the folder should be: permissions do not stop root).
    const QString reports = f.scope->folders().documents() + QStringLiteral("/Dalvor/reports");
    ASSERT_TRUE(QDir(reports).removeRecursively());
    QFile blocker(reports);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(page->exportAs(QStringLiteral("csv")).has_value());
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("تعذّر التصدير: ")));
}

TEST_F(ReportsFlow, OnlyTheNewestRunShowsAndAFailureIsShown) {
    ReportsScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    std::vector<std::shared_ptr<QPromise<Result<ReportData>>>> pending;
    page->setFetch([&pending](ReportKind, QDate, QDate, const ReportFilters&, std::shared_ptr<ReportProgress>) {
        auto promise = std::make_shared<QPromise<Result<ReportData>>>();
        promise->start();
        pending.push_back(promise);
        return promise->future();
    });
    page->applyPreset(ReportPreset::ThisMonth);
    page->applyPreset(ReportPreset::LastMonth);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(page->from(), QDate(2026, 11, 1));
    ReportData second{{{QStringLiteral("second")}}, std::nullopt};
    pending[1]->addResult(Result<ReportData>(second));
    pending[1]->finish();
    ASSERT_TRUE(settled(page));
    pending[0]->addResult(Result<ReportData>(ReportData{{{QStringLiteral("first")}}, std::nullopt}));
    pending[0]->finish();
    QTest::qWait(20);
    EXPECT_EQ(page->result()->rows[0][0], QStringLiteral("second"));

    // A failed run says what happened with its code, in the interface's language, and clears loading.
    for (const test::LanguageText& c : test::unexpectedFailureTexts()) {
        CurrentLanguage::set(QString::fromLatin1(c.language));
        page->applyPreset(ReportPreset::ThisYear);
        pending.back()->addResult(Result<ReportData>(UnexpectedFailure{}));
        pending.back()->finish();
        ASSERT_TRUE(settled(page));
        EXPECT_TRUE(page->errorLine()->isVisible());
        EXPECT_EQ(page->errorLine()->text(), c.text) << c.language;
    }
    CurrentLanguage::set(QStringLiteral("ar"));
}

// A run shows how far it has come and can be cancelled: the screen goes back
// to the report it showed, and the cancelled job's end shows nothing.
TEST_F(ReportsFlow, ARunShowsItsProgressAndCanBeCancelled) {
    ReportsScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(cell(page, 0, 4), QStringLiteral("شيك"));  // income, its one payment

    // The worker is held, so the VAT summary waits behind it as a long report would.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    QFuture<Result<Unit>> held = f.scope->database().run<Unit>([opened](DbSession&) -> Result<Unit> {
        opened.wait();
        return Unit{};
    });
    page->rail()->entry(ReportKind::Vat)->click();
    ASSERT_TRUE(page->isLoading());
    EXPECT_TRUE(page->cancelButton()->isVisible());
    EXPECT_TRUE(page->progressRing()->isVisible());
    page->cancelButton()->click();
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->kind(), ReportKind::Income);
    EXPECT_TRUE(page->table()->isVisible());
    EXPECT_EQ(cell(page, 0, 4), QStringLiteral("شيك"));
    EXPECT_FALSE(page->errorLine()->isVisible());
    EXPECT_EQ(page->headerLine()->text(), QStringLiteral("المقبوضات · على الأساس النقدي"));
    gate.set_value();
    ASSERT_TRUE(test::awaitResult(held).isOk());
    // A job after the report's: the cancelled run has ended by then.
    ASSERT_TRUE(test::awaitResult(f.scope->database().run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isOk());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->kind(), ReportKind::Income);
    EXPECT_FALSE(page->errorLine()->isVisible());

    // The screen goes on: the next run is shown whole.
    page->rail()->entry(ReportKind::Vat)->click();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->table()->model()->rowCount(), 3);

    // A run in date order tells its rows and how far through the period it is.
    std::shared_ptr<ReportProgress> told;
    page->setFetch([&told](ReportKind, QDate, QDate, const ReportFilters&, std::shared_ptr<ReportProgress> progress) {
        told = progress;
        return QPromise<Result<ReportData>>().future();  // never finishes
    });
    page->setPeriod(QDate(2026, 1, 1), QDate(2026, 6, 30));
    ASSERT_NE(told, nullptr);
    told->tell(512, 250);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->progressRing()->perMille() == 250; }, test::kAwaitLimitMs));
    EXPECT_EQ(page->progressLine()->text(), QStringLiteral("25% · 512 صفًا"));
    page->cancelButton()->click();
    EXPECT_TRUE(told->cancelled());
    EXPECT_EQ(page->to(), QDate(2026, 12, 14));  // the period of the shown result again
    EXPECT_EQ(page->toField()->value(), QDate(2026, 12, 14));
    EXPECT_EQ(page->table()->model()->rowCount(), 3);
}

// A long run's rows show as they come, above a strip with its progress and
// Cancel; its result completes that same table with the totals, the view
// where it was. A newer run drops the older one's rows; a cancel shows what
// showed before; a failure mid-run shows as any failure.
TEST_F(ReportsFlow, ARunsRowsShowAsTheyComeAndItsResultCompletesThem) {
    ReportsScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    std::vector<std::shared_ptr<ReportProgress>> told;
    std::vector<std::shared_ptr<QPromise<Result<ReportData>>>> pending;
    page->setFetch([&](ReportKind, QDate, QDate, const ReportFilters&, std::shared_ptr<ReportProgress> progress) {
        told.push_back(progress);
        pending.push_back(std::make_shared<QPromise<Result<ReportData>>>());
        pending.back()->start();
        return pending.back()->future();
    });
    auto rows = [](const QString& receipt, int from, int to) {
        std::vector<QStringList> out;
        for (int i = from; i < to; ++i)
            out.push_back({QStringLiteral("05/03/2026"), receipt + QString::number(i), QStringLiteral("t"),
                           QStringLiteral("c"), QStringLiteral("cash"), QStringLiteral("10.00")});
        return out;
    };
    const QString rowsCount = CurrentLanguage::catalogue().reportRowsCount(100);
    QTableView* table = page->table();

    page->setPeriod(QDate(2026, 1, 1), QDate(2026, 6, 30));
    ASSERT_EQ(told.size(), 1u);
    told[0]->hand(rows(QStringLiteral("RCP-"), 0, 100));
    told[0]->tell(100, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 100; }, test::kAwaitLimitMs));  // no totals yet
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(cell(page, 0, 4), QStringLiteral("نقدًا"));  // labelled as the result's rows are
    EXPECT_TRUE(page->progressStrip()->isVisible());
    EXPECT_TRUE(page->cancelButton()->isVisible());
    EXPECT_EQ(page->progressLine()->text(), QStringLiteral("40% · ") + rowsCount);
    EXPECT_FALSE(page->exportButton(QStringLiteral("csv"))->isEnabled());
    EXPECT_FALSE(page->exportAs(QStringLiteral("csv")).has_value());

    // From here the table is added to, never made again: the view keeps its place.
    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    table->verticalScrollBar()->setValue(500);
    told[0]->hand(rows(QStringLiteral("RCP-"), 100, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 200; }, test::kAwaitLimitMs));
    EXPECT_EQ(table->verticalScrollBar()->value(), 500);
    ReportData whole{rows(QStringLiteral("RCP-"), 0, 300), QStringList{{}, {}, {}, {}, {}, QStringLiteral("3,000.00")}};
    pending[0]->addResult(Result<ReportData>(whole));
    pending[0]->finish();
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(table->model()->rowCount(), 301);
    EXPECT_EQ(cell(page, 299, 1), QStringLiteral("RCP-299"));
    EXPECT_EQ(cell(page, 299, 4), QStringLiteral("نقدًا"));  // the rows the result completes are labelled too
    EXPECT_EQ(cell(page, 300, 0), QStringLiteral("الإجمالي"));
    EXPECT_EQ(cell(page, 300, 5), QStringLiteral("3,000.00"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(table->verticalScrollBar()->value(), 500);
    EXPECT_FALSE(page->progressStrip()->isVisible());
    EXPECT_TRUE(page->exportButton(QStringLiteral("csv"))->isEnabled());
    EXPECT_EQ(page->countLine()->text(), CurrentLanguage::catalogue().reportRowsCount(300));

    // A newer run drops the older one's rows, even those it hands later.
    page->applyPreset(ReportPreset::ThisMonth);
    told[1]->hand(rows(QStringLiteral("OLD-"), 0, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 50; }, test::kAwaitLimitMs));
    page->applyPreset(ReportPreset::LastMonth);
    EXPECT_FALSE(page->progressStrip()->isVisible());  // the centred progress until its own rows come
    told[1]->hand(rows(QStringLiteral("OLD-"), 50, 60));
    told[2]->hand(rows(QStringLiteral("NEW-"), 0, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->progressStrip()->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(table->model()->rowCount(), 10);
    EXPECT_EQ(cell(page, 0, 1), QStringLiteral("NEW-0"));
    page->cancelButton()->click();
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->to(), QDate(2026, 6, 30));
    ASSERT_EQ(table->model()->rowCount(), 301);
    EXPECT_EQ(cell(page, 0, 1), QStringLiteral("RCP-0"));

    page->applyPreset(ReportPreset::ThisYear);
    told[3]->hand(rows(QStringLiteral("RCP-"), 0, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->progressStrip()->isVisible(); }, test::kAwaitLimitMs));
    pending[3]->addResult(Result<ReportData>(UnexpectedFailure{}));
    pending[3]->finish();
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page->errorLine()->isVisible());
    EXPECT_FALSE(table->isVisible());
}

TEST(ReportPresets, CalendarArithmetic) {
    using P = std::pair<QDate, QDate>;
    EXPECT_EQ(presetPeriod(ReportPreset::Last12Months, QDate(2024, 2, 29)), P(QDate(2023, 3, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(presetPeriod(ReportPreset::Last12Months, QDate(2026, 3, 15)), P(QDate(2025, 3, 15), QDate(2026, 3, 15)));
    EXPECT_EQ(presetPeriod(ReportPreset::LastMonth, QDate(2026, 1, 20)), P(QDate(2025, 12, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(presetPeriod(ReportPreset::LastMonth, QDate(2024, 3, 31)), P(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(presetPeriod(ReportPreset::ThisMonth, QDate(2026, 3, 15)), P(QDate(2026, 3, 1), QDate(2026, 3, 15)));
    EXPECT_EQ(presetPeriod(ReportPreset::ThisYear, QDate(2026, 3, 15)), P(QDate(2026, 1, 1), QDate(2026, 3, 15)));
}

}  // namespace
