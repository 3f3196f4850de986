/*
 * Plays an office user's day against the real application: it opens pages through the router,
 * fills in their dialogs, and reads back what the screens, the database and the exported PDFs
 * hold. A run is a scope with a view over it, and both are rebuilt on the same folders, clock and
 * secure store when a backup is restored. Steps wait for the page, act, then confirm the outcome,
 * mostly in the database; an empty text or false means that a wait or check failed. Onboarding has
 * to come first, since the other steps need the shell.
 */
#include "office_day.h"

#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "core/formatting/short_date_locale.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "core/formatting/digits.h"
#include "core/os/app_folders.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "l10n/app_localizations.h"
#include "features/contracts/presentation/contract_action_dialogs.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/presentation/cash_flow_card.h"
#include "features/dashboard/presentation/dashboard_screen.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/expenses/presentation/expense_summary_cards.h"
#include "features/expenses/presentation/expenses_screen.h"
#include "features/expenses/presentation/new_expense_dialog.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/contracts/presentation/contracts_screen.h"
#include "features/contracts/presentation/new_contract_dialog.h"
#include "features/contracts/presentation/parts/contract_overview_cards.h"
#include "features/contracts/presentation/parts/contract_tab_cards.h"
#include "features/maintenance/presentation/maintenance_screen.h"
#include "features/maintenance/presentation/new_ticket_dialog.h"
#include "features/maintenance/presentation/ticket_detail_screen.h"
#include "features/maintenance/presentation/ticket_dialogs.h"
#include "features/onboarding/presentation/onboarding_screen.h"
#include "features/owners/presentation/owner_edit_dialog.h"
#include "features/owners/presentation/owners_screen.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/payments/presentation/record_payment_dialog.h"
#include "features/payments/presentation/void_receipt_dialog.h"
#include "features/properties/presentation/new_property_dialog.h"
#include "features/properties/presentation/structure_card.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/reports/presentation/report_rail.h"
#include "features/reports/presentation/reports_screen.h"
#include "features/search/presentation/search_palette.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "app/startup/restore_reopen.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/table/live_table_model.h"
#include "features/tenants/presentation/new_tenant_dialog.h"
#include "features/tenants/presentation/tenant_detail_screen.h"
#include "features/tenants/presentation/tenants_screen.h"
#include "features/onboarding/type_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/date_change.h"
#include "support/fixtures/table_actions.h"
#include "support/live_query_waits.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/form/amount_field.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QUuid>

namespace dv::test {
namespace {

// The backup passphrase chosen at onboarding and typed again to restore.
const QString kPassphrase = QStringLiteral("correct horse");

// Runs the event loop while it polls, so live queries, dialogs and timers move on during the wait.
// At the time limit it returns false, and the caller decides whether that matters.
bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kAwaitLimitMs); }

// For dialogs that are windows of their own. It waits for a visible window of type T, with the
// given object name unless that is empty, and returns null at the time limit. If several match,
// the last one listed is returned.
template <typename T>
T* topLevel(const QString& objectName = {}) {
    T* found = nullptr;
    (void)waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName))
                found = t;
        return found != nullptr;
    });
    return found;
}

// Closing is the sign of success: a dialog that is deleted clears the pointer, and one that is
// merely hidden stops being visible. A dialog that refuses its input stays open, so the result is
// false after the time limit. Whether the data was stored is left to the caller to check.
template <typename D>
bool confirm(QPointer<D> dialog) {
    if (dialog.isNull()) return false;
    dialog->confirmButton()->click();
    return waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); });
}

}  // namespace

// Each instance gets a folder with a fresh unique name, so tests do not see each other's data.
// prefs_ and folders_ are built from root_, so root_ has to be declared ahead of them in the
// class. The day starts at 10:00 on 14 December 2026 and stands still until moveClockTo().
OfficeDay::OfficeDay(bool english)
    : english_(english),
      root_(tempDir(QStringLiteral("office-day/") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
      prefs_(root_ + QStringLiteral("/prefs.ini"), QSettings::IniFormat),
      folders_(std::make_shared<FixedFolders>(root_)),
      clock_(std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)))),
      secure_(std::make_shared<MemorySecureStore>()),
      opener_(std::make_shared<RecordingSystemOpener>()) {
    openRun();
}

