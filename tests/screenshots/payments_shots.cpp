/*
 * Registers screenshots of the payments screen, as worklist and as receipts, and of the dialogs
 * for recording a payment and voiding a receipt. The screen shots seed the database first, then
 * build a ScreenShot from an address whose query picks the view, and settle until the screen
 * reports that view. The dialog shots skip the seeding and are handed what they show. The last
 * shot joins both sides: it settles the worklist, reports a saved receipt to the screen and
 * settles again until the notice is up.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/payments/presentation/record_payment_dialog.h"
#include "features/payments/presentation/void_receipt_dialog.h"
#include "features/seam/route_match.h"
#include "support/fixtures/people_fixtures.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/table/live_table_model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// Ids that exist only after seeding and that some shots need later: the payment to highlight and
// the contract a saved receipt belongs to.
struct Office {
    QString firstPayment;
    QString contract;
};

// Three contracts on two buildings, installments in every state around
// 2026-12-14, and receipts with one voided and one by transfer.
Office seedOffice(AppDatabase& db) {
    using namespace dv::test;
    const SeededBuilding tower = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("عمارة الياسمين السكنية"), .units = 3});
    const SeededBuilding villas = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("فلل النخيل"), .units = 1});
    const QString salem = seedTenant(db, {.fullNameAr = QStringLiteral("سالم بن عبدالله القحطاني")});
    const QString noura = seedTenant(db, {.fullNameAr = QStringLiteral("نورة الحربي")});
    const QString fahad = seedTenant(db, {.fullNameAr = QStringLiteral("فهد العتيبي")});
    const QString c1 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0001"), .tenantIds = {salem}, .unitIds = {tower.unitIds[0]}});
    const QString c2 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0002"), .tenantIds = {noura}, .unitIds = {tower.unitIds[1]}});
    const QString c3 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0003"), .tenantIds = {fahad}, .unitIds = {villas.unitIds[0]}});
    // Paid in full: 450000 of 450000.
    seedInstallment(db, {.contractId = c1, .seqNo = 11, .dueDate = QStringLiteral("2026-11-01"), .baseMinor = 450000, .paidMinor = 450000});
    // Paid in part: 450000 less 150000 leaves 300000, the same sum that shotTarget() gives as
    // outstanding.
    seedInstallment(db, {.contractId = c1, .seqNo = 12, .dueDate = QStringLiteral("2026-12-01"), .baseMinor = 450000, .paidMinor = 150000});
    // This one and the next fall on either side of the line between overdue and due today, taking
    // 2026-12-14 as today. Each comes to 320000 + 48000 = 368000 with VAT, the amount of the
    // receipts in the loop below.
    seedInstallment(db, {.contractId = c2, .seqNo = 4, .dueDate = QStringLiteral("2026-12-13"), .baseMinor = 320000, .vatMinor = 48000});
    seedInstallment(db, {.contractId = c2, .seqNo = 5, .dueDate = QStringLiteral("2026-12-14"), .baseMinor = 320000, .vatMinor = 48000});
    // The third contract has one installment months past due and one still to come.
    seedInstallment(db, {.contractId = c3, .seqNo = 2, .dueDate = QStringLiteral("2026-09-04"), .baseMinor = 900000});
    seedInstallment(db, {.contractId = c3, .seqNo = 3, .dueDate = QStringLiteral("2027-01-04"), .baseMinor = 900000});
    Office office{.firstPayment = {}, .contract = c1};
    // This receipt and the next carry 450000 and 150000, matching the paid amounts set on
    // installments 11 and 12. A change to one side should be made on the other too.
    office.firstPayment = seedPayment(db, {.contractId = c1, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000001"),
                                           .paidOn = QStringLiteral("2026-11-02"), .amountMinor = 450000});
    seedPayment(db, {.contractId = c1, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000002"), .paidOn = QStringLiteral("2026-12-03"),
                     .amountMinor = 150000});
    seedPayment(db, {.contractId = c3, .tenantId = fahad, .receiptNo = QStringLiteral("RCP-2026-000003"), .paidOn = QStringLiteral("2026-12-05"),
                     .amountMinor = 200000, .voided = true});
    // The counter supplies both the last digit of the receipt number and the month: 4 gives
    // RCP-2026-000004 paid on 2026-04-10, and 9 gives RCP-2026-000009 paid on 2026-09-10. It has
    // to stay a single digit, since 10 would make the month "010" and the receipt number one digit
    // too long.
    for (int i = 4; i <= 9; ++i)
        seedPayment(db, {.contractId = c2, .tenantId = noura, .receiptNo = QStringLiteral("RCP-2026-00000") + QString::number(i),
                         .paidOn = QStringLiteral("2026-0%1-10").arg(i), .amountMinor = 368000});
    return office;
}

// Holds the route the page was built with: a PageContext only refers to it.
struct ScreenShot final : QWidget {
    // The address is parsed with its query, so "/payments?view=receipts" opens the receipts. The
    // match is a member set before the body runs, ready for the page to refer to.
    ScreenShot(AppScope& app, const QString& location) : match(matchLocation(location)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new PaymentsScreen(PageContext{match, app});
        layout->addWidget(page);
    }
    RouteMatch match;
    PaymentsScreen* page;
};

// What the record dialog shows about the contract being paid. The id belongs to no seeded
// contract, so a caller that works against seeded rows replaces it, as the last shot does.
RecordPaymentTarget shotTarget() {
    return {.contractId = QStringLiteral("shot"), .contractNo = QStringLiteral("C-2026-0001"),
            .tenantName = QStringLiteral("سالم بن عبدالله القحطاني"), .outstanding = Money(300000)};
}


}  // namespace

DV_SCREENSHOT("payments.worklist", [](ShotContext& c) {
    seedOffice(c.app().database());
    auto* shot = new ScreenShot(c.app(), QStringLiteral("/payments"));
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == PaymentsScreen::Showing::Worklist; });
});

// Two tenants whose names differ only at their end, each with a rent due: their
// names cut in the middle, "Record payment" and the figures in view.
DV_SCREENSHOT("payments.worklist_cousins", [](ShotContext& c) {
    seedOffice(c.app().database());
    // Added on top of the usual office, so the two names appear among the ordinary rows.
    dv::test::seedCousins(c.app().database());
    auto* shot = new ScreenShot(c.app(), QStringLiteral("/payments"));
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == PaymentsScreen::Showing::Worklist; });
});

// Two payers whose names differ only in the father's name, each with a receipt
// beside the others: cut in their middle they would read alike.
DV_SCREENSHOT("payments.receipts_fathers", [](ShotContext& c) {
    using namespace dv::test;
    AppDatabase& db = c.app().database();
    seedOffice(db);
    const SeededBuilding building = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("برج الياسمين"), .units = 2});
    const QString fathers[] = {QStringLiteral("محمد"), QStringLiteral("خالد")};
    // The first pass gives contract C-2026-0031 and receipt RCP-2026-000020, paid on 2026-12-06
    // with 6000000; the second gives C-2026-0032 and RCP-2026-000021, paid on 2026-12-07 with
    // 6600000. The numbers stay clear of those used by seedOffice(), and both dates are later than
    // its receipts.
    for (int i = 0; i < 2; ++i) {
        const QString tenant = seedTenant(db, {.fullNameAr = QStringLiteral("عبدالرحمن بن %1 بن عبدالعزيز الدوسري").arg(fathers[i])});
        const QString contract = seedContract(db, {.contractNo = QStringLiteral("C-2026-003%1").arg(i + 1), .tenantIds = {tenant},
                                                   .unitIds = {building.unitIds[std::size_t(i)]}});
        seedPayment(db, {.contractId = contract, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-2026-00002%1").arg(i),
                         .paidOn = QStringLiteral("2026-12-0%1").arg(i + 6), .amountMinor = 6000000 + i * 600000});
    }
    auto* shot = new ScreenShot(c.app(), QStringLiteral("/payments?view=receipts"));
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == PaymentsScreen::Showing::Receipts; });
});

DV_SCREENSHOT("payments.receipts_highlight", [](ShotContext& c) {
    // Seeding comes first because the address below needs the payment's id, which is not known
    // before.
    const Office office = seedOffice(c.app().database());
    auto* shot = new ScreenShot(c.app(), QStringLiteral("/payments?view=receipts&highlight=") + office.firstPayment);
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == PaymentsScreen::Showing::Receipts; });
});

DV_SCREENSHOT("payments.record_dialog", [](ShotContext& c) {
    // The date comes from the scope's clock and not from the system's, so it agrees with the rest
    // of the scope.
    auto* dialog = new RecordPaymentDialog(c.app().get<PaymentsRepository>(), shotTarget(), c.app().clock().today(), c.app().snackBars());
    return settled(inPage(dialog), {720, 640}, [] { return true; });
}, QSize{720, 640});

// An amount typed with the Arabic decimal mark: the message wraps under the
// field and the date field moves down, whole.
DV_SCREENSHOT("payments.record_dialog_decimal_mark", [](ShotContext& c) {
    auto* dialog = new RecordPaymentDialog(c.app().get<PaymentsRepository>(), shotTarget(), c.app().clock().today(), c.app().snackBars());
    // Settled before anything is typed, so the message appears in a dialog that already has its
    // size. The page is kept because it, and not the dialog, is what the shot returns.
    QWidget* page = settled(inPage(dialog), {720, 640}, [] { return true; });
    // The character between 2000 and 50 is U+066B, the Arabic decimal separator. The text has to
    // be in place before the click, which is what brings up the message.
    dialog->amountField()->setText(QStringLiteral("2000\u066B50"));
    dialog->confirmButton()->click();
    return page;
}, QSize{720, 640});

DV_SCREENSHOT("payments.void_dialog", [](ShotContext& c) {
    auto* dialog = new VoidReceiptDialog(c.app().get<PaymentsRepository>(), QStringLiteral("shot"), c.app().snackBars());
    return settled(inPage(dialog), {640, 360}, [] { return true; });
}, QSize{640, 360});

DV_SCREENSHOT("payments.after_save", [](ShotContext& c) {
    const Office office = seedOffice(c.app().database());
    auto* shot = new ScreenShot(c.app(), QStringLiteral("/payments"));
    // The worklist has to be up before the save is reported, so the finished picture has the
    // notice over loaded rows.
    settled(shot, {1280, 800}, [shot] { return shot->page->showing() == PaymentsScreen::Showing::Worklist; });
    c.app().snackBarHost().attach(shot);
    // Follows on from the seeded data: number 10 comes after the nine seeded receipts, and 300000
    // settles the whole outstanding sum of shotTarget().
    ReceiptData receipt{.receiptNo = QStringLiteral("RCP-2026-000010"), .paidOn = QDate(2026, 12, 14), .amount = Money(300000),
                        .method = QStringLiteral("cash"), .tenantName = QStringLiteral("سالم بن عبدالله القحطاني"),
                        .contractNo = QStringLiteral("C-2026-0001"), .lines = {}, .credit = Money(0)};
    RecordPaymentTarget target = shotTarget();
    // Swapped for the seeded contract's id, so that afterSave() is given a contract the database
    // really has.
    target.contractId = office.contract;
    // Called directly, without the dialog, so no payment is stored by this function itself.
    shot->page->actions().afterSave(target, receipt);
    // Settles the same widget a second time, now waiting for the notice instead of the worklist.
    return settled(shot, {1280, 800}, [&c] { return c.app().snackBarHost().current() != nullptr; });
});
