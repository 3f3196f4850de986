// The owners section on the feature seam: the list, the owner dialog, the
// owner page with its figures and its statement.
#include "core/db/app_database.h"
#include "core/domain/failure_text.h"
#include "core/formatting/money_text.h"
#include "features/comms/application/message_composer.h"
#include "features/owners/application/owners_list_controller.h"
#include "features/owners/data/owners_repository.h"
#include "features/owners/owners_feature.h"
#include "features/owners/presentation/owner_detail_screen.h"
#include "features/owners/presentation/owner_edit_dialog.h"
#include "features/owners/presentation/owner_statement_tab.h"
#include "features/owners/presentation/owner_summary_cards.h"
#include "features/owners/presentation/owner_tab_bodies.h"
#include "features/owners/presentation/owners_screen.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/recording_message_composer.h"
#include "support/pdf_probe.h"
#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_lines_card.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/system_open.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_column.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Shared setup for the screen tests: one feature fixture with the owners feature registered, and
// helpers that open a screen and wait for its data. Reads arrive on later turns of the event loop,
// so checks that depend on them poll up to kAwaitLimitMs instead of looking once.
class OwnersScreensTest : public ::testing::Test {
protected:
    OwnersScreensTest() {
        // The expected texts below are English. Language and currency locale are static settings
        // that outlive the fixture, so the destructor sets both to Arabic for the tests that
        // follow.
        CurrentLanguage::set(QStringLiteral("en"));
        setCurrencyLocale(QStringLiteral("en"));
        f.add(registerOwnersFeature);
        // Stands in for the message composer and keeps the requests it gets, so a test can read
        // what would have been sent.
        f.registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<RecordingMessageComposer>(); });
    }
    ~OwnersScreensTest() override {
        CurrentLanguage::set(QStringLiteral("ar"));
        setCurrencyLocale(QStringLiteral("ar"));
    }

    AppDatabase& db() { return f.database(); }
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->scalar(sql, std::move(binds)); }
    QString text(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->text(sql, std::move(binds)); }
    // The static_cast holds because the constructor registers a RecordingMessageComposer under
    // this interface; providing another type there would make the cast undefined.
    RecordingMessageComposer& composer() { return static_cast<RecordingMessageComposer&>(f.get<MessageComposer>()); }

    // Waits until the table shows rows, so at least one owner must exist; the default owner is
    // enough.
    OwnersScreen* list() {
        auto* screen = dynamic_cast<OwnersScreen*>(f.show(f.open(QStringLiteral("/owners"))));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
        return screen;
    }
    // Returns once the owner itself is loaded. The figures, the contacts line and the statement
    // may still be on their way, so tests wait for those themselves.
    OwnerDetailScreen* page(const QString& id) {
        auto* screen = dynamic_cast<OwnerDetailScreen*>(f.show(f.open(QStringLiteral("/owners/") + id)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->hasOwner(); }, test::kAwaitLimitMs));
        return screen;
    }
    // Row 0 is the first row as sorted and filtered now, so the same owner can move to another row
    // between calls.
    QString cell(OwnersScreen* s, int row, int column) { return s->table()->view()->model()->index(row, column).data().toString(); }
    // Empty when no notice is showing, which lets callers compare or poll without a null check.
    QString snackText() { return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString(); }
    bool snackReads(const QString& expected) {
        return QTest::qWaitFor([&] { return snackText() == expected; }, test::kAwaitLimitMs);
    }
    // Saves the dialog and waits until it is gone or its button works again.
    static void save(OwnerEditDialog* d) {
        // QPointer turns null once the dialog is deleted. The wait below tests it first, and ||
        // then skips the calls on d, which would otherwise reach a destroyed object.
        QPointer<OwnerEditDialog> open = d;
        d->confirmButton()->click();
        // A closed dialog is deleted on a later turn: wait for that, or for it to stand open again.
        (void)QTest::qWaitFor([&] { return open.isNull() || (!d->isRunning() && d->isVisible()); }, test::kAwaitLimitMs);
    }
    OwnerEditDialog* newOwnerDialog() { return ownerDialog(std::nullopt); }
    // Without an owner the dialog creates one; with an owner it edits that row.
    OwnerEditDialog* ownerDialog(std::optional<Owner> owner) {
        auto* d = new OwnerEditDialog(f.get<OwnersRepository>(), f.snackBars(), std::move(owner), &f.window);
        // Deletes the dialog when it closes, which is how save() and the tests recognize a save
        // that went through: their QPointer becomes null.
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
        return d;
    }
    // The id must exist, as the result is dereferenced unchecked. The returned Owner is a copy of
    // the row at this moment, so later database changes do not reach it.
    Owner ownerRow(const QString& id) {
        auto q = db().watchSingleOrNull(select(db().tables().owners()).where(QStringLiteral("id = ?1"), {id}));
        return *firstValue(std::move(q));
    }

    FeatureFixture f;
};

