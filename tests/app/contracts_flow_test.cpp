// The contracts section through the run's frame: root view, router and the
// database on its temporary file, in the default Arabic. One pass over each
// flow the section offers: activating, opening, printing, voiding, renewing
// and terminating.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/contracts/presentation/contract_action_dialogs.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/contracts/presentation/contracts_screen.h"
#include "features/contracts/presentation/new_contract_dialog.h"
#include "features/contracts/presentation/parts/contract_tab_cards.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/presentation/dashboard_screen.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/payments/data/payments_repository.h"
#include "features/settings_branding/application/app_prefs.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_column.h"
#include "core/domain/failure_text.h"
#include "core/domain/money.h"
#include "core/formatting/money_text.h"
#include "support/drawn_text.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Holds a whole run per test: scope, seeded premises and a visible window. The window is declared
// after the fixture because it is built over the fixture's scope and has to go first.
class ContractsFlow : public ::testing::Test {
protected:
    // The premises, two units and one tenant, are written before the window exists, so the first
    // load of any page finds them. The EXPECTs here do not stop a test whose shell failed to
    // appear.
    ContractsFlow() {
        f.presentOrganization();
        premises = test::writeContractPremises(f.scope->database(), QStringLiteral("flow"), 2, 1);
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }
    ~ContractsFlow() override { root.reset(); }

    // Polls the widget on top of the Contracts branch until it has the wanted type. The cast gives
    // null while another page is in front, and a timeout returns that null, so callers have to
    // test the result before using it.
    template <typename Page>
    Page* waitFor() {
        Page* page = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                auto* branch = root->routerView()->shell()->branch(int(Section::Contracts));
                page = branch ? dynamic_cast<Page*>(branch->currentWidget()) : nullptr;
                return page != nullptr;
            },
            test::kAwaitLimitMs);
        return page;
    }
    // Returns an empty string when no bar is up, so polling for a message can start before the bar
    // appears.
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    bool snackReads(const QString& text) {
        return QTest::qWaitFor([&] { return snackText() == text; }, test::kAwaitLimitMs);
    }
    // Reads the first column of the first row. The variant must hold text: std::get throws on a
    // number, which is why the count further down is cast to TEXT in its SQL.
    QString text(const QString& sql) {
        return test::awaitResult(f.scope->database().run<QString>([sql](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(sql).at(0, 0));
               })).value();
    }
    // Clicks the dialog's confirm button and waits for the dialog to be destroyed, which the
    // QPointer shows by turning null. A dialog that stays open with an error therefore fails here.
    // The ASSERTs leave just this helper, so the calling test runs on after a failure.
    template <typename D>
    void confirm(QPointer<D> dialog) {
        ASSERT_FALSE(dialog.isNull());
        dialog->confirmButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, test::kAwaitLimitMs));
    }

    test::AppFixture f{{}, false, true};  // a database of its own per test
    test::ContractPremises premises;
    std::unique_ptr<RootView> root;
};