// One run over the installation: its folders, key, secure store and
// preferences outlive the run, as they do between two starts.
void OfficeDay::openRun() {
    AppScope::Overrides o;
    o.secureStore = secure_;
    o.folders = folders_;
    o.clock = clock_;
    o.opener = opener_;
    o.trayAvailable = [] { return false; };
    o.serviceHooks = true;
    o.shellHooks.makeUpdateBanner = [] { return nullptr; };  // no release feed in tests
    // This just notes the request, because the scope cannot be torn down from inside a callback it
    // is running. restoreNewestBackup() waits for the flag and then replaces the run from outside.
    o.reopenRun = [this] { reopenAsked_ = true; };
    scope_ = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("office-day-key-0123456789abcdefghijklmno=")),
                                        prefs_, std::move(o));
    // The view refers to the scope, so it is made second. For the same reason a caller that opens
    // another run has to reset the old view first: assigning scope_ above would otherwise destroy
    // the old scope under a living view.
    view_ = std::make_unique<RootView>(*scope_);
    scope_->snackBarHost().attach(view_.get());
    view_->resize(1440, 900);
    view_->show();
    // Onboarding types into whichever widget has the focus, and Qt reports a focus widget only
    // while a window of the application is active.
    QApplication::setActiveWindow(view_.get());
    (void)QTest::qWaitForWindowActive(view_.get());
}

OfficeDay::~OfficeDay() {
    // The view goes while the scope it was built on is still alive.
    view_.reset();
    // The language is shared by the whole process, so an English day would otherwise leak into the
    // tests that run after it.
    CurrentLanguage::set(QStringLiteral("ar"));
    setShortDateLocale(QStringLiteral("ar"));  // the run's English marks stay with it
}

QString OfficeDay::t(const char* ar, const char* en) const { return QString::fromUtf8(english_ ? en : ar); }

// Walks from the view to the section's current widget afresh on every poll, as each link can be
// missing while the router is still moving. The page may be that widget or lie inside it. A
// returned page need not have its data yet, so callers go on to wait for states such as
// hasContract() or hasTenant().
template <typename Page>
Page* OfficeDay::page(int section) {
    Page* found = nullptr;
    (void)waitUntil([&] {
        RouterView* router = view_->routerView();
        AppShell* shell = router ? router->shell() : nullptr;
        BranchView* branch = shell ? shell->branch(section) : nullptr;
        QWidget* current = branch ? branch->currentWidget() : nullptr;
        found = current ? qobject_cast<Page*>(current) : nullptr;
        if (!found && current) found = current->findChild<Page*>();
        return found != nullptr;
    });
    return found;
}

QString OfficeDay::snackText() {
    DvSnackBar* bar = scope_->snackBarHost().current();
    return bar ? bar->textLabel()->text() : QString();
}

// First column of the first row, which has to be a text value. No row and a failed query both give
// an empty text, so the steps can poll this until a record appears. The statement and its binds
// are captured by copy, so the query does not depend on the caller's variables.
QString OfficeDay::text(const QString& sql, std::vector<SqlValue> binds) {
    const auto r = awaitResult(scope_->database().run<QString>([sql, binds](DbSession& s) -> Result<QString> {
        const SqlRows rows = s.select(sql, binds);
        return rows.empty() ? QString() : std::get<QString>(rows.at(0, 0));
    }));
    return r.isOk() ? r.value() : QString();
}

// Meant for statements that are sure to return a row, such as count(*), because the first row is
// read unchecked. A failed query gives -1, which no count can equal.
std::int64_t OfficeDay::scalar(const QString& sql, std::vector<SqlValue> binds) {
    const auto r = awaitResult(scope_->database().run<std::int64_t>([sql, binds](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(sql, binds).at(0, 0));
    }));
    return r.isOk() ? r.value() : -1;
}

// Joins all the digits into one number, so an amount with two decimals comes out in hundredths:
// "1,000.00" gives 100000, while "100%" gives 100. Signs and separators are dropped. Text without
// a digit gives -1, which keeps a blank label apart from a real 0.
std::int64_t OfficeDay::digits(const QString& shown) {
    QString only;
    for (const QChar c : foldDigits(shown))
        if (c.isDigit()) only += c;
    return only.isEmpty() ? -1 : only.toLongLong();
}

// Keeps separate numbers apart where digits() would join them: "3 / 1,200" gives {3, 1200}. A
// comma belongs to its number but a decimal point ends it, so "1,000.00" would give {1000, 0}.
QList<std::int64_t> OfficeDay::numbers(const QString& shown) {
    QList<std::int64_t> out;
    auto it = QRegularExpression(QStringLiteral("[0-9][0-9,]*")).globalMatch(foldDigits(shown));
    while (it.hasNext()) out << it.next().captured(0).remove(QLatin1Char(',')).toLongLong();
    return out;
}

// ---------------------------------------------------------------- steps