TEST_F(OwnersScreensTest, ListShowsTheDefaultFirstWithItsPillAndASearchWithoutMatchesKeepsTheHeader) {
    // Khalid gets two units, a contract on one of them and one unpaid installment, while Amal gets
    // a name alone. The rows therefore show both filled cells and their empty forms.
    const QString khalid = seedOwner(db(), {.name = QStringLiteral("Khalid"), .phone = QStringLiteral("0551112233")});
    seedOwner(db(), {.name = QStringLiteral("Amal")});
    const SeededBuilding b = seedBuilding(db(), {.ownerId = khalid, .units = 2});
    const QString t = seedTenant(db());
    const QString c = seedContract(db(), {.tenantIds = {t}, .unitIds = {b.unitIds[0]}});
    // 50000 minor units read as 500.00 in the list, and the due date is already past by the
    // fixture's clock, so the amount counts as overdue.
    seedInstallment(db(), {.contractId = c, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 50000});

    OwnersScreen* s = list();
    // The two seeded owners plus the default one the database starts with. By name the order is
    // the default owner, Amal, Khalid.
    ASSERT_EQ(s->table()->view()->model()->rowCount(), 3);
    EXPECT_EQ(s->table()->view()->model()->index(0, 0).data(TagRole).toString(), QStringLiteral("Default"));
    EXPECT_EQ(cell(s, 1, 0), QStringLiteral("Amal"));
    EXPECT_EQ(s->table()->view()->model()->index(1, 0).data(TagRole).toString(), QString());
    EXPECT_EQ(cell(s, 1, 1), QStringLiteral("—"));
    // Khalid has one building and one contract, so the 2 here can only be his units.
    EXPECT_EQ(cell(s, 2, 3), QStringLiteral("2"));
    EXPECT_EQ(cell(s, 2, 6), QStringLiteral("500.00"));
    // The two money columns show nothing in different ways: this one a dash, the one before it
    // 0.00.
    EXPECT_EQ(cell(s, 1, 6), QStringLiteral("—"));
    EXPECT_EQ(cell(s, 1, 5), QStringLiteral("0.00"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("3"); }, test::kAwaitLimitMs));
    // The card counts owners, not installments; Khalid is the only one in arrears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->cards()->card(3)->detail()->text() == QStringLiteral("1 owner with overdue"); }, test::kAwaitLimitMs));

    // Sorting by name descending keeps the office first.
    s->controller()->toggleSort(OwnerSortColumn::Name);
    // The name sort starts ascending, so one toggle reverses it and Khalid takes row 1 from Amal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(s, 1, 0) == QStringLiteral("Khalid"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(s->table()->view()->model()->index(0, 0).data(TagRole).toString() == QStringLiteral("Default"));

    // Real key events go through the search field, so its link to the controller is tested along
    // with the filter.
    QTest::keyClicks(s->searchField(), QStringLiteral("nobody"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::NoMatches; }, test::kAwaitLimitMs));
    EXPECT_TRUE(s->table()->view()->isVisibleTo(s));  // the header over no rows
    EXPECT_TRUE(s->clearButton()->isVisibleTo(s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("0"); }, test::kAwaitLimitMs));
    // A search without matches must not be taken for a section without owners, which has a message
    // of its own.
    EXPECT_FALSE(s->showsNoOwnersYet());
    s->clearButton()->click();
    // The field empties with the click itself, while the count follows when the rows have been
    // filtered again and so has to be waited for.
    EXPECT_EQ(s->searchField()->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("3"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(s->clearButton()->isVisibleTo(s));
    // The phone is searched with its digits folded.
    QTest::keyClicks(s->searchField(), QStringLiteral("0551"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("1"); }, test::kAwaitLimitMs));
    // The default owner is filtered out like the others when it does not match, so Khalid moves up
    // to row 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(s, 0, 0) == QStringLiteral("Khalid"); }, test::kAwaitLimitMs));
}

