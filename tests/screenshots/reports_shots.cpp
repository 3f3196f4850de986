/*
 * Pictures the reports screen on seeded office data: finished reports, a run in progress and the
 * exported PDF. report() is the base: it seeds the database, builds a ReportsShot that selects the
 * report, and waits for a result. The running and PDF shots start from the finished income report;
 * one swaps the screen's fetch and runs again, the other renders the rows to a PDF and shows its
 * first page as an image. The extra seeds build on rows of seedOffice, so they come after it.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "core/export/tabular_pdf.h"
#include "features/reports/data/report_progress.h"
#include "features/reports/presentation/report_catalog.h"
#include "features/reports/presentation/reports_screen.h"
#include "features/seam/route_match.h"
#include "l10n/bi_text.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/payment_fixtures.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPromise>
#include <QVBoxLayout>

#include <algorithm>

using namespace dv;
using namespace dv::shots;

namespace {

// A tower of three units, two let; a year of rent by cash and transfer, VAT
// on one lease, and two expenses.
void seedOffice(AppDatabase& db) {
    using namespace dv::test;
    // The prefix t is part of ids that later statements spell out, such as t-prop and t-ten-2, so
    // a new prefix means changing those too.
    const ContractPremises tower = writeContractPremises(db, QStringLiteral("t"), 3, 2);
    writeContractRow(db, {.id = QStringLiteral("c1"), .contractNo = QStringLiteral("C-2026-0001"), .startDate = QStringLiteral("2026-01-01"),
                          .endDate = QStringLiteral("2026-12-31"), .rentMinor = 4500000, .nodeIds = {tower.nodeIds[0]},
                          .tenantIds = {tower.tenantIds[0]}});
    writeContractRow(db, {.id = QStringLiteral("c2"), .contractNo = QStringLiteral("C-2026-0002"), .startDate = QStringLiteral("2026-02-01"),
                          .endDate = QStringLiteral("2027-01-31"), .rentMinor = 1800000, .nodeIds = {tower.nodeIds[1]},
                          .tenantIds = {tower.tenantIds[1]}});
    QStringList sql;
    // Eleven months of the first lease, each paid in full; December gets no installment. 4500000
    // over 12 months is 375000, and 56250 VAT (15 percent) on top gives the 431250 that is paid
    // and allocated.
    for (int m = 1; m <= 11; ++m) {
        const QString month = QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'));
        const QString i = QStringLiteral("i%1").arg(m), p = QStringLiteral("p%1").arg(m);
        // Day 28 exists in each month, so one suffix can end the period in February as well.
        writeInstallmentRow(db, {.id = i, .contractId = QStringLiteral("c1"), .seqNo = m, .periodStart = month + QStringLiteral("-01"),
                                 .periodEnd = month + QStringLiteral("-28"), .baseMinor = 375000, .vatMinor = 56250, .paidMinor = 431250});
        writeContractPayment(db, p, QStringLiteral("c1"), tower.tenantIds[0], 431250);
        writeAllocationRow(db, QStringLiteral("a%1").arg(m), p, i, 431250, 1);
        // The payment call above passes no date, receipt number or method, so they are set
        // afterwards. For m = 4 that is 2026-04-03, RCP-2026-000004 and bank_transfer; odd months
        // are cash.
        sql << QStringLiteral("UPDATE payments SET paid_on = '%1-03', receipt_no = 'RCP-2026-%2', method = '%3' WHERE id = '%4'")
                   .arg(month)
                   .arg(m, 6, 10, QLatin1Char('0'))
                   .arg(m % 2 ? QStringLiteral("cash") : QStringLiteral("bank_transfer"), p);
    }
    // The code is 010 and the last character of the id, so an id that ends in 2 gets 0102.
    sql << QStringLiteral("UPDATE property_nodes SET code = '010' || substr(id, -1) WHERE property_id = 't-prop'");
    runSql(db, sql);
    addExpenseRow(db, {.id = QStringLiteral("e1"), .expenseDate = QStringLiteral("2026-04-12"), .amountMinor = 120000, .vatAmountMinor = 18000,
                       .scope = QStringLiteral("property"), .propertyId = tower.propertyId});
    addExpenseRow(db, {.id = QStringLiteral("e2"), .expenseDate = QStringLiteral("2026-09-02"), .amountMinor = 45000,
                       .scope = QStringLiteral("property"), .propertyId = tower.propertyId});
}

// Three installments of the second lease left to pay, one in part: remaining
// 2,600.00, 11,500.00 and 12,500.00, 26,600.00 in all, each some days late;
// its tenant has a name of four parts.
void seedOverdue(AppDatabase& db) {
    using namespace dv::test;
    // Needs seedOffice first: without its rows this update matches nothing, and lease c2 is not
    // there to carry the installments.
    runSql(db, {QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن سليمان بن عبدالعزيز الدوسري' WHERE id = 't-ten-2'")});
    writeInstallmentRow(db, {.id = QStringLiteral("o1"), .contractId = QStringLiteral("c2"), .seqNo = 1, .periodStart = QStringLiteral("2026-09-01"),
                             .periodEnd = QStringLiteral("2026-09-30"), .baseMinor = 260000});
    writeInstallmentRow(db, {.id = QStringLiteral("o2"), .contractId = QStringLiteral("c2"), .seqNo = 2, .periodStart = QStringLiteral("2026-10-01"),
                             .periodEnd = QStringLiteral("2026-10-31"), .baseMinor = 1000000, .vatMinor = 150000});
    // 15,000.00 less the 2,500.00 already paid leaves 12,500.00: the partly paid row of the
    // report.
    writeInstallmentRow(db, {.id = QStringLiteral("o3"), .contractId = QStringLiteral("c2"), .seqNo = 3, .periodStart = QStringLiteral("2026-11-01"),
                             .periodEnd = QStringLiteral("2026-11-30"), .baseMinor = 1500000, .paidMinor = 250000});
}

// Both tenants with names of four parts in both languages, two of them alike
// but for their end; a payee of four parts on the first expense.
void seedFourPartNames(AppDatabase& db) {
    using namespace dv::test;
    // Updates by id, so the tenants and expense e1 must be there already. After seedOverdue the
    // Arabic name of t-ten-2 is written again with the same text.
    runSql(db, {QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن سليمان بن عبدالعزيز الشمري', "
                               "full_name_en = 'Abdulrahman bin Sulaiman bin Abdulaziz Al Shammari' WHERE id = 't-ten-1'"),
                QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن سليمان بن عبدالعزيز الدوسري', "
                               "full_name_en = 'Abdulrahman bin Sulaiman bin Abdulaziz Al Dosari' WHERE id = 't-ten-2'"),
                QStringLiteral("UPDATE expenses SET payee = 'مؤسسة عبدالرحمن بن سليمان الدوسري للمقاولات', "
                               "description = 'ترميم الواجهة الزجاجية للمبنى التجاري وتغيير الإطارات' WHERE id = 'e1'")});
}

// Holds the route the page was built with: a PageContext only refers to it.
struct ReportsShot final : QWidget {
    ReportsShot(AppScope& app, ReportKind kind) {
        // The route is filled before the screen is built, as the context refers to this member.
        match.kind = RouteMatch::Kind::Section;
        match.path = match.location = QStringLiteral("/reports");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ReportsScreen(PageContext{match, app});
        layout->addWidget(page);
        page->selectReport(kind);
    }
    RouteMatch match;
    ReportsScreen* page;
};

// The overdue installments are added for that report alone, so the other reports do not include
// them. The names come last because they rewrite seeded rows.
QWidget* report(ShotContext& c, ReportKind kind, bool fourPartNames = false) {
    seedOffice(c.app().database());
    if (kind == ReportKind::Overdue) seedOverdue(c.app().database());
    if (fourPartNames) seedFourPartNames(c.app().database());
    auto* shot = new ReportsShot(c.app(), kind);
    return settled(shot, {1280, 800}, [shot] { return !shot->page->isLoading() && shot->page->result().has_value(); });
}

// The first page of the income report's PDF as the screen exports it, drawn by
// pdftoppm at 100 dpi: amounts, receipt numbers and dates each on one line.
QWidget* incomePdfPage(ShotContext& c) {
    // The cast rests on settled giving back the shot it was passed, which report() returns
    // unchanged.
    auto* shot = static_cast<ReportsShot*>(report(c, ReportKind::Income));
    auto* page = new QLabel;
    page->setAlignment(Qt::AlignCenter);
    page->setStyleSheet(QStringLiteral("background: #808080;"));
    if (shot->page->result()) {
        const ReportData labelled = labelledReport(*shot->page->result());
        DocBrand brand;
        brand.nameAr = QStringLiteral("مكتب الريان العقاري");
        brand.nameEn = QStringLiteral("Al Rayyan Real Estate");
        // Headers and title follow the report kind, rows and totals the labelled result, and the
        // subtitle is read from the screen, so the PDF matches what the screen shows.
        const RenderedPdf pdf = renderTabularPdf({brand, reportHeaders(ReportKind::Income), QList<QStringList>(labelled.rows.begin(), labelled.rows.end()),
                                                 labelled.totals, reportTitle(ReportKind::Income), shot->page->subtitle(), {}},
                                                CurrentLanguage::localeName());
        const QString file = c.dir.filePath(QStringLiteral("income.pdf"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(pdf.bytes);
        // Closed before pdftoppm starts, so that the bytes are in the file and not in a buffer.
        out.close();
        // execute blocks until the tool has ended, so the image is there for the next line. The
        // options -f 1 and -l 1 keep it to the first page, and -singlefile leaves the page number
        // off the name, giving income.png. pdftoppm has to be installed; without it the pixmap is
        // null and the label stays empty.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                                      QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                                      file, c.dir.filePath(QStringLiteral("income"))});
        page->setPixmap(QPixmap(c.dir.filePath(QStringLiteral("income.png"))));
    }
    // The label holds its own picture by now, so the screen can go. The result and subtitle above
    // come from it, so it may not be deleted earlier.
    delete shot;
    return page;
}

// The income report while a run goes on: its first rows, the progress and
// Cancel under them. The rows are the finished report's, handed over by a run
// that never ends.
QWidget* incomeRunning(ShotContext& c) {
    auto* shot = static_cast<ReportsShot*>(report(c, ReportKind::Income));
    ReportsScreen* page = shot->page;
    if (!page->result()) return shot;
    // Taken from the finished result before the new run starts, and copied into the fetch closure.
    const ReportTable first = page->result()->rows.rows(0, 7);
    // Ignores the kind, dates and filters it is given. It hands the rows over first and then
    // reports their number against 520, both through the progress object.
    page->setFetch([first](ReportKind, QDate, QDate, const ReportFilters&, std::shared_ptr<ReportProgress> progress) {
        progress->hand(first);
        progress->tell(static_cast<int>(first.size()), 520);
        return QPromise<Result<ReportData>>().future();
    });
    // Sets the period to the dates it already has, to start a new run of the same report. It has
    // to follow setFetch, so that the run goes through the fetch above.
    page->setPeriod(page->from(), page->to());
    return settled(shot, {1280, 800}, [page] { return page->progressStrip()->isVisible(); });
}

}  // namespace

DV_SCREENSHOT("reports.income_running", [](ShotContext& c) { return incomeRunning(c); });
DV_SCREENSHOT("reports.income_pdf", [](ShotContext& c) { return incomePdfPage(c); }, QSize(840, 1180));
DV_SCREENSHOT("reports.income", [](ShotContext& c) { return report(c, ReportKind::Income); });
DV_SCREENSHOT("reports.vat", [](ShotContext& c) { return report(c, ReportKind::Vat); });
DV_SCREENSHOT("reports.vacancy", [](ShotContext& c) { return report(c, ReportKind::Vacancy); });
DV_SCREENSHOT("reports.overdue", [](ShotContext& c) { return report(c, ReportKind::Overdue); });
// seedOverdue already gives the second tenant a long Arabic name; the flag adds the first tenant's
// and the English ones.
DV_SCREENSHOT("reports.overdue_four_part_names", [](ShotContext& c) { return report(c, ReportKind::Overdue, true); });
DV_SCREENSHOT("reports.contracts", [](ShotContext& c) { return report(c, ReportKind::Contracts, true); });
DV_SCREENSHOT("reports.expenses", [](ShotContext& c) { return report(c, ReportKind::Expenses, true); });