bool OfficeDay::onboard(const QString& nameAr, const QString& nameEn) {
    AppRouter& router = scope_->router();
    if (!waitUntil([&] { return router.top() == AppRouter::Top::Onboarding; })) return false;
    OnboardingScreen* screen = nullptr;
    if (!waitUntil([&] { return (screen = view_->findChild<OnboardingScreen*>()) != nullptr; })) return false;
    // Looks the button up through screen on each call, so it follows the pointer when the language
    // switch below makes that point to another screen.
    auto button = [&](const char* name) { return screen->findChild<QPushButton*>(QString::fromLatin1(name)); };
    // Typing goes to the focus widget, so every step first waits for its own field to have the
    // focus. Without that the keys could land in the field of the step before.
    auto focused = [&](const char* name) {
        return waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String(name); });
    };
    if (english_) {
        QTest::mouseClick(button("lang-en"), Qt::LeftButton);
        // The screen is searched for again because changing the language may replace it, which
        // would leave the old pointer dangling. The caption "Next" shows that the English texts
        // are in place.
        if (!waitUntil([&] {
                screen = view_->findChild<OnboardingScreen*>();
                return screen && button("next")->text() == QLatin1String("Next");
            }))
            return false;
    }
    QTest::mouseClick(button("next"), Qt::LeftButton);
    if (!focused("nameAr")) return false;
    typeText(QApplication::focusWidget(), nameAr);
    // The name fields are crossed with Tab and left with Return, so the walk also covers the tab
    // order and moving on from the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!focused("nameEn")) return false;
    typeText(QApplication::focusWidget(), nameEn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (!focused("vat")) return false;  // the default 15 % and the Gregorian calendar stay
    QTest::mouseClick(button("next"), Qt::LeftButton);
    if (!focused("passphrase")) return false;
    typeText(QApplication::focusWidget(), kPassphrase);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!focused("confirmation")) return false;
    typeText(QApplication::focusWidget(), kPassphrase);
    auto* ack = screen->findChild<QCheckBox*>(QStringLiteral("acknowledged"));
    // A plain mouseClick hits the middle of the widget, which may be empty space beside a short
    // label in a wide layout. The style is asked where the box itself is drawn, and the click goes
    // there.
    QStyleOptionButton box;
    box.initFrom(ack);
    QTest::mouseClick(ack, Qt::LeftButton, Qt::NoModifier, ack->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, ack).center());
    QTest::mouseClick(button("next"), Qt::LeftButton);
    // The router can reach Shell before its widgets exist, and the next step needs both.
    return waitUntil([&] { return router.top() == AppRouter::Top::Shell && view_->routerView() && view_->routerView()->shell(); });
}

bool OfficeDay::addOwner(const QString& name) {
    scope_->router().go(QStringLiteral("/owners"));
    auto* list = page<OwnersScreen>(int(Section::Owners));
    // Waiting for rows works even before the first owner is added, because onboarding leaves the
    // office itself in the list as the default owner.
    if (!list || !waitUntil([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; })) return false;
    list->newButton()->click();
    // Looked up straight after the click with no wait, so the button has to open its dialog within
    // click() and without blocking. The other steps that open a dialog from a page rely on the
    // same.
    QPointer<OwnerEditDialog> dialog = list->findChild<OwnerEditDialog*>();
    if (dialog.isNull()) return false;
    dialog->nameField()->setText(name);
    return confirm(dialog) && !text(QStringLiteral("SELECT id FROM owners WHERE name = ?1"), {name}).isEmpty();
}

// Shared opening of the steps that start from a list page: go there, press its new button, and
// hand back the dialog found under the page. Page has to offer newButton(). A null pointer means
// that the page or the dialog did not appear.
template <typename Page, typename Dialog>
QPointer<Dialog> OfficeDay::openNew(const QString& location, int section) {
    scope_->router().go(location);
    Page* list = page<Page>(section);
    if (!list) return {};
    list->newButton()->click();
    return list->template findChild<Dialog*>();
}

QString OfficeDay::addBuilding(const QString& name, const QString& owner, int floors, int perFloor) {
    auto dialog = openNew<PropertiesScreen, NewPropertyDialog>(QStringLiteral("/properties"), int(Section::Properties));
    if (dialog.isNull()) return {};
    dialog->nameField()->setText(name);
    dialog->buildingCard()->click();
    QComboBox* owners = dialog->ownerField();
    // The owners arrive from a query and the type gets its default text later than the dialog
    // opens. Confirming sooner would send a form without them.
    if (!waitUntil([&] { return owners->findText(owner) >= 0 && !dialog->typeField()->text().isEmpty(); })) return {};
    const int at = owners->findText(owner);
    owners->setCurrentIndex(at);
    // setCurrentIndex() does not emit activated, which Qt reserves for a choice made by the user.
    // It is emitted by hand so that code listening for the user's choice runs too.
    emit owners->activated(at);
    dialog->floorsField()->setText(QString::number(floors));
    dialog->perFloorField()->setText(QString::number(perFloor));
    if (!confirm(dialog)) return {};
    // The new record is found again by its name, so a test has to give each property a name of its
    // own.
    return text(QStringLiteral("SELECT id FROM properties WHERE name = ?1 AND deleted_at IS NULL"), {name});
}