// The case name also goes into the owner's name, so the query after an accepted save finds the row
// of that very case.
struct EmailCase {
    const char* name;
    QString typed;
    bool refused;
};

TEST_F(OwnersScreensTest, EmailsAreCheckedOnSaveAndStoredTrimmed) {
    const std::vector<EmailCase> cases{{"no dot after the at sign", QStringLiteral("a@b"), true},
                                       {"a space inside", QStringLiteral("a b@c.d"), true},
                                       {"spaces around", QStringLiteral(" a@b.co "), false}};
    for (const EmailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog, so an error from one cannot show in the next.
        OwnerEditDialog* d = newOwnerDialog();
        QPointer<OwnerEditDialog> open = d;
        d->nameField()->setText(QStringLiteral("Email ") + QString::fromUtf8(c.name));
        d->emailField()->setText(c.typed);
        save(d);
        if (c.refused) {
            // Must come before d is used again: if the dialog had closed, d would point to a
            // deleted object.
            ASSERT_FALSE(open.isNull());
            EXPECT_EQ(d->fieldError(QStringLiteral("email"))->text(), QStringLiteral("Invalid email address"));
            d->reject();
        } else {
            EXPECT_TRUE(open.isNull());
            EXPECT_EQ(text(QStringLiteral("SELECT email FROM owners WHERE name = ?1"), {QStringLiteral("Email ") + QString::fromUtf8(c.name)}),
                      QStringLiteral("a@b.co"));
        }
    }
    // The default owner and the one accepted case. A refused address that was stored all the same
    // would raise the count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners")), 2);
}

TEST_F(OwnersScreensTest, ANameAloneCreatesTheOwnerWithNullsAndABlankNameCallsNothing) {
    OwnerEditDialog* d = newOwnerDialog();
    QPointer<OwnerEditDialog> open = d;
    d->nameField()->setText(QStringLiteral("   "));
    // Returns with the dialog still open, because the blank name is refused; the error label can
    // be read and the same dialog filled in again.
    save(d);
    EXPECT_EQ(d->fieldError(QStringLiteral("name"))->text(), QStringLiteral("This field is required"));
    d->nameField()->setText(QStringLiteral("  Nasser "));
    save(d);
    EXPECT_TRUE(open.isNull());
    // Untyped fields must be NULL, not empty strings, and the name must have lost its spaces, or
    // the count would be 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners WHERE name = 'Nasser' AND phone IS NULL AND email IS NULL "
                                    "AND national_id IS NULL AND notes IS NULL AND is_default = 0")),
              1);
}