TEST_F(ContractsFlow, ActivateOpenPrintVoidRenewAndTerminate) {
    f.scope->router().go(QStringLiteral("/contracts"));
    ContractsScreen* list = waitFor<ContractsScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->showsNoContractsYet(); }, test::kAwaitLimitMs));

    // A new contract from the header's button.
    list->newButton()->click();
    // The dialog is looked up directly after the click, so it has to be created inside the click
    // handler as a child of the list.
    QPointer<NewContractDialog> create = list->findChild<NewContractDialog*>();
    ASSERT_FALSE(create.isNull());
    // The choices are loaded from the database after the dialog opens. Selecting index 0 before
    // both fields are filled would select nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return create->unitField()->count() == 2 && create->tenantField()->count() == 1; }, test::kAwaitLimitMs));
    create->unitField()->setCurrentIndex(0);
    create->tenantField()->setCurrentIndex(0);
    QTest::keyClicks(create->rentField(), QStringLiteral("1500"));
    confirm(create);
    EXPECT_TRUE(snackReads(QStringLiteral("تم تفعيل العقد وإنشاء الأقساط")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->countLine()->text(), QStringLiteral("عقد واحد"));

    // Its page from the row.
    QTableView* view = list->table()->view();
    // The row's id is kept for recording the payment later, when the list is no longer in front.
    const QString id = view->model()->index(0, 0).data(RowIdRole).toString();
    // Emits the view's signal directly, with a cell of the first row, so the test does not depend
    // on where the row is drawn.
    view->clicked(view->model()->index(0, 2));
    ContractDetailScreen* page = waitFor<ContractDetailScreen>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasContract(); }, test::kAwaitLimitMs));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("C-2026-0001"));

    // A payment recorded elsewhere shows on the Payments tab; its receipt prints and is voided here.
    const auto paid = test::awaitResult(PaymentsRepository(f.scope->database())
                                            .recordPayment(Money(150000), id, QStringLiteral("cash"), QDate(2026, 12, 14), std::nullopt));
    // The payment of 150000 minor units is 1,500.00, the rent typed into the dialog. It went
    // through a repository made here and not through the page, so the page has to learn of it by
    // itself.
    ASSERT_TRUE(paid.isOk());
    const QString receipt = paid.value().receiptNo;
    page->selectTab(ContractDetailScreen::Payments);
    ContractPaymentsCard* payments = page->paymentsCard();
    // The button is found by receipt number and caption, and is null until the tab has loaded the
    // new payment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return payments->button(receipt, QStringLiteral("فتح السند")) != nullptr; }, test::kAwaitLimitMs));
    payments->button(receipt, QStringLiteral("فتح السند"))->click();
    // The opener's list of calls grows through the whole test: one entry after the receipt, two
    // after the statement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.opener->calls.size() == 1; }, test::kAwaitLimitMs));
    EXPECT_TRUE(f.opener->calls.back().target.contains(QStringLiteral("/Dalvor/receipts/")));
    payments->button(receipt, QStringLiteral("إلغاء السند"))->click();
    QPointer<ContractVoidDialog> voiding = page->findChild<ContractVoidDialog*>();
    ASSERT_FALSE(voiding.isNull());
    voiding->reasonField()->setText(QStringLiteral("سند مكرر"));
    confirm(voiding);
    EXPECT_TRUE(snackReads(QStringLiteral("تم إلغاء السند")));
    // The badge appears when the card has reloaded, which can be later than the snack bar.
    EXPECT_TRUE(QTest::qWaitFor([&] { return payments->badge(receipt) != nullptr; }, test::kAwaitLimitMs));

    // The statement.
    page->statementButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.opener->calls.size() == 2; }, test::kAwaitLimitMs));
    EXPECT_TRUE(f.opener->calls.back().target.contains(QStringLiteral("/Dalvor/statements/")));

    // Renew: the page stays on the old contract, now renewed.
    page->renewButton()->click();
    // No field is touched, so the renewal takes the dates the dialog proposes. A missing dialog
    // arrives as a null QPointer and fails inside confirm.
    confirm(QPointer<RenewContractDialog>(page->findChild<RenewContractDialog*>()));
    EXPECT_TRUE(snackReads(QStringLiteral("تم تجديد العقد وإنشاء العقد الجديد")));
    // The button goes away once the page has read the new status, so by then the page has caught
    // up with the database.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->renewButton()->isVisibleTo(page); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts WHERE contract_no = 'C-2026-0001'")), QStringLiteral("renewed"));

    // Back to the list, which holds both, and terminate the new one from its page.
    page->findChild<QToolButton*>()->click();
    // The list is looked up again rather than trusting the earlier pointer, since the branch has
    // shown another page in between.
    list = waitFor<ContractsScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->view()->model()->rowCount() == 2; }, test::kAwaitLimitMs));
    // Just the successor carries renewed_from_id, so the query picks it out of the two contracts
    // without knowing its number.
    const QString renewed = text(QStringLiteral("SELECT id FROM contracts WHERE renewed_from_id IS NOT NULL"));
    f.scope->router().go(QStringLiteral("/contracts/") + renewed);
    page = waitFor<ContractDetailScreen>();
    // waitFor may have returned null, hence the test of page inside the wait. The terminate button
    // shows that the contract has loaded and can still be ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->hasContract() && page->terminateButton()->isVisibleTo(page); }, test::kAwaitLimitMs));
    page->terminateButton()->click();
    QPointer<TerminateContractDialog> ending = page->findChild<TerminateContractDialog*>();
    ASSERT_FALSE(ending.isNull());
    ending->dateField()->setValue(QDate(2028, 2, 1));  // inside the new term, 2027-12-14..2028-12-13
    confirm(ending);
    EXPECT_TRUE(snackReads(QStringLiteral("تم إنهاء العقد")));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts WHERE renewed_from_id IS NOT NULL")), QStringLiteral("terminated"));
}