QString OfficeDay::addTenant(const QString& name, const QString& phone) {
    auto dialog = openNew<TenantsScreen, NewTenantDialog>(QStringLiteral("/tenants"), int(Section::Tenants));
    if (dialog.isNull()) return {};
    dialog->nameField()->setText(name);
    // Sent as key presses, so the field's own handling of typed input is exercised, which
    // setText() would partly bypass.
    QTest::keyClicks(dialog->phoneField(), phone);
    if (!confirm(dialog)) return {};
    // The name is looked up in full_name_ar whichever script it is written in; an English name is
    // found there as well.
    return text(QStringLiteral("SELECT id FROM tenants WHERE full_name_ar = ?1"), {name});
}

QString OfficeDay::addContract(const QString& unitId, const QString& tenantId, const QString& calendar,
                               const QString& frequency, const QString& rent, QDate start, QDate end) {
    scope_->router().go(QStringLiteral("/contracts"));
    auto* list = page<ContractsScreen>(int(Section::Contracts));
    if (!list) return {};
    // Counted before the dialog opens: exactly one more row afterwards proves that this
    // confirmation stored a contract, even if the unit has had others.
    const std::int64_t before = scalar(QStringLiteral("SELECT count(*) FROM contracts"));
    list->newButton()->click();
    QPointer<NewContractDialog> dialog = list->findChild<NewContractDialog*>();
    if (dialog.isNull()) return {};
    // Both choices fail until their lists are loaded, so they are retried on each poll. The tenant
    // is not tried until the unit has been accepted.
    if (!waitUntil([&] { return dialog->chooseUnit(unitId) && dialog->chooseTenant(tenantId); })) return {};
    // Matched on the item's data and not its caption, so the same key works in either language. An
    // unknown key gives index -1, which clears the selection.
    dialog->calendarField()->setCurrentIndex(dialog->calendarField()->findData(calendar));
    dialog->frequencyField()->setCurrentIndex(dialog->frequencyField()->findData(frequency));
    // Without a valid start the dialog keeps the dates it proposes, and an end passed alone is
    // ignored; a caller who wants a fixed period gives both.
    if (start.isValid()) {
        dialog->startField()->setValue(start);
        dialog->endField()->setValue(end);
    }
    QTest::keyClicks(dialog->rentField(), rent);
    if (!confirm(dialog) || !waitUntil([&] { return scalar(QStringLiteral("SELECT count(*) FROM contracts")) == before + 1; }))
        return {};
    // Asking for the active contract tells the new one from ended contracts on the same unit. A
    // contract stored with another status therefore gives an empty result, even though it was
    // saved.
    return text(QStringLiteral("SELECT c.id FROM contracts c JOIN contract_units u ON u.contract_id = c.id "
                               "WHERE u.node_id = ?1 AND c.status = 'active'"),
                {unitId});
}

QString OfficeDay::recordPayment(const QString& contractNo, const QString& amount) {
    scope_->router().go(QStringLiteral("/payments"));
    auto* screen = page<PaymentsScreen>(int(Section::Payments));
    if (!screen) return {};
    screen->viewButton(PaymentsView::worklist)->click();
    auto* table = screen->worklistTable();
    int row = -1;
    // The rows come from a live query, so the search is repeated until the contract turns up. It
    // stops at the first match, so with several open installments the topmost one is paid.
    if (!waitUntil([&] {
            for (int r = 0; r < table->model()->rowCount() && row < 0; ++r)
                if (table->model()->row(r).contractNo == contractNo) row = r;
            return row >= 0;
        }))
        return {};
    const std::int64_t before = scalar(QStringLiteral("SELECT count(*) FROM payments"));
    // The numbers are positions: column 6 of the row, first action in the cell. They have to
    // follow the table if its columns or actions are rearranged.
    clickCellAction(table->table(), row, 6, 0);
    QPointer<RecordPaymentDialog> dialog = screen->findChild<RecordPaymentDialog*>();
    if (dialog.isNull()) return {};
    dialog->amountField()->setText(amount);
    if (!confirm(dialog) || !waitUntil([&] { return scalar(QStringLiteral("SELECT count(*) FROM payments")) == before + 1; }))
        return {};
    // The clock stands still between moves, so several payments can carry the same created_at. The
    // rowid settles the tie in favour of the one inserted last.
    return text(QStringLiteral("SELECT receipt_no FROM payments ORDER BY created_at DESC, rowid DESC LIMIT 1"));
}

bool OfficeDay::voidReceipt(const QString& receiptNo, const QString& reason) {
    scope_->router().go(QStringLiteral("/payments?view=receipts"));
    auto* screen = page<PaymentsScreen>(int(Section::Payments));
    // The worklist and the receipts share one page type, so finding the page is not enough: the
    // view has to have switched before its table is read.
    if (!screen || !waitUntil([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; })) return false;
    auto* table = screen->receiptsTable();
    int row = -1;
    if (!waitUntil([&] {
            for (int r = 0; r < table->model()->rowCount() && row < 0; ++r)
                if (table->model()->row(r).receiptNo == receiptNo) row = r;
            return row >= 0;
        }))
        return false;
    // Same cell position as in the worklist, but the fourth action, counted from 0.
    clickCellAction(table->table(), row, 6, 3);
    QPointer<VoidReceiptDialog> dialog = screen->findChild<VoidReceiptDialog*>();
    if (dialog.isNull()) return false;
    dialog->reasonField()->setText(reason);
    // A voided receipt keeps its row and gets a voided_at, so the check looks for that mark; the
    // number of payments does not change.
    return confirm(dialog) &&
           waitUntil([&] { return scalar(QStringLiteral("SELECT count(*) FROM payments WHERE receipt_no = ?1 AND voided_at IS NOT NULL"),
                                         {receiptNo}) == 1; });
}