TEST_F(OwnersScreensTest, APhoneIsStoredInLatinDigitsAndOneWhatsAppCannotReachIsFlaggedAtEntry) {
    OwnerEditDialog* d = newOwnerDialog();
    QPointer<OwnerEditDialog> open = d;
    // The dialog is searched by object name, so renaming the label there makes this lookup return
    // null.
    auto* warning = d->findChild<QLabel*>(QStringLiteral("phoneWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isVisibleTo(d)) << "blank";
    // Setting the text is enough to show the warning; no save is needed.
    d->phoneField()->setText(QStringLiteral("0512"));
    EXPECT_TRUE(warning->isVisibleTo(d));
    EXPECT_EQ(warning->text(), QStringLiteral("Note: WhatsApp cannot reach this number — a mobile number is usually 10 digits starting with 05."));
    // The check folds the digits before it judges the number: this is 0551234567, ten digits
    // starting with 05, so the warning goes away again.
    d->phoneField()->setText(QStringLiteral("٠٥٥١٢٣٤٥٦٧"));
    EXPECT_FALSE(warning->isVisibleTo(d));
    d->nameField()->setText(QStringLiteral("Nasser"));
    save(d);
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners WHERE name = 'Nasser' AND phone = '+966551234567'")), 1);

    // On the owner's page the number reads left to right inside a line of either
    // direction, its "+" kept on its left.
    OwnerDetailScreen* shown = page(text(QStringLiteral("SELECT id FROM owners WHERE name = 'Nasser'")));
    ASSERT_NE(shown, nullptr);
    // The contacts are filled in apart from the owner's arrival that page() waits for, so they get
    // their own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->contactsLabel()->text().isEmpty(); }, test::kAwaitLimitMs));
    // U+202A opens a left-to-right run and U+202C closes it. Without the pair, a right-to-left
    // line would draw the "+" on the right of the digits.
    EXPECT_TRUE(shown->contactsLabel()->text().contains(QStringLiteral("\u202A+966551234567\u202C")))
        << shown->contactsLabel()->text().toStdString();
}

TEST_F(OwnersScreensTest, MakeDefaultOnANewOwnerMovesTheFlagAndTheDefaultOwnersSwitchIsLocked) {
    OwnerEditDialog* d = newOwnerDialog();
    QPointer<OwnerEditDialog> open = d;
    EXPECT_FALSE(d->defaultSwitch()->isChecked());
    d->nameField()->setText(QStringLiteral("Office Two"));
    d->defaultSwitch()->setChecked(true);
    save(d);
    ASSERT_TRUE(open.isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM owners WHERE is_default = 1")), QStringLiteral("Office Two"));
    // The name query reads one row, so this count is what shows that the old default lost its
    // flag.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM owners WHERE is_default = 1")), 1);

    // Editing the default owner: on and locked; saving journals the update only.
    const QString id = text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
    // Read before the edit, since creating the owner and making it the default have already left
    // entries for this id.
    const std::int64_t journaled = scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE entity_id = ?1"), {id});
    OwnerEditDialog* edit = ownerDialog(ownerRow(id));
    QPointer<OwnerEditDialog> editOpen = edit;
    EXPECT_TRUE(edit->defaultSwitch()->isChecked());
    EXPECT_FALSE(edit->defaultSwitch()->isEnabled());
    save(edit);
    EXPECT_TRUE(editOpen.isNull());
    // Exactly one more entry. setDefault journals even when the owner already is the default, so
    // calling it here would make two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE entity_id = ?1"), {id}), journaled + 1);
}

TEST_F(OwnersScreensTest, AFailedSaveStaysOpenWithItsCodeAndAFailedDefaultIsToldAfterClosing) {
    // This owner exists only in memory, so the update finds no row and answers with
    // NotFoundFailure.
    Owner ghost{.id = QStringLiteral("missing"), .name = QStringLiteral("Ghost")};
    OwnerEditDialog* d = ownerDialog(ghost);
    QPointer<OwnerEditDialog> open = d;
    save(d);
    ASSERT_FALSE(open.isNull());
    EXPECT_EQ(d->formError()->text(), failureText(AppFailure(NotFoundFailure{})));
    // The button must work again after a failure, or the user could not retry; save() also relies
    // on the dialog coming back to rest.
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    d->reject();

    // The owner is saved, then cannot become the default (it was deleted meanwhile).
    const QString id = seedOwner(db(), {.name = QStringLiteral("Leaving")});
    // The row is read and the dialog opened while the owner still exists; marking it deleted has
    // to come after this.
    OwnerEditDialog* edit = ownerDialog(ownerRow(id));
    QPointer<OwnerEditDialog> editOpen = edit;
    markDeleted(db(), QStringLiteral("owners"), id);
    edit->nameField()->setText(QStringLiteral("Left"));
    edit->defaultSwitch()->setChecked(true);
    // Two writes with different outcomes: the update still reaches the deleted row and stores
    // "Left", then setDefault refuses it. As the texts are saved, the dialog closes and the
    // failure is told in the snack bar.
    save(edit);
    EXPECT_TRUE(editOpen.isNull());
    EXPECT_TRUE(snackReads(failureText(AppFailure(NotFoundFailure{}))));
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM owners WHERE id = ?1"), {id}), QStringLiteral("Left"));
    // The refused change leaves the flag with the owner that had it from the start.
    EXPECT_EQ(text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1")), defaultOwnerId(db()));
}

TEST_F(OwnersScreensTest, OccupancyReadsAPercentOrADash) {
    const QString busy = seedOwner(db(), {.name = QStringLiteral("Busy")});
    const SeededBuilding b = seedBuilding(db(), {.ownerId = busy, .units = 7});
    const QString t = seedTenant(db());
    // One contract over three of the seven units: 3 / 7 = 0.4286, which the card rounds to 43%.
    seedContract(db(), {.tenantIds = {t}, .unitIds = {b.unitIds[0], b.unitIds[1], b.unitIds[2]}});
    const QString idle = seedOwner(db(), {.name = QStringLiteral("Idle")});

    OwnerDetailScreen* p = page(busy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->figures()->figure(5)->figure()->text() == QStringLiteral("43%"); }, test::kAwaitLimitMs));
    EXPECT_EQ(p->figures()->figure(5)->detail()->text(), QStringLiteral("3 / 7"));
    p = page(idle);
    // With no units there is nothing to divide by, so the card shows a dash instead of a
    // percentage, with 0 / 0 beneath.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->figures()->figure(5)->figure()->text() == QStringLiteral("—"); }, test::kAwaitLimitMs));
    EXPECT_EQ(p->figures()->figure(5)->detail()->text(), QStringLiteral("0 / 0"));
}

TEST_F(OwnersScreensTest, AnEmptyPeriodKeepsThePdfWhoseOnlyRowIsTheZeroTotals) {
    const QString id = seedOwner(db(), {.name = QStringLiteral("Quiet")});
    OwnerDetailScreen* p = page(id);
    p->selectTab(OwnerDetailScreen::Statement);
    OwnerStatementTab* tab = p->statementTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->isLoading(); }, test::kAwaitLimitMs));
    EXPECT_EQ(tab->list()->message()->text(), QStringLiteral("No data in this period"));
    // The list hides its totals when the period has no lines, though the PDF still prints them as
    // zeros.
    EXPECT_FALSE(tab->totalsLabel()->isVisibleTo(tab));
    ASSERT_TRUE(tab->pdfButton()->isEnabled());
    const std::optional<QString> path = tab->exportPdf();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith(QStringLiteral("owner-statement")));
    EXPECT_EQ(QFileInfo(*path).absolutePath(), f.folders().documents() + QStringLiteral("/Dalvor/reports"));
    const QStringList pages = pdfPageTexts(*path);
    // The probe can come back without any pages, and then the text checks are skipped; the file's
    // name and folder have been checked by this point.
    if (!pages.isEmpty()) {
        // Collected, expenses and net of the totals row make three; a further row of figures would
        // raise the count.
        EXPECT_EQ(pages.join(QString()).count(QStringLiteral("0.00")), 3);
        // The probe's text carries no spaces here, so the title is matched without them.
        EXPECT_TRUE(pages.first().contains(QStringLiteral("Ownerstatement—Quiet")));
    }
}

