#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "features/expenses/presentation/expense_breakdown_panel.h"
#include "features/expenses/presentation/expense_summary_cards.h"
#include "features/expenses/presentation/expenses_screen.h"
#include "features/expenses/presentation/new_expense_dialog.h"
#include "features/seam/route_match.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/table/dv_live_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// A month of an office's spending: utilities, cleaning, a maintenance cost
// and last month's bills for the change line (today is 14 December 2026). The
// top category and payee have long names and the totals many digits, so
// the cards show how a name gives way beside whole figures.
void seedLedger(AppDatabase& db) {
    using namespace dv::test;
    runSql(db, {QStringLiteral("UPDATE expense_categories SET name_ar = 'خدمات الكهرباء والمياه والصرف الصحي للمباني والمرافق المشتركة', "
                               "name_en = 'Electricity, water and sewerage for the buildings and shared facilities' WHERE id = 'ec-utilities'")});
    const ExpenseSite tower = writeExpenseSite(db, QStringLiteral("t"), QStringLiteral("عمارة الياسمين السكنية"), QStringLiteral("شقة 12"));
    const ExpenseSite villas = writeExpenseSite(db, QStringLiteral("v"), QStringLiteral("فلل النخيل"), QStringLiteral("فيلا 2"));
    struct Line {
        const char* id;
        const char* date;
        std::int64_t amount;
        std::optional<std::int64_t> vat;
        const char* category;
        QString description;
        std::optional<QString> payee;
        int site;  // 0 none, 1 tower, 2 tower's unit, 3 villas
        bool linked;
    };
    const Line lines[] = {
        {"x1", "2026-12-01", 4850000, 727500, "ec-utilities", QStringLiteral("فاتورة الكهرباء — ديسمبر"),
         QStringLiteral("الشركة السعودية للكهرباء — فرع المنطقة الوسطى للخدمات التجارية"), 1, false},
        {"x2", "2026-12-07", 45000, std::nullopt, "ec-cleaning", QStringLiteral("تنظيف الدرج والمداخل"), QStringLiteral("مؤسسة النقاء"), 1, false},
        {"x3", "2026-12-09", 150000, std::nullopt, "ec-maintenance", QStringLiteral("تسريب مياه في المطبخ"), std::nullopt, 2, true},
        {"x4", "2026-12-12", 32000, 4800, "ec-misc", QStringLiteral("أدوات مكتبية"), QStringLiteral("مكتبة جرير"), 0, false},
        {"x5", "2026-11-20", 4610000, 691500, "ec-utilities", QStringLiteral("فاتورة الكهرباء — نوفمبر"),
         QStringLiteral("الشركة السعودية للكهرباء — فرع المنطقة الوسطى للخدمات التجارية"), 1, false},
        {"x6", "2026-11-11", 90000, std::nullopt, "ec-insurance", QStringLiteral("تأمين المبنى"), QStringLiteral("التعاونية"), 3, false},
        {"x7", "2026-10-15", 60000, std::nullopt, "ec-taxes", QStringLiteral("رسوم البلدية"), std::nullopt, 3, false},
    };
    for (const Line& l : lines) {
        ExpenseRowSpec r{.id = QString::fromLatin1(l.id), .expenseDate = QString::fromLatin1(l.date), .amountMinor = l.amount,
                         .vatAmountMinor = l.vat, .categoryId = QString::fromLatin1(l.category), .description = l.description};
        r.payee = l.payee;
        if (l.site == 1) { r.scope = QStringLiteral("property"); r.propertyId = tower.propertyId; }
        if (l.site == 2) { r.scope = QStringLiteral("node"); r.propertyId = tower.propertyId; r.nodeId = tower.unitId; }
        if (l.site == 3) { r.scope = QStringLiteral("property"); r.propertyId = villas.propertyId; }
        if (l.linked) r.maintenanceTicketId = QStringLiteral("ticket");
        addExpenseRow(db, r);
    }
}

// A facade restoration of 1,437,500.00 with its VAT: a seven-figure amount and
// its delete button in the ledger, reached by scrolling where they cannot fit.
void seedSevenFigures(AppDatabase& db) {
    using namespace dv::test;
    const ExpenseSite mall = writeExpenseSite(db, QStringLiteral("m"), QStringLiteral("مجمع الواحة التجاري"), QStringLiteral("محل 12"));
    addExpenseRow(db, {.id = QStringLiteral("x8"), .expenseDate = QStringLiteral("2026-12-13"), .amountMinor = 125000000, .vatAmountMinor = 18750000,
                       .categoryId = QStringLiteral("ec-maintenance"), .scope = QStringLiteral("property"), .propertyId = mall.propertyId,
                       .payee = QStringLiteral("شركة البناء الحديث للمقاولات العامة"), .description = QStringLiteral("ترميم الواجهة الزجاجية")});
}

// Holds the route the page was built with: a PageContext only refers to it.
struct PageShot final : QWidget {
    PageShot(AppScope& app, const QString& location) : match(matchLocation(location)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ExpensesScreen(PageContext{match, app});
        layout->addWidget(page);
    }
    RouteMatch match;
    ExpensesScreen* page;
};


QWidget* ledgerPage(ShotContext& c, bool sevenFigures = false) {
    seedLedger(c.app().database());
    if (sevenFigures) seedSevenFigures(c.app().database());
    auto* shot = new PageShot(c.app(), QStringLiteral("/expenses?highlight=x3"));
    return settled(shot, {1280, 800}, [shot] {
        return shot->page->table()->showing() == DvLiveTable::Showing::Rows && !shot->page->panel()->payeeCard()->labels().isEmpty();
    });
}

}  // namespace

DV_SCREENSHOT("expenses.list", [](ShotContext& c) { return ledgerPage(c); });
// The figure cards over a month with a seven-figure bill: captions, figures and
// detail lines whole, the cards wrapping in the smallest window.
DV_SCREENSHOT("expenses.summary_cards", [](ShotContext& c) {
    dv::test::addExpenseRow(c.app().database(), {.id = QStringLiteral("x0"), .expenseDate = QStringLiteral("2026-12-03"), .amountMinor = 125000000,
                                                 .vatAmountMinor = 18750000, .categoryId = QStringLiteral("ec-utilities")});
    QWidget* page = ledgerPage(c);
    return partOf(page, static_cast<PageShot*>(page)->page->cards());
});
DV_SCREENSHOT("expenses.list_seven_figures", [](ShotContext& c) { return ledgerPage(c, true); });
DV_SCREENSHOT("expenses.spend_card", [](ShotContext& c) { return partOf<SpendCard>(ledgerPage(c)); });

DV_SCREENSHOT("expenses.empty", [](ShotContext& c) {
    auto* shot = new PageShot(c.app(), QStringLiteral("/expenses"));
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == ExpensesScreen::NoExpenses; });
});

DV_SCREENSHOT("expenses.new_dialog", [](ShotContext& c) {
    seedLedger(c.app().database());
    auto* dialog = new NewExpenseDialog(c.app());
    NewExpenseDialog::choose(dialog->scopeField(), QStringLiteral("node"));
    dialog->descriptionField()->setText(QStringLiteral("صيانة المكيف"));
    return settled(inPage(dialog), {760, 720}, [dialog] { return dialog->unitField()->count() > 0; });
}, QSize{760, 720});

// As it first opens: the general scope, the narrowest form, where the payee hint sets the width.
DV_SCREENSHOT("expenses.new_dialog_general", [](ShotContext& c) {
    auto* dialog = new NewExpenseDialog(c.app());
    return settled(inPage(dialog), {760, 720}, [] { return true; });
}, QSize{760, 720});