QString OfficeDay::renew(const QString& contractId) {
    scope_->router().go(QStringLiteral("/contracts/") + contractId);
    auto* screen = page<ContractDetailScreen>(int(Section::Contracts));
    if (!screen || !waitUntil([&] { return screen->hasContract() && screen->renewButton()->isVisibleTo(screen); })) return {};
    screen->renewButton()->click();
    if (!confirm(QPointer<RenewContractDialog>(screen->findChild<RenewContractDialog*>()))) return {};
    // The new contract is recognised by its link back to the old one. A contract renewed earlier
    // would satisfy this at once, so renew each contract once at most.
    if (!waitUntil([&] { return !text(QStringLiteral("SELECT id FROM contracts WHERE renewed_from_id = ?1"), {contractId}).isEmpty(); }))
        return {};
    return text(QStringLiteral("SELECT id FROM contracts WHERE renewed_from_id = ?1"), {contractId});
}

bool OfficeDay::terminate(const QString& contractId, QDate on, const QString& reason) {
    scope_->router().go(QStringLiteral("/contracts/") + contractId);
    auto* screen = page<ContractDetailScreen>(int(Section::Contracts));
    if (!screen || !waitUntil([&] { return screen->hasContract() && screen->terminateButton()->isVisibleTo(screen); })) return false;
    screen->terminateButton()->click();
    QPointer<TerminateContractDialog> dialog = screen->findChild<TerminateContractDialog*>();
    if (dialog.isNull()) return false;
    dialog->dateField()->setValue(on);
    dialog->reasonField()->setText(reason);
    // Done when the stored status is terminated. A dialog that closes without bringing that about
    // counts as a failure.
    return confirm(dialog) &&
           waitUntil([&] { return text(QStringLiteral("SELECT status FROM contracts WHERE id = ?1"), {contractId}) == QLatin1String("terminated"); });
}

bool OfficeDay::addExpense(const QString& description, const QString& amount) {
    scope_->router().go(QStringLiteral("/expenses"));
    auto* list = page<ExpensesScreen>(int(Section::Expenses));
    // Any state but loading will do, since the first expense of the day is added to an empty list,
    // where waiting for rows would run out.
    if (!list || !waitUntil([&] { return list->showing() != ExpensesScreen::Loading; })) return false;
    const std::int64_t before = scalar(QStringLiteral("SELECT count(*) FROM expenses"));
    list->newButton()->click();
    QPointer<NewExpenseDialog> dialog = list->findChild<NewExpenseDialog*>();
    if (dialog.isNull()) return false;
    dialog->descriptionField()->setText(description);
    dialog->amountField()->setText(amount);
    dialog->vatButton()->click();
    return confirm(dialog) && waitUntil([&] { return scalar(QStringLiteral("SELECT count(*) FROM expenses")) == before + 1; });
}

OfficeDay::Reminder OfficeDay::reminder(const QString& tenantId, const QString& templateKey) {
    scope_->router().go(QStringLiteral("/tenants/") + tenantId);
    auto* screen = page<TenantDetailScreen>(int(Section::Tenants));
    if (!screen || !waitUntil([&] { return screen->hasTenant(); })) return {};
    QTest::mouseClick(screen->sendMessageButton(), Qt::LeftButton);
    QPointer<SendMessageDialog> dialog;
    // This dialog is searched for among the application's windows and not under the page. It also
    // has to finish loading before its templates can be chosen.
    if (!waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<SendMessageDialog*>(w); d && d->isVisible()) dialog = d;
            return dialog && !dialog->isLoading();
        }))
        return {};
    QComboBox* choice = dialog->templateChoice();
    Reminder shown;
    if (waitUntil([&] { return choice->findData(templateKey) >= 0; })) {
        const QString before = dialog->textEdit()->toPlainText();
        const int at = choice->findData(templateKey);
        // If the wanted template is already selected, choosing it again may leave the text as it
        // was. The wait below then asks for a loaded, non-empty text and drops the demand for a
        // changed one.
        const bool chosen = choice->currentIndex() == at;
        choice->setCurrentIndex(at);
        emit choice->activated(at);
        (void)waitUntil([&] {
            const QString now = dialog->textEdit()->toPlainText();
            return !dialog->isLoading() && !now.isEmpty() && (chosen || now != before);
        });
        shown = {dialog->textEdit()->toPlainText(), dialog->emptyWarning()->isVisible()};
    }
    // Cancelled also when the template was not offered, so the dialog does not stay open over the
    // next step. The caller then gets an empty Reminder.
    dialog->cancelButton()->click();
    (void)waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); });
    return shown;
}