TEST_F(OwnersScreensTest, StatementPresetsRowsAndTheSendActions) {
    const QString id = seedOwner(db(), {.name = QStringLiteral("Khalid")});
    const SeededBuilding b = seedBuilding(db(), {.ownerId = id, .units = 1});
    const QString t = seedTenant(db());
    const QString c = seedContract(db(), {.contractNo = QStringLiteral("C-1"), .tenantIds = {t}, .unitIds = {b.unitIds[0]}});
    seedPayment(db(), {.contractId = c, .tenantId = t, .receiptNo = QStringLiteral("R-1"), .paidOn = QStringLiteral("2026-02-05"), .amountMinor = 50000});
    // The tax is seeded apart from the amount: the statement must show 120.00, not 138.00.
    seedExpense(db(), {.propertyId = b.propertyId, .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 12000, .vatMinor = 1800});
    // Falls outside this year and last year, so it shows up only under the All preset.
    seedPayment(db(), {.contractId = c, .tenantId = t, .receiptNo = QStringLiteral("R-0"), .paidOn = QStringLiteral("2001-06-01"), .amountMinor = 100});

    OwnerDetailScreen* p = page(id);
    p->sendMessageButton()->click();
    ASSERT_EQ(composer().requests.size(), 1u);
    EXPECT_EQ(composer().requests[0].audience, QStringLiteral("owner"));
    EXPECT_EQ(composer().requests[0].refs.ownerId, id);
    // From the page's own button the message starts without a template and without an attachment,
    // unlike the send action after an export further down.
    EXPECT_FALSE(composer().requests[0].initialTemplateKey.has_value());
    EXPECT_FALSE(composer().requests[0].attachmentPath.has_value());

    p->selectTab(OwnerDetailScreen::Statement);
    OwnerStatementTab* tab = p->statementTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->isLoading(); }, test::kAwaitLimitMs));
    // The tab opens on this year, which holds the payment and the expense of 2026 but not the
    // payment of 2001.
    ASSERT_EQ(tab->lines()->size(), 2u);
    const QList<QStringList> rows = OwnerStatementTab::pdfRows(*tab->lines());
    // mid(2) drops the first two columns and leaves collected, expense and running balance. The
    // balance goes from 500.00 to 500.00 - 120.00 = 380.00 in the next row.
    EXPECT_EQ(rows[0].mid(2), (QStringList{QStringLiteral("500.00"), QStringLiteral("—"), QStringLiteral("500.00")}));
    EXPECT_EQ(rows[1].mid(2), (QStringList{QStringLiteral("—"), QStringLiteral("120.00"), QStringLiteral("380.00")}));
    EXPECT_EQ(OwnerStatementTab::pdfTotals(*tab->lines()),
              (QStringList{QString(), QStringLiteral("Total"), QStringLiteral("500.00"), QStringLiteral("120.00"), QStringLiteral("380.00")}))
        << "labelled as the other statements' totals rows";
    EXPECT_EQ(tab->totalsLabel()->text(), QStringLiteral("Collected: 500.00   Expenses (excl. VAT): 120.00   Net: 380.00 SAR"));
    // The list joins the expense and the balance after it in one text. The sign is U+2212, the
    // typographic minus, so a plain hyphen would not match.
    EXPECT_EQ(tab->list()->trailings()[1]->text(), inUiDirection(QString(QChar(0x2212)) + QStringLiteral("120.00  ·  380.00")));

    tab->presetButton(OwnerStatementTab::All)->click();
    // The dates change with the click, while the lines come from a new read and are waited for.
    EXPECT_EQ(tab->from(), QDate(2000, 1, 1));
    EXPECT_EQ(tab->to(), f.clock().today());
    // Checks lines() before using it, as it can be null while no statement is loaded. The old
    // payment makes the third line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->lines() && tab->lines()->size() == 3u; }, test::kAwaitLimitMs));
    tab->presetButton(OwnerStatementTab::LastYear)->click();
    EXPECT_EQ(tab->from(), QDate(2025, 1, 1));
    EXPECT_EQ(tab->to(), QDate(2025, 12, 31));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->lines() && tab->lines()->empty(); }, test::kAwaitLimitMs));
    // Goes back to the period with two lines, so that the export below starts from a filled
    // statement.
    tab->presetButton(OwnerStatementTab::ThisYear)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->lines() && tab->lines()->size() == 2u; }, test::kAwaitLimitMs));

    // Export, then the notice's actions: Open and Show in folder keep it, Send hands the file over.
    const std::optional<QString> path = tab->exportPdf();
    ASSERT_TRUE(path.has_value());
    DvSnackBar* bar = f.snackBarHost().current();
    ASSERT_NE(bar, nullptr);
    // Captures bar by reference, so after bar is pointed at a later notice the same lambda
    // searches that one. It returns null when no button has the label.
    const auto button = [&bar](const char* label) -> QPushButton* {
        for (QPushButton* b : bar->actionButtons())
            if (b->text() == QString::fromLatin1(label)) return b;
        return nullptr;
    };
    ASSERT_EQ(bar->actionButtons().size(), 3);
    ASSERT_TRUE(button("Open") && button("Show in folder") && button("Send via WhatsApp"));
    EXPECT_EQ(bar->closeButton(), nullptr) << "the notice goes after its time";
    button("Open")->click();
    button("Show in folder")->click();
    // The recording opener notes each call and its target in order, so Open and Show in folder can
    // be told apart by their kind.
    ASSERT_EQ(f.openerCalls().calls.size(), 2u);
    EXPECT_EQ(f.openerCalls().calls[0].kind, RecordingSystemOpener::Call::Open);
    EXPECT_EQ(f.openerCalls().calls[1].kind, RecordingSystemOpener::Call::Reveal);
    for (const auto& call : f.openerCalls().calls) EXPECT_EQ(call.target, *path);
    // The same object as before the clicks: neither action replaced or closed the notice.
    EXPECT_EQ(f.snackBarHost().current(), bar);
    EXPECT_EQ(bar->textLabel()->text(), exportedText(*path));
    // No viewer: the notice says so where it was, the path and the send action still there.
    f.openerCalls().fail = true;
    button("Open")->click();
    // Fetched again because the failure may have put a new notice in place of the old one, and the
    // old pointer must not be used after that.
    bar = f.snackBarHost().current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textLabel()->text(), notOpenedText(*path));
    ASSERT_NE(button("Send via WhatsApp"), nullptr);
    EXPECT_NE(button("Copy path"), nullptr);
    f.openerCalls().fail = false;
    button("Send via WhatsApp")->click();
    // The second request overall; the first came from the page's button at the start of the test.
    ASSERT_EQ(composer().requests.size(), 2u);
    EXPECT_EQ(composer().requests[1].initialTemplateKey, QStringLiteral("own.statement_ready"));
    // The exported file goes along as the attachment, and the refs name the owner's table and id
    // as its subject.
    EXPECT_EQ(composer().requests[1].attachmentPath, *path);
    EXPECT_EQ(composer().requests[1].refs.entityTable, QStringLiteral("owners"));
    EXPECT_EQ(composer().requests[1].refs.entityId, id);
}