// Renewed seventeen days before its end, a lease keeps its unit: the dashboard
// still counts it let, and the unit cannot go to another tenant meanwhile.
TEST_F(ContractsFlow, AnEarlyRenewalKeepsTheUnitLet) {
    // Adds a third unit to the two of the fixture and a second tenant, who later tries to take the
    // let unit.
    const auto other = test::writeContractPremises(f.scope->database(), QStringLiteral("other"), 1, 1);
    test::writeContractRow(f.scope->database(), {.id = QStringLiteral("early"), .contractNo = QStringLiteral("C-2026-0009"),
                                                 .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-31"),
                                                 .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
    // The dashboard follows the journal.
    test::runSql(f.scope->database(), {QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) "
                                                      "VALUES ('contracts', 'early', 'I', 1)")});
    f.scope->router().go(QStringLiteral("/dashboard"));
    DashboardScreen* dashboard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root->routerView()->shell()->branch(int(Section::Dashboard));
        dashboard = branch ? dynamic_cast<DashboardScreen*>(branch->currentWidget()) : nullptr;
        // The dashboard can have figures from before the lease was written. Waiting for the
        // caption to change from "no contracts ending" makes sure the occupancy read next includes
        // it.
        return dashboard && dashboard->figures().value() &&
               dashboard->card(3)->captionLabel()->text() != QStringLiteral("لا عقود تنتهي خلال 90 يومًا");
    }, test::kAwaitLimitMs));
    // One of three units is 33.3 percent, shown as 33%. The text is kept to compare with after the
    // renewal.
    const QString occupancy = dashboard->card(2)->valueLabel()->text();
    EXPECT_EQ(occupancy, QStringLiteral("33%"));  // one of three units

    f.scope->router().go(QStringLiteral("/contracts/early"));
    ContractDetailScreen* page = waitFor<ContractDetailScreen>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->hasContract() && page->renewButton()->isVisibleTo(page); }, test::kAwaitLimitMs));
    page->renewButton()->click();
    QPointer<RenewContractDialog> renewing = page->findChild<RenewContractDialog*>();
    ASSERT_FALSE(renewing.isNull());
    // The proposed term starts the day after the old one ends, 2026-12-31 to 2027-01-01, and again
    // lasts a full year.
    EXPECT_EQ(renewing->startField()->value(), QDate(2027, 1, 1));
    EXPECT_EQ(renewing->endField()->value(), QDate(2027, 12, 31));
    confirm(renewing);
    EXPECT_TRUE(snackReads(QStringLiteral("تم تجديد العقد وإنشاء العقد الجديد")));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts WHERE id = 'early'")), QStringLiteral("renewed"));

    // Nothing of the lease ends within 90 days any more, and the unit is still let.
    f.scope->router().go(QStringLiteral("/dashboard"));
    // The dashboard pointer from the first visit is used again, so this relies on the page staying
    // alive while another section is in front. The renewed lease now runs to 2027-12-31, more than
    // a year ahead of the clock's 14 December 2026.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return dashboard->card(3)->captionLabel()->text() == QStringLiteral("لا عقود تنتهي خلال 90 يومًا");
    }, test::kAwaitLimitMs));
    EXPECT_EQ(dashboard->card(2)->valueLabel()->text(), occupancy);

    // The other tenant cannot take the unit before the renewed term is over.
    f.scope->router().go(QStringLiteral("/contracts"));
    ContractsScreen* list = waitFor<ContractsScreen>();
    ASSERT_NE(list, nullptr);
    list->newButton()->click();
    QPointer<NewContractDialog> create = list->findChild<NewContractDialog*>();
    ASSERT_FALSE(create.isNull());
    // Units and tenants are chosen by id, because there are three units and two tenants now. Both
    // calls fail until the lists have loaded, so the wait simply repeats them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return create->chooseUnit(premises.nodeIds[0]) && create->chooseTenant(other.tenantIds[0]); }, test::kAwaitLimitMs));
    // With this end the requested term overlaps the old contract and stops before the new one, so
    // the refusal has to name C-2026-0009. It shows that a renewed contract still holds its unit
    // until its last day.
    create->endField()->setValue(QDate(2026, 12, 31));  // the renewed contract's last days, before its successor
    QTest::keyClicks(create->rentField(), QStringLiteral("1500"));
    // Clicked directly instead of through confirm, since a refused dialog stays open and confirm
    // would wait for it to close.
    create->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !create->formError()->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_EQ(create->formError()->text(), withFailureCode(QStringLiteral("الوحدة مرتبطة بعقد ساري: C-2026-0009"), QStringLiteral("DVR-1003")));
    // The lease and its renewal are the two rows, so the refused attempt left nothing behind.
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(count(*) AS TEXT) FROM contracts")), QStringLiteral("2"));
    create->reject();
}

}  // namespace