QString OfficeDay::maintenanceTicket(const QString& title, const QString& propertyId, const QString& cost) {
    auto dialog = openNew<MaintenanceScreen, NewTicketDialog>(QStringLiteral("/maintenance"), int(Section::Maintenance));
    if (dialog.isNull()) return {};
    dialog->titleField()->setText(title);
    QComboBox* properties = dialog->propertyField();
    if (!waitUntil([&] { return properties->findData(propertyId) >= 0; })) return {};
    properties->setCurrentIndex(properties->findData(propertyId));
    if (!confirm(dialog)) return {};
    const QString id = text(QStringLiteral("SELECT id FROM maintenance_tickets WHERE title = ?1"), {title});
    if (id.isEmpty()) return {};
    // Each stage is checked by a change from the status before it, so this walk does not depend on
    // the names of the statuses. The status is read anew on every poll.
    const auto status = [&] { return text(QStringLiteral("SELECT status FROM maintenance_tickets WHERE id = ?1"), {id}); };

    scope_->router().go(QStringLiteral("/maintenance/") + id);
    auto* screen = page<TicketDetailScreen>(int(Section::Maintenance));
    if (!screen || !waitUntil([&] { return screen->hasTicket() && screen->startButton()->isVisibleTo(screen); })) return {};
    const QString opened = status();
    screen->startButton()->click();
    // Waits for the screen and the database together: the complete button has to be offered and
    // the new status stored before the cost is entered.
    if (!waitUntil([&] { return screen->completeButton()->isVisibleTo(screen) && status() != opened; })) return {};
    screen->costButton()->click();
    QPointer<SetCostDialog> costs = screen->findChild<SetCostDialog*>();
    if (costs.isNull()) return {};
    costs->costField()->setText(cost);
    if (!confirm(costs)) return {};
    // Taken after the cost dialog has closed, as the value that completing the ticket has to
    // change.
    const QString started = status();
    screen->completeButton()->click();
    if (!waitUntil([&] { return status() != started; })) return {};
    return id;
}

ReportData OfficeDay::report(ReportKind kind) {
    scope_->router().go(QStringLiteral("/reports"));
    auto* screen = page<ReportsScreen>(int(Section::Reports));
    if (!screen || !waitUntil([&] { return !screen->isLoading(); })) return {};
    screen->rail()->entry(kind)->click();
    // All three conditions are needed. Right after the click the screen may still hold the
    // previous report, and the new kind may be set before its result has arrived.
    if (!waitUntil([&] { return screen->kind() == kind && !screen->isLoading() && screen->result().has_value(); })) return {};
    return *screen->result();
}

QString OfficeDay::exportReport(const QString& format) {
    // Does not navigate: it exports whatever the reports page is showing, so call report() first
    // to choose the kind. An empty path means that there was no page or no export.
    auto* screen = page<ReportsScreen>(int(Section::Reports));
    return screen ? screen->exportAs(format).value_or(QString()) : QString();
}

BackupCard* OfficeDay::backupCard() {
    scope_->router().go(QStringLiteral("/settings"));
    auto* screen = page<SettingsScreen>(int(Section::Settings));
    if (!screen) return nullptr;
    // The card is on the data security tab, so that tab is selected before the cards are searched.
    // Null if the page or the card is not there.
    screen->selectTab(int(SettingsTab::DataSecurity));
    for (QWidget* w : screen->cards())
        if (auto* card = qobject_cast<BackupCard*>(w)) return card;
    return nullptr;
}

bool OfficeDay::backUp() {
    BackupCard* card = backupCard();
    if (!card) return false;
    // The status names the archive written (its path a left-to-right embedding), or says why none was.
    const QString marker = QStringLiteral("@");
    // Building the sentence around a marker shows which text stands before and after the path, in
    // either language. Were it "Saved @ now", the prefix would be 6 characters and the tail 4, so
    // "Saved /b/x now" would yield "/b/x".
    const QString sample = CurrentLanguage::catalogue().backupCreated(marker);
    const qsizetype at = sample.indexOf(marker);
    const QString created = sample.left(at);
    const qsizetype tail = sample.size() - at - marker.size();
    card->backUpButton()->click();
    // A status that reports a failure does not begin with the success text, so the wait runs out
    // and the step fails.
    if (!waitUntil([&] { return !card->busy() && card->statusText().startsWith(created); })) return false;
    // A missing file has size 0, so this one test covers both an archive that is not there and one
    // that is empty.
    return QFileInfo(card->statusText().mid(at).chopped(tail)).size() > 0;
}

