// Documents through the run's frame, on a computer whose PDF program starts and
// shows nothing: every press that writes a document still tells where it went.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/settings_branding/presentation/doc_brand_card.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/table_actions.h"
#include "support/test_env.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/system_open.h"
#include "ui/table/dv_live_table.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Holds one lease, its 4,500.00 installment and a 1,000.00 receipt, seeded before the window is
// shown so that the pages have something to print. The test goes to a page with pageIn(), presses
// a button, then lets savedAndShown() pair the file handed to the opener with the bar that names
// it.
class DocumentsFlow : public ::testing::Test {
protected:
    DocumentsFlow() {
        f.presentOrganization();
        AppDatabase& db = f.scope->database();
        // Seeding follows the ids: the contract needs the unit and the tenant, and the installment
        // and the payment need the contract.
        const test::SeededBuilding tower = test::seedBuilding(db, {.ownerId = test::defaultOwnerId(db), .name = QStringLiteral("برج الريان"), .units = 1});
        const QString salem = test::seedTenant(db, {.fullNameAr = QStringLiteral("سالم")});
        contract = test::seedContract(db, {.contractNo = QStringLiteral("C-2026-0001"), .tenantIds = {salem}, .unitIds = {tower.unitIds[0]}});
        test::seedInstallment(db, {.contractId = contract, .seqNo = 1, .dueDate = QStringLiteral("2026-12-01"), .baseMinor = 450000});
        test::seedPayment(db, {.contractId = contract, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000001"),
                               .paidOn = QStringLiteral("2026-12-02"), .amountMinor = 100000});
        root = test::showRootView(*f.scope);
    }
    // The window goes before the scope it was built over. The order of the fields gives the same
    // today, and this keeps it so if they are moved.
    ~DocumentsFlow() override { root.reset(); }

    // Polls until the section's branch shows a Page and gives null when the time runs out, so
    // callers assert on the result before using it.
    template <typename Page>
    Page* pageIn(Section section) {
        Page* page = nullptr;
        (void)QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(section));
            QWidget* current = branch ? branch->currentWidget() : nullptr;
            page = dynamic_cast<Page*>(current);
            // The branch's current widget may be the page itself or a container around it, so its
            // children are searched when the cast fails.
            if (!page && current) page = current->findChild<Page*>();
            return page != nullptr;
        }, test::kAwaitLimitMs);
        return page;
    }

    // Waits for the opener to be handed one more file, then for the bar that
    // says where that file is; gives the file.
    QString savedAndShown(std::size_t calls) {
        // The count is the running total since the fixture was built, not the files of one step,
        // and must match exactly. A missing or an extra call ends the wait with an empty path,
        // which then fails the caller's check on the folder.
        if (!QTest::qWaitFor([&] { return f.opener->calls.size() == calls; }, test::kAwaitLimitMs)) return {};
        // The result of the second wait is dropped on purpose: the path is returned even if the
        // bar never names it, and the caller's checks on shown() then fail and print what the bar
        // did say.
        const QString path = f.opener->calls.back().target;
        (void)QTest::qWaitFor([&] { return barText() == savedText(path); }, test::kAwaitLimitMs);
        return path;
    }
    QString barText() const {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar && bar->isVisible() ? bar->textLabel()->text() : QString();
    }
    // Finds the button by its exact label, and gives null when no bar is up or no button matches.
    QPushButton* barButton(const QString& label) const {
        if (DvSnackBar* bar = f.scope->snackBarHost().current())
            for (QPushButton* b : bar->actionButtons())
                if (b->text() == label) return b;
        return nullptr;
    }
    // What a reader sees: the wrap marks take no room.
    QString shown() const { return barText().remove(QChar(0x200B)); }

    test::AppFixture f{{}, false, true};
    QString contract;
    std::unique_ptr<RootView> root;
};

TEST_F(DocumentsFlow, TheStatementAReceiptRowAndTheSamplePdfEachSayWhereTheFileWent) {
    // The contract's statement.
    f.scope->router().go(QStringLiteral("/contracts/") + contract);
    ContractDetailScreen* detail = pageIn<ContractDetailScreen>(Section::Contracts);
    ASSERT_NE(detail, nullptr);
    // The page exists before its contract has been read, so the statement button is pressed only
    // once there is a contract to print.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->hasContract(); }, test::kAwaitLimitMs));
    detail->statementButton()->click();
    const QString statement = savedAndShown(1);
    // Only the folder and the start of the name are fixed here; what follows the last dash is left
    // open.
    ASSERT_TRUE(statement.contains(QStringLiteral("/Dalvor/statements/statement-C-2026-0001-"))) << statement.toStdString();
    EXPECT_TRUE(QFileInfo::exists(statement));
    EXPECT_TRUE(shown().contains(QFileInfo(statement).fileName())) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QFileInfo(statement).path()));
    ASSERT_NE(barButton(QStringLiteral("إظهار في المجلد")), nullptr);
    barButton(QStringLiteral("إظهار في المجلد"))->click();
    // Revealing the file goes through the same opener and is call 2, which is why the receipt
    // below waits for call 3.
    ASSERT_EQ(f.opener->calls.size(), 2u);
    EXPECT_EQ(f.opener->calls.back().kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(f.opener->calls.back().target, statement);
    ASSERT_NE(barButton(QStringLiteral("نسخ المسار")), nullptr);
    barButton(QStringLiteral("نسخ المسار"))->click();
    // The clipboard must hold the plain path, equal to the one the opener got, without the wrap
    // marks the bar's text may carry.
    EXPECT_EQ(QApplication::clipboard()->text(), statement);

    // A receipt from its row's PDF icon.
    f.scope->router().go(QStringLiteral("/payments?view=receipts"));
    PaymentsScreen* payments = pageIn<PaymentsScreen>(Section::Payments);
    ASSERT_NE(payments, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return payments->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    test::clickCellAction(payments->receiptsTable()->table(), 0, 6, 0);
    // Call 1 was the statement and call 2 its reveal; copying the path adds none, so the receipt
    // is call 3.
    const QString receipt = savedAndShown(3);
    ASSERT_TRUE(receipt.contains(QStringLiteral("/Dalvor/receipts/RCP-2026-000001-"))) << receipt.toStdString();
    EXPECT_TRUE(shown().contains(QFileInfo(receipt).fileName())) << shown().toStdString();
    EXPECT_NE(barButton(QStringLiteral("إظهار في المجلد")), nullptr);

    // The sample document of the settings' document card.
    f.scope->router().go(QStringLiteral("/settings"));
    SettingsScreen* settings = pageIn<SettingsScreen>(Section::Settings);
    ASSERT_NE(settings, nullptr);
    settings->selectTab(int(SettingsTab::Organization));
    DocBrandCard* card = nullptr;
    // The wait also sets card: it goes on until the first document card among the settings' cards
    // is visible, so the button pressed next is on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : settings->cards())
            if ((card = qobject_cast<DocBrandCard*>(w))) return card->isVisible();
        return false;
    }, test::kAwaitLimitMs));
    card->sampleButton()->click();
    const QString sample = savedAndShown(4);
    ASSERT_TRUE(sample.contains(QStringLiteral("/Dalvor/reports/sample-"))) << sample.toStdString();
    EXPECT_TRUE(shown().contains(QFileInfo(sample).fileName())) << shown().toStdString();
    EXPECT_NE(barButton(QStringLiteral("نسخ المسار")), nullptr);
}

}  // namespace