// At the larger text in the smallest window the page's subtitle reads a term in
// both calendars and a five-digit rent whole, in both languages: no part of it
// is drawn past the line's edge (the rent reading "12,5"), and the line lies
// inside the window.
TEST_F(ContractsFlow, TheSubtitleKeepsItsRentWholeAtTheLargerTextInTheSmallestWindow) {
    // The rent is in minor units, 12,500.00, and the term crosses a Hijri new year, so the line
    // has to hold two different Hijri years.
    test::writeContractRow(f.scope->database(), {.id = QStringLiteral("long"), .contractNo = QStringLiteral("C-2026-0042"),
                                                 .startDate = QStringLiteral("2026-11-02"), .endDate = QStringLiteral("2027-12-16"),
                                                 .rentMinor = 1250000, .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
    root->resize(1100, 700);
    // The larger text is set before the loop, so both languages are measured at the same scale.
    f.scope->prefs().setTextScale(1.3);
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        f.scope->prefs().setLocale(QString::fromLatin1(language));
        f.scope->router().go(QStringLiteral("/contracts/long"));
        const Qt::LayoutDirection direction = QString::fromLatin1(language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        ContractDetailScreen* page = nullptr;
        // The page is looked up on every poll because a change of language may replace it. The
        // layout direction tells a page in the new language from one left over from the previous
        // round, and the shell is tested for null as it may be absent in between.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* shell = root->routerView() ? root->routerView()->shell() : nullptr;
                auto* branch = shell ? shell->branch(int(Section::Contracts)) : nullptr;
                page = branch ? dynamic_cast<ContractDetailScreen*>(branch->currentWidget()) : nullptr;
                return page && page->hasContract() && page->isVisible() && page->layoutDirection() == direction;
            },
            test::kAwaitLimitMs));
        // Handling one layout request can post another for the parent widget. Several passes let
        // the sizes settle from the inside out before anything is measured.
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* term = page->termLine();
        QString drawn;
        // Looks at the pieces of text as they are painted, not at the label's own string, which
        // would read whole even when cut. One pixel of slack at each side allows for rounding in
        // the glyph bounds.
        for (const test::DrawnText& d : test::drawnTexts(*term)) {
            drawn += d.text;
            EXPECT_GE(d.rect.left(), -1.0) << "drawn past the line's start: " << d.text.toStdString();
            EXPECT_LE(d.rect.right(), term->width() + 1.0) << "drawn past the line's end: " << d.text.toStdString();
        }
        // Digits and currency word are runs of their own in an Arabic line.
        for (const QString& part : formatMoney(Money(1250000)).split(QLatin1Char(' ')))
            EXPECT_TRUE(drawn.contains(part)) << part.toStdString() << " in " << drawn.toStdString();
        // November 2026 falls in 1448 and December 2027 in 1449, so finding both years shows that
        // neither end of the term was dropped.
        EXPECT_TRUE(drawn.contains(QStringLiteral("1448")) && drawn.contains(QStringLiteral("1449"))) << drawn.toStdString();
        // The line's rectangle is moved into the window's coordinates, since fitting within its
        // parent would not show that it is inside the window.
        const QRect shown(term->mapTo(root.get(), QPoint(0, 0)), term->size());
        EXPECT_TRUE(root->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
    f.scope->prefs().setTextScale(1.0);
}