bool OfficeDay::restoreNewestBackup() {
    BackupCard* card = backupCard();
    if (!card) return false;
    card->restoreButton()->click();
    auto* list = topLevel<RestoreDialog>();
    if (!list) return false;
    // Takes the first entry, on the footing that the list puts the newest backup at the top.
    list->choose(0);
    auto* pass = topLevel<SecretTextDialog>();
    if (!pass) return false;
    pass->field()->setText(kPassphrase);
    pass->actionButton()->click();
    auto* sure = topLevel<QMessageBox>(QStringLiteral("restore-confirm"));
    if (!sure) return false;
    // The button is picked by its role, as its caption depends on the language. The object name
    // above keeps other message boxes from being confirmed by mistake.
    for (QAbstractButton* b : sure->buttons())
        if (sure->buttonRole(b) == QMessageBox::AcceptRole) b->click();
    if (!waitUntil([&] { return reopenAsked_; })) return false;
    // Cleared so that a second restore waits for its own request and does not run on with this
    // one.
    reopenAsked_ = false;
    // The order matters. The view goes before its scope, and the scope before the swap, so that
    // the old run no longer works on the data while it is replaced; the next run then starts on
    // the restored data. Page and dialog pointers from the old run are invalid from here on.
    view_.reset();
    scope_.reset();
    const RestoreSwap swap = swapStagedRestore(*folders_, *clock_);
    openRun();
    // Checked after the run is open again, so a test has a working application even if the swap
    // was not applied. Arriving at the shell and not at onboarding shows that the office was found
    // in the data.
    return swap.applied && waitUntil([&] {
        return scope_->router().top() == AppRouter::Top::Shell && view_->routerView() && view_->routerView()->shell();
    });
}

// The test:: prefix is needed because this member hides the free function of the same name. The
// scope's date source is passed along with the clock so that pages already open can follow the new
// day.
void OfficeDay::moveClockTo(const QDateTime& at) { test::moveClockTo(*clock_, scope_->dates(), at); }

QStringList OfficeDay::receiptText(const QString& contractId, const QString& receiptNo) {
    scope_->router().go(QStringLiteral("/contracts/") + contractId + QStringLiteral("?tab=payments"));
    auto* screen = page<ContractDetailScreen>(int(Section::Contracts));
    if (!screen || !waitUntil([&] { return screen->hasContract(); })) return {};
    screen->selectTab(ContractDetailScreen::Payments);
    ContractPaymentsCard* card = screen->paymentsCard();
    // The button is found by its receipt number and its caption, so the caption has to be in the
    // language of the run.
    const QString open = t("فتح السند", "Open receipt");
    if (!waitUntil([&] { return card->button(receiptNo, open) != nullptr; })) return {};
    // The opener records its calls and launches nothing. Counting them before the click tells this
    // document from those opened by earlier steps.
    const std::size_t calls = opener_->calls.size();
    card->button(receiptNo, open)->click();
    if (!waitUntil([&] { return opener_->calls.size() == calls + 1; })) return {};
    return pdfPageTexts(opener_->calls.back().target);
}

QStringList OfficeDay::statementText(const QString& contractId) {
    scope_->router().go(QStringLiteral("/contracts/") + contractId);
    auto* screen = page<ContractDetailScreen>(int(Section::Contracts));
    if (!screen || !waitUntil([&] { return screen->hasContract(); })) return {};
    const std::size_t calls = opener_->calls.size();
    screen->statementButton()->click();
    // One more recorded call means that the statement has been handed over for opening, and its
    // target is the PDF to read.
    if (!waitUntil([&] { return opener_->calls.size() == calls + 1; })) return {};
    return pdfPageTexts(opener_->calls.back().target);
}

// ---------------------------------------------------------------- what the screens show

QList<std::int64_t> OfficeDay::contractFigures(const QString& contractId, const QList<std::int64_t>& expected) {
    scope_->router().go(QStringLiteral("/contracts/") + contractId);
    auto* screen = page<ContractDetailScreen>(int(Section::Contracts));
    QList<std::int64_t> shown;
    if (!screen) return shown;
    screen->selectTab(ContractDetailScreen::Overview);
    // The figures come from a live query of their own: wait for the expected ones, then read what is there.
    (void)waitUntil([&] {
        // Emptied on each poll; otherwise the second reading would add to the first, and a list of
        // eight could never equal the four expected.
        shown.clear();
        for (int i = 0; i < 4; ++i) shown << digits(screen->financialsCard()->tile(i)->figure()->text());
        return shown == expected;
    });
    return shown;
}

namespace {

// A figure card is awaited by its figure; its caption is read with it.
bool matches(const OfficeDay::Figure& shown, std::int64_t expected) { return shown.value == expected; }
// For readings of the same type as the expectation. A Figure is compared with a plain number, so T
// cannot be deduced for it and the overload above is used.
template <typename T>
bool matches(const T& shown, const T& expected) {
    return shown == expected;
}

}  // namespace