TEST_F(OwnersScreensTest, AFailedReadShowsItsTextAndAStaleAnswerIsDropped) {
    // Each load parks its promise here, so the test decides when and in which order the reads are
    // answered. Declared before the tab so that it outlives the lambda's reference to it.
    std::vector<std::shared_ptr<QPromise<Result<OwnerStatementTab::Lines>>>> pending;
    OwnerStatementTab::Services services{
        .load = [&pending](const QString&, const QString&) {
            auto promise = std::make_shared<QPromise<Result<OwnerStatementTab::Lines>>>();
            // A QPromise has to be started before it takes results; until finish() is called, its
            // read counts as still running.
            promise->start();
            pending.push_back(promise);
            return promise->future();
        },
        .folders = f.folders(), .clock = f.clock(), .snackBars = f.snackBars(), .opener = f.opener(), .branding = {}, .send = {}};
    OwnerStatementTab tab(std::move(services), QStringLiteral("Owner"));
    tab.choose(OwnerStatementTab::All);
    // Building the tab starts the first read and choosing All the second, so index 0 is the older
    // one.
    ASSERT_EQ(pending.size(), 2u);
    // The newer read answers first; the older one, arriving late, changes nothing.
    pending[1]->addResult(Result<OwnerStatementTab::Lines>(UnexpectedFailure{}));
    pending[1]->finish();
    // The newer answer alone ends the loading state, even though the older read is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.isLoading(); }, test::kAwaitLimitMs));
    EXPECT_EQ(tab.list()->message()->text(), QStringLiteral("The statement could not be read: ") + failureText(AppFailure(UnexpectedFailure{})));
    // Without lines there is nothing to export, unlike an empty period, which keeps the button on.
    EXPECT_FALSE(tab.pdfButton()->isEnabled());
    // A successful, empty statement: if it were taken, the error text would give way to the one
    // for an empty period.
    pending[0]->addResult(Result<OwnerStatementTab::Lines>(OwnerStatementTab::Lines{}));
    pending[0]->finish();
    // That nothing changes cannot be polled for, so the event loop runs for a fixed 50 ms to let
    // the late answer arrive.
    QTest::qWait(50);
    EXPECT_EQ(tab.list()->message()->text(), QStringLiteral("The statement could not be read: ") + failureText(AppFailure(UnexpectedFailure{})));
}

TEST_F(OwnersScreensTest, AnUnwritablePdfIsToldInASnackBar) {
    const QString id = seedOwner(db(), {.name = QStringLiteral("Quiet")});
    OwnerDetailScreen* p = page(id);
    p->selectTab(OwnerDetailScreen::Statement);
    OwnerStatementTab* tab = p->statementTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->isLoading(); }, test::kAwaitLimitMs));
    // The reports folder's place is taken by a file.
    const QString reports = f.folders().documents() + QStringLiteral("/Dalvor/reports");
    // A directory left at this path would keep the file below from being created, so it goes
    // first; the parent is then made sure of, as opening a file does not create folders.
    QDir(reports).removeRecursively();
    QDir().mkpath(f.folders().documents() + QStringLiteral("/Dalvor"));
    QFile blocker(reports);
    // Opening for writing creates the empty file. With a file at that path the folder cannot be
    // made, so the export has nowhere to write.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(tab->exportPdf().has_value());
    // Only the start is compared, as the rest of the text tells the cause.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Export failed: ")));
}

}  // namespace