// The expectation just decides when to stop waiting. The last reading is returned either way, so a
// failed test shows what was on the screen. If the page never appears, the result is an empty
// value of whatever type read returns. As the return type is deduced, this definition has to stand
// before its callers.
template <typename Page, typename Expected, typename Read>
auto OfficeDay::shownOn(const QString& location, int section, const Expected& expected, Read read) {
    scope_->router().go(location);
    decltype(read(std::declval<Page*>())) shown{};
    if (Page* screen = page<Page>(section)) (void)waitUntil([&] { return matches(shown = read(screen), expected); });
    return shown;
}

std::int64_t OfficeDay::tenantCollected(const QString& tenantId, std::int64_t expected) {
    // Waits on the first financial tile and reads it with digits(), so for an amount with two
    // decimals the expected value is given in hundredths.
    return shownOn<TenantDetailScreen>(QStringLiteral("/tenants/") + tenantId, int(Section::Tenants), expected,
                                       [](TenantDetailScreen* s) { return digits(s->financialTile(0)->figure()->text()); });
}

QList<std::int64_t> OfficeDay::propertyOccupancy(const QString& propertyId, const QList<std::int64_t>& expected) {
    return shownOn<PropertyDetailScreen>(QStringLiteral("/properties/") + propertyId, int(Section::Properties), expected,
                                         [](PropertyDetailScreen* s) {
                                             // The label holds two numbers, so "1 من 4" reads as
                                             // {1, 4}. Before the property is loaded the list is
                                             // empty and matches no such pair.
                                             return s->hasProperty() ? numbers(s->occupancyPill()->label()) : QList<std::int64_t>{};
                                         });
}

OfficeDay::Figure OfficeDay::expensesThisMonth(std::int64_t expected) {
    return shownOn<ExpensesScreen>(QStringLiteral("/expenses"), int(Section::Expenses), expected, [](ExpensesScreen* s) {
        FigureCard* card = s->cards()->card(0);
        return Figure{digits(card->figure()->text()), card->caption()->text()};
    });
}

// The dashboard's figures count once its first compute is in.
OfficeDay::Figure OfficeDay::dashboardMoneyOut(std::int64_t expected) {
    return shownOn<DashboardScreen>(QStringLiteral("/dashboard"), int(Section::Dashboard), expected, [](DashboardScreen* s) {
        // An empty Figure stands for a dashboard that has not computed yet, so its placeholder
        // text is not read as an amount.
        if (!s->figures().value().has_value()) return Figure{};
        return Figure{digits(s->cashFlow()->outTotal()->text()), s->cashFlow()->outCaption()->text()};
    });
}

QList<std::int64_t> OfficeDay::dashboardKpis(const QList<std::int64_t>& expected) {
    return shownOn<DashboardScreen>(QStringLiteral("/dashboard"), int(Section::Dashboard), expected, [](DashboardScreen* s) {
        QList<std::int64_t> shown;
        // Until the first compute the list stays empty and cannot equal three expected values.
        // Afterwards each card is read with digits(), so "100%" counts as 100 and "0.00" as 0.
        if (s->figures().value().has_value())
            for (int i = 0; i < 3; ++i) shown << digits(s->card(i)->valueLabel()->text());
        return shown;
    });
}

bool OfficeDay::searchFinds(const QString& wanted, const QString& id) {
    // The index follows the journal a moment after each commit: a search that
    // finds nothing is asked again once every commit so far has been heard.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Offscreen, a closed dialog leaves no window active: the window is
        // brought forward first, as the user's click into it would.
        QApplication::setActiveWindow(view_.get());
        (void)QTest::qWaitForWindowActive(view_.get());
        AppShell* shell = view_->routerView()->shell();
        // The palette is opened with Ctrl+K as a user would, which needs the window to be active.
        QTest::keyClick(shell, Qt::Key_K, Qt::ControlModifier);
        SearchPalette* palette = nullptr;
        if (!waitUntil([&] { return (palette = view_->findChild<SearchPalette*>()) != nullptr; })) return false;
        palette->field()->insert(wanted);
        bool found = false;
        // Both conditions matter: before the search has run the palette is not loading either, and
        // its empty list would pass for no result.
        if (waitUntil([&] { return palette->searched() && !palette->loading(); }))
            for (const SearchHit& hit : palette->visibleHits()) found |= hit.i == id;
        // The palette has to be gone before another attempt, or findChild() would pick up the old
        // one with its text still in the field.
        palette->closePalette();
        (void)waitUntil([&] { return view_->findChild<SearchPalette*>() == nullptr; });
        if (found) return true;
        // Lets the pending updates finish before asking again. After three attempts without the
        // record the answer is false.
        settleLiveQueries(scope_->database());
    }
    return false;
}

}  // namespace dv::test
