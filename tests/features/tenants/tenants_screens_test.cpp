// The tenants section on the feature seam: the list, the new-tenant and edit
// dialogs, the tenant page and its statement.
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "core/domain/money.h"
#include "l10n/left_to_right.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/formatting/short_date_locale.h"
#include "core/os/app_folders.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/comms/application/message_composer.h"
#include "support/fixtures/recording_message_composer.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/statements/presentation/statement_dialog.h"
#include "features/statements/presentation/statement_table_model.h"
#include "features/tenants/application/tenants_list_controller.h"
#include "features/tenants/data/tenant_insights_repository.h"
#include "features/tenants/presentation/new_tenant_dialog.h"
#include "features/tenants/presentation/tenant_detail_screen.h"
#include "features/tenants/presentation/tenant_edit_dialog.h"
#include "features/tenants/presentation/tenant_form_parts.h"
#include "features/tenants/presentation/tenant_phone_dialogs.h"
#include "features/tenants/presentation/tenant_statement.h"
#include "features/tenants/presentation/tenant_summary_cards.h"
#include "features/tenants/presentation/tenant_tab_bodies.h"
#include "features/tenants/presentation/tenants_screen.h"
#include "features/tenants/tenants_feature.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/drawn_pieces.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/question_look.h"
#include "ui/components/dv_pill.h"
#include "ui/components/progress_ring.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/inline_snack_bars.h"
#include "ui/components/export_snack.h"
#include "ui/components/dv_tabs.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "ui/components/dv_avatar.h"
#include "ui/table/dv_table_skeleton.h"
#include "ui/table/table_column.h"
#include "support/test_env.h"
#include <QPromise>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {


// Runs the tenants screens on a feature fixture with the real database behind them. Tests seed
// rows first, then open a route with list() or page(), which return once the screen has something
// to show. What follows a click or a write arrives later, so it is polled with qWaitFor up to a
// common limit.
class TenantsScreensTest : public ::testing::Test {
protected:
    TenantsScreensTest() {
        // The language is shared by the whole process. It is set before a screen is built, and the
        // destructor puts Arabic back for the tests that follow.
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerCustomFieldsFeature);
        f.add(registerTenantsFeature);
        // The services are made inside the factory but owned by this fixture, and the access
        // object is built from them. They must therefore outlive each page that shows documents.
        f.registry().provide<AttachmentsAccess>([this](FeatureServices&) {
            attachments = std::make_unique<AttachmentServices>(db(), *attachmentMasterKey(QStringLiteral("AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1=")),
                                                               f.folders(), f.clock(), f.opener(), picker, f.snackBars());
            return std::make_unique<AttachmentsAccess>(AttachmentsAccess{*attachments});
        });
        // Swaps in a composer that records its requests, so a test can read what a page asked to
        // send. messages() relies on this registration for its cast.
        f.registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<RecordingMessageComposer>(); });
    }
    ~TenantsScreensTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    AppDatabase& db() { return f.database(); }
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->scalar(sql, std::move(binds)); }
    // Reads one value that has to be text or NULL. An integer makes std::get throw, so numbers go
    // through scalar() or are joined into text by the SQL. NULL comes back as the marker <null>,
    // which keeps it apart from an empty string.
    QString text(const QString& sql, std::vector<SqlValue> binds = {}) {
        auto r = awaitResult(db().run<QString>([sql, binds](DbSession& s) -> Result<QString> {
            const SqlValue v = s.select(sql, binds).at(0, 0);
            if (std::holds_alternative<std::monostate>(v)) return QStringLiteral("<null>");
            return std::get<QString>(v);
        }));
        return r.value();
    }
    // Makes each later insert into change_log abort, so a write that journals fails as a whole.
    // The trigger is temporary: it belongs to the connection and stays for the rest of the test,
    // so screens that need stored data must be seeded before the call.
    void closeJournal() {
        // ASSERT in a helper leaves the helper alone; the calling test would carry on after a
        // failure here.
        ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession& s) -> VoidResult {
                        s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER no_journal BEFORE INSERT ON change_log "
                                                     "BEGIN SELECT RAISE(ABORT, 'journal closed'); END"));
                        return Unit{};
                    })).isOk());
    }

    TenantsScreen* list() {
        auto* screen = dynamic_cast<TenantsScreen*>(f.show(f.open(QStringLiteral("/tenants"))));
        EXPECT_NE(screen, nullptr);
        // Waits for the end of loading and not for rows, because an empty list or one without
        // matches is a valid outcome for some tests.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->table()->showing() != DvLiveTable::Showing::Loading; }, test::kAwaitLimitMs));
        return screen;
    }
    // The query is appended to the route as it stands, question mark included, as in
    // ?tab=documents. Returning means the tenant has been read; contracts, payments and figures
    // may still be on their way.
    TenantDetailScreen* page(const QString& id, const QString& query = {}) {
        auto* screen = dynamic_cast<TenantDetailScreen*>(f.show(f.open(QStringLiteral("/tenants/") + id + query)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->hasTenant(); }, test::kAwaitLimitMs));
        return screen;
    }
    // The count line comes from a query of its own, a moment after the rows.
    ::testing::AssertionResult countReads(TenantsScreen* s, const QString& text) {
        if (QTest::qWaitFor([&] { return s->countLine()->text() == text; }, test::kAwaitLimitMs)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the count line reads " << s->countLine()->text().toStdString();
    }
    // Goes through the view's own model, so row numbers follow the order and filter on screen.
    QString cell(TenantsScreen* s, int row, int column) {
        return s->table()->view()->model()->index(row, column).data().toString();
    }
    QString snackText() { return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString(); }
    // Waits for the snack bar to read `expected`; gives what it reads.
    QString snack(const QString& expected) {
        (void)QTest::qWaitFor([&] { return snackText() == expected; }, test::kAwaitLimitMs);  // the caller compares
        return snackText();
    }
    // Compares the whole text and gives nullptr when no button carries it, so callers must pass
    // the caption in the language the box was built in.
    static QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text) return b;
        return nullptr;
    }
    RecordingMessageComposer& messages() { return static_cast<RecordingMessageComposer&>(f.get<MessageComposer>()); }

    // Declared first and so destroyed last: the attachment services and the picker go before the
    // fixture that holds the screens and the database. That is why a test that shows documents
    // deletes its page by hand.
    FeatureFixture f;
    FakeFilePicker picker;
    // Made when a page first shows its documents; such a page is closed before it goes.
    std::unique_ptr<AttachmentServices> attachments;
};

TEST_F(TenantsScreensTest, InactiveTenantsHideUnderAllAndCountUnderInactive) {
    // Archived tenants are the only ones seeded, which separates two empty states: the table has
    // rows, so the list reports no matches and not that there are no tenants yet.
    for (int i = 0; i < 3; ++i) seedTenant(db(), {.fullNameAr = QStringLiteral("مؤرشف %1").arg(i), .archived = true});
    TenantsScreen* s = list();
    EXPECT_FALSE(s->showsNoTenantsYet());
    EXPECT_EQ(s->table()->showing(), DvLiveTable::Showing::NoMatches);
    EXPECT_TRUE(countReads(s, QStringLiteral("No tenants")));
    // Nothing matches, but no filter has been set either, so there is nothing to clear.
    EXPECT_FALSE(s->clearButton()->isVisibleTo(s));

    s->statusButton(int(TenantStatusFilter::Archived))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_TRUE(countReads(s, QStringLiteral("3 of 3")));
    EXPECT_EQ(cell(s, 0, 3), QStringLiteral("Inactive"));

    // The page built again in Arabic keeps the status chosen; under "All" again it counts none.
    CurrentLanguage::set(QStringLiteral("ar"));
    // list() opens the route again and gives a new screen, so the checked button shows that the
    // chosen status does not live in the old widget.
    auto* arabic = list();
    EXPECT_TRUE(arabic->statusButton(int(TenantStatusFilter::Archived))->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(countReads(arabic, QStringLiteral("3 من 3"))); }, test::kAwaitLimitMs));
    arabic->statusButton(int(TenantStatusFilter::All))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(countReads(arabic, QStringLiteral("لا مستأجرين"))); }, test::kAwaitLimitMs));
}

TEST_F(TenantsScreensTest, RowsShowTheRunningContractsAndClearingFiltersKeepsTheSort) {
    const QString busy = seedTenant(db(), {.fullNameAr = QStringLiteral("باسم"), .phones = {QStringLiteral("0551234567")}});
    seedTenant(db(), {.fullNameAr = QStringLiteral("أمل")});
    const SeededBuilding b = seedBuilding(db(), {.ownerId = defaultOwnerId(db()), .name = QStringLiteral("برج"), .units = 2});
    // Both contracts are for the same tenant and building but for different units, so the row must
    // merge them: a count of two, one summed rent, and the building once in the filter.
    seedContract(db(), {.contractNo = QStringLiteral("C-1"), .rentMinor = 1000000, .tenantIds = {busy}, .unitIds = {b.unitIds[0]}});
    seedContract(db(), {.contractNo = QStringLiteral("C-2"), .rentMinor = 250000, .tenantIds = {busy}, .unitIds = {b.unitIds[1]}});

    TenantsScreen* s = list();
    ASSERT_EQ(s->table()->view()->model()->rowCount(), 2);
    // Sorted by name: أمل before باسم.
    EXPECT_EQ(cell(s, 0, 0), QStringLiteral("أمل"));
    // Columns 4 and 5 are the rent and the overdue amount; a tenant without contracts shows a dash
    // and not a zero in both.
    EXPECT_EQ(cell(s, 0, 4), QStringLiteral("—"));
    EXPECT_EQ(cell(s, 0, 5), QStringLiteral("—"));
    EXPECT_EQ(cell(s, 1, 3), QStringLiteral("Active ×2"));
    // The number typed as 0551234567 shows in its stored form, as owners' do, kept left to right.
    EXPECT_EQ(cell(s, 1, 1), QStringLiteral("\u202A+966551234567\u202C"));
    // The two rents are added: 1000000 + 250000 = 1250000 in minor units.
    EXPECT_EQ(cell(s, 1, 4), formatMoneyPlain(Money(1250000)));
    EXPECT_EQ(s->propertyFilter()->count(), 2) << "All and the one building";
    EXPECT_EQ(s->propertyFilter()->itemText(1), QStringLiteral("برج"));

    // The first toggle moves the sort from the name to the rent, and the second turns it round.
    // This leaves a sort that differs from the default, so a reset by the clear button would show.
    s->controller()->toggleSort(TenantSortColumn::Rent);
    s->controller()->toggleSort(TenantSortColumn::Rent);  // descending
    // Matches neither tenant: the one stored number is +966551234567 and the other tenant has no
    // phone. The count line then sets zero against the two tenants there are.
    QTest::keyClicks(s->searchField(), QStringLiteral("0555"));
    EXPECT_TRUE(s->clearButton()->isVisibleTo(s));
    // The list filters in the database: its window comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::NoMatches; }, test::kAwaitLimitMs));
    EXPECT_TRUE(countReads(s, QStringLiteral("0 of 2")));
    s->clearButton()->click();
    EXPECT_EQ(s->searchField()->text(), QString());
    EXPECT_EQ(s->controller()->state().sortColumn, TenantSortColumn::Rent);
    EXPECT_FALSE(s->controller()->state().ascending);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    // By name this tenant came second. It comes first now because its rent of 1250000 leads a
    // descending sort, so the kept sort shows in the rows and not just in the controller's state.
    EXPECT_EQ(cell(s, 0, 0), QStringLiteral("باسم"));
}

TEST_F(TenantsScreensTest, NewTenantChecksTheNameNormalisesThePhoneAndStoresACompanysNumber) {
    TenantsScreen* s = list();
    EXPECT_TRUE(s->showsNoTenantsYet());

    NewTenantDialog* d = s->openNewTenant();
    // The pointer turns null when the dialog is destroyed, which is how the test sees that a save
    // succeeded and closed it. The raw pointer must not be used after that.
    QPointer<NewTenantDialog> open = d;
    d->nameField()->setText(QStringLiteral("   "));
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("fullNameAr"))->text(), QStringLiteral("This field is required"));
    // The check runs before the save, so the error is there right after the click and no wait is
    // needed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants")), 0);

    // A number WhatsApp can never reach is flagged as it is typed, and still saved.
    auto* phoneWarning = d->findChild<QLabel*>(QStringLiteral("phoneWarning"));
    ASSERT_NE(phoneWarning, nullptr);
    // A number cut short and a landline are flagged. An empty field, a foreign number and a mobile
    // typed in Arabic-Indic digits are not.
    for (const auto& [typed, flagged] : {std::pair{"0512", true}, std::pair{"0112345678", true}, std::pair{"", false},
                                         std::pair{"+44 20 7946 0958", false}, std::pair{"٠٥٥١٢٣٤٥٦٧", false}}) {
        d->phoneField()->setText(QString::fromUtf8(typed));
        // Asks for visibility relative to the dialog, so the answer does not depend on whether the
        // dialog itself is on screen at that moment.
        EXPECT_EQ(phoneWarning->isVisibleTo(d), flagged) << typed;
    }
    d->nameField()->setText(QStringLiteral("سالم"));
    d->phoneField()->setText(QStringLiteral("0551234567"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT number_e164 FROM tenant_phones")), QStringLiteral("+966551234567"));

    d = s->openNewTenant();
    open = d;
    // Filled in while the kind is still a person, to see what the switch to a company does with
    // it: the typed salutation must not be stored, while the number must.
    d->salutationField()->setEditText(QStringLiteral("Dr."));
    d->idNumberField()->setText(QStringLiteral("4030"));
    EXPECT_TRUE(d->idWarning()->isVisibleTo(d));
    // The same 4030 that drew the hint for a person draws none for a company, so the hint depends
    // on the kind as well as on the digits.
    d->kindSwitch()->setKind(QStringLiteral("company"));
    EXPECT_FALSE(d->salutationField()->isVisibleTo(d));
    EXPECT_FALSE(d->idWarning()->isVisibleTo(d));
    d->nameField()->setText(QStringLiteral("شركة النور"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    // coalesce turns each NULL into a dash, since one NULL would make the whole joined text NULL.
    // The expected 4030|-|- means number kept, identity kind and salutation absent.
    EXPECT_EQ(text(QStringLiteral("SELECT national_id || '|' || coalesce(id_kind, '-') || '|' || coalesce(salutation, '-') "
                                  "FROM tenants WHERE kind = 'company'")),
              QStringLiteral("4030|-|-"));
}

TEST_F(TenantsScreensTest, OverdueRowsReadInDangerAndTheMobileKeepsItsOrderRightToLeft) {
    const QString late = seedTenant(db(), {.fullNameAr = QStringLiteral("باسم"), .phones = {QStringLiteral("0551234567")}});
    seedTenant(db(), {.fullNameAr = QStringLiteral("أمل")});
    const SeededBuilding b = seedBuilding(db(), {.ownerId = defaultOwnerId(db()), .name = QStringLiteral("برج"), .units = 1});
    const QString contract = seedContract(db(), {.rentMinor = 300000, .tenantIds = {late}, .unitIds = {b.unitIds[0]}});
    // An unpaid installment whose due date has passed makes the overdue amount of 70000. The rent
    // of 300000 belongs to column 4 and must not appear there.
    seedInstallment(db(), {.contractId = contract, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 70000});
    // Set before the list is opened, because the right-to-left case needs a page built in Arabic.
    CurrentLanguage::set(QStringLiteral("ar"));
    TenantsScreen* s = list();
    QAbstractItemModel* m = s->table()->view()->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(cell(s, 1, 0), QStringLiteral("باسم"));
    // Polled, as the amount may come after the rows. The colour below is read once it is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(s, 1, 5) == formatMoneyPlain(Money(70000)); }, test::kAwaitLimitMs));
    EXPECT_EQ(m->index(1, 5).data(Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().danger);
    EXPECT_FALSE(m->index(0, 5).data(Qt::ForegroundRole).isValid()) << "nothing overdue: the dash in the plain colour";
    // Rent and overdue are both drawn semi-bold, so the weight marks the money columns and the
    // colour alone marks the debt.
    for (int column : {4, 5}) EXPECT_EQ(m->index(1, column).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold) << column;
    // Its digit groups would read backwards as a right-to-left run.
    const QString mobile = cell(s, 1, 1);
    // U+202A opens a left-to-right run and U+202C closes it. Both ends are needed: without the
    // closing mark the run would spill into what follows.
    EXPECT_TRUE(mobile.startsWith(QChar(0x202A)) && mobile.endsWith(QChar(0x202C))) << mobile.toStdString();
    EXPECT_EQ(cell(s, 0, 1), QStringLiteral("—"));
}

// A tenant on three leases, two monthly and one quarterly: the rent reads on one
// line, and the names, identity numbers, phones and lease ends of every row stay
// whole in the room the smallest window (1100 x 700) and the default one leave
// the page beside the rail, in both languages.
TEST_F(TenantsScreensTest, ATenantOnThreeLeasesLeavesNamesPhonesAndDatesWhole) {
    const SeededBuilding tower = seedBuilding(db(), {.ownerId = defaultOwnerId(db()), .name = QStringLiteral("برج الريان"), .units = 2});
    const SeededBuilding villas = seedBuilding(db(), {.ownerId = defaultOwnerId(db()), .name = QStringLiteral("مجمع فلل النخيل"), .units = 1});
    const QString busy = seedTenant(db(), {.fullNameAr = QStringLiteral("فيصل بن سعود الدوسري"), .nationalId = QStringLiteral("1034567890"),
                                           .phones = {QStringLiteral("0551112233")}});
    seedTenant(db(), {.fullNameAr = QStringLiteral("سالم بن عبدالله القحطاني"), .nationalId = QStringLiteral("1044712300"),
                      .phones = {QStringLiteral("0509876543")}});
    seedContract(db(), {.contractNo = QStringLiteral("C-1"), .rentMinor = 200000, .tenantIds = {busy}, .unitIds = {tower.unitIds[0]}});
    seedContract(db(), {.contractNo = QStringLiteral("C-2"), .rentMinor = 300000, .tenantIds = {busy}, .unitIds = {tower.unitIds[1]}});
    // The quarterly contract sets the rent column's hard case, as its amount cannot be added to
    // monthly ones.
    seedContract(db(), {.contractNo = QStringLiteral("C-3"), .rentMinor = 1000000, .frequency = QStringLiteral("quarterly"),
                        .tenantIds = {busy}, .unitIds = {villas.unitIds[0]}});
    // The rail and the footer around a section's page.
    const QSize shell(221, 28);
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        CurrentLanguage::set(QString::fromLatin1(language));
        TenantsScreen* s = list();
        QTableView* view = s->table()->view();
        ASSERT_EQ(view->model()->rowCount(), 2);
        ASSERT_EQ(cell(s, 1, 0), QStringLiteral("فيصل بن سعود الدوسري"));
        // The two monthly rents add up to 200000 + 300000 = 500000. The quarterly one is left out
        // of the sum and shown as +1.
        EXPECT_EQ(cell(s, 1, 4), formatMoneyPlain(Money(500000)) + QStringLiteral(" \u202A+1\u202C"));
        // bi picks one of its two texts by the current language, so one line serves both rounds of
        // the loop.
        EXPECT_EQ(cell(s, 1, 3), bi(QStringLiteral("ساري ×3"), QStringLiteral("Active ×3")));
        // The lease end's two calendars, one over the other.
        EXPECT_EQ(cell(s, 1, 6) + QStringLiteral(" · ") + view->model()->index(1, 6).data(SubTextRole).toString(),
                  formatShortDate(QStringLiteral("2026-12-31")));
        auto* delegate = qobject_cast<TableCellDelegate*>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        for (const QSize window : {QSize(1100, 700), QSize(1280, 800)}) {
            // Gives the page the room left inside the shell: 1100 x 700 becomes 879 x 672, and
            // 1280 x 800 becomes 1059 x 772.
            f.window.resize(window - shell);
            for (int pass = 0; pass < 3; ++pass) {  // the layouts, then the columns' fit
                // Resizing only posts the layout requests. They are delivered by hand here, before
                // the column widths are read, and more than once because one layout can set off
                // another.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            for (int row = 0; row < 2; ++row)
                for (int column : {0, 1, 6}) {
                    const QModelIndex i = view->model()->index(row, column);
                    // The delegate judges by the option's font and rectangle, so it gets the
                    // view's own font and the cell's real place. Otherwise the answer would not
                    // match what is drawn.
                    QStyleOptionViewItem option;
                    option.initFrom(view);
                    option.rect = view->visualRect(i);
                    EXPECT_FALSE(delegate->textIsCut(option, i)) << window.width() << " row " << row << " column " << column << ": "
                                                                 << view->columnWidth(column) << " px";
                    // The line under it: the identity number beside the avatar, the Hijri date.
                    const QString sub = i.data(SubTextRole).toString();
                    const int avatar = i.data(AvatarRole).isValid() ? 38 : 0;
                    // The second line has the cell's width less 16 px, and 38 px less again beside
                    // an avatar: a cell 200 px wide with an avatar leaves 146 px for the text.
                    EXPECT_LE(QFontMetrics(cellSecondLineFont(i)).horizontalAdvance(sub), option.rect.width() - 16 - avatar) << sub.toStdString();
                }
            // The unit's kind and number, and what "+n" counts, stay whole under the building's name that gives way.
            const QModelIndex unit = view->model()->index(1, 2);
            // Three contracts on three units: the first unit is written out and +2 stands for the
            // others.
            EXPECT_EQ(unit.data(SubTextRole).toString(), QStringLiteral("شقة 1 \u202A+2\u202C"));
            EXPECT_LE(QFontMetrics(cellSecondLineFont(unit)).horizontalAdvance(unit.data(SubTextRole).toString()), view->columnWidth(2) - 16)
                << window.width() << ": " << view->columnWidth(2) << " px";
        }
        // Puts the window back and deletes the screen, so the next language starts from the same
        // size and a page of its own.
        f.window.resize(800, 600);
        delete s;
    }
}

// The salutation before the name and the identity kind before the number, each
// pair on one line; neither the hint nor a change of kind moves a field's width.
TEST_F(TenantsScreensTest, TheTenantDialogsPairTheirFieldsAndTheIdHintMovesNoWidth) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    TenantsScreen* s = list();
    // The new-tenant dialog and the edit dialog are both held open through the loop, so the same
    // measurements run on each. They are cancelled together at the end.
    NewTenantDialog* added = s->openNewTenant();
    TenantDetailScreen* p = page(id);
    TenantEditDialog* edited = p->openEdit();
    struct Fields {
        const char* name;
        QDialog* dialog;
        QWidget* salutation;
        QWidget* name_;
        QWidget* idKind;
        QLineEdit* number;
        QWidget* hint;
    };
    for (const Fields& d : {Fields{"new", added, added->salutationField(), added->nameField(), added->idKindField(), added->idNumberField(), added->idWarning()},
                            Fields{"edit", edited, edited->salutationField(), edited->nameField(), edited->idKindField(), edited->idNumberField(),
                                   edited->idWarning()}}) {
        SCOPED_TRACE(d.name);
        // The dialog must be really shown before it is measured, since a widget that has never
        // been shown need not have its final geometry.
        d.dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
        // Gives the four fields in a fixed order: salutation, name, identity kind, number. Pending
        // events are handled and the layout activated first, so the rectangles are current. They
        // are mapped to the dialog, because fields with different parents cannot be compared
        // otherwise.
        auto geometryOf = [&] {
            QApplication::processEvents();
            d.dialog->layout()->activate();
            QList<QRect> out;
            // The cast gives the list one element type; a QLineEdit pointer among QWidget pointers
            // would keep it from being deduced.
            for (QWidget* w : {d.salutation, d.name_, d.idKind, static_cast<QWidget*>(d.number)})
                out << QRect(w->mapTo(d.dialog, QPoint(0, 0)), w->size());
            return out;
        };
        const QList<QRect> before = geometryOf();
        // At least its usual width, wider where its placeholder needs it to read whole.
        EXPECT_GE(before[0].width(), 160);
        EXPECT_EQ(before[2].width(), 140);
        EXPECT_EQ(before[0].top(), before[1].top()) << "salutation and name on one line";
        EXPECT_EQ(before[2].top(), before[3].top()) << "identity kind and number on one line";
        const int dialogWidth = d.dialog->width();
        // Short enough to bring up the hint, which is the moment when a long text could push the
        // fields or the dialog wider.
        d.number->setText(QStringLiteral("4030"));
        ASSERT_TRUE(d.hint->isVisibleTo(d.dialog));
        const QList<QRect> hinted = geometryOf();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(hinted[i].width(), before[i].width()) << i;
        EXPECT_EQ(d.dialog->width(), dialogWidth);
        EXPECT_GT(QRect(d.hint->mapTo(d.dialog, QPoint(0, 0)), d.hint->size()).top(), hinted[3].bottom()) << "under the number";
        // Measured again once the hint has gone, as a width could also shift on the way back.
        d.number->clear();
        const QList<QRect> after = geometryOf();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i].width(), before[i].width()) << i;
        EXPECT_EQ(d.dialog->width(), dialogWidth);
    }
    added->cancelButton()->click();
    edited->cancelButton()->click();
}

TEST_F(TenantsScreensTest, AFailedSaveKeepsEachDialogOpenWithTheCode) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    TenantsScreen* s = list();
    // Closed after the tenant is seeded and the list is open. From here on the saves below fail in
    // the database and not in the form's own checks.
    closeJournal();
    NewTenantDialog* d = s->openNewTenant();
    d->nameField()->setText(QStringLiteral("ريم"));
    d->confirmButton()->click();
    // Waits for the save to finish and not for the dialog to go. A failed save keeps the dialog
    // alive, so the raw pointer can still be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isRunning(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->formError()->text().isEmpty());
    // The typed name must survive the failure, so that the user can try again without filling in
    // the form anew.
    EXPECT_EQ(d->nameField()->text(), QStringLiteral("ريم"));
    d->cancelButton()->click();

    TenantDetailScreen* p = page(id);
    AddPhoneDialog* phone = p->openAddPhone();
    // The empty number is caught by the form before any save, so its message sits at the field.
    // The failed save further down reports in formError instead.
    phone->confirmButton()->click();  // empty
    EXPECT_EQ(phone->fieldError(QStringLiteral("number"))->text(), QStringLiteral("This field is required"));
    EXPECT_TRUE(phone->isVisible());
    // The warning comes and goes with the text: 0512 raises it and the full mobile number clears
    // it, before any save.
    phone->numberField()->setText(QStringLiteral("0512"));
    EXPECT_TRUE(phone->findChild<QLabel*>(QStringLiteral("phoneWarning"))->isVisibleTo(phone));
    phone->numberField()->setText(QStringLiteral("0551234567"));
    EXPECT_FALSE(phone->findChild<QLabel*>(QStringLiteral("phoneWarning"))->isVisibleTo(phone));
    phone->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !phone->isRunning(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(phone->isVisible());
    EXPECT_FALSE(phone->formError()->text().isEmpty());
    phone->cancelButton()->click();

    AddContactDialog* contact = p->openAddContact();
    contact->nameField()->setText(QStringLiteral("خالد"));
    contact->confirmButton()->click();
    // The form names the phone as the missing field itself. The repository would report a missing
    // phone under the name, so the message has to come from the dialog's own check.
    EXPECT_EQ(contact->fieldError(QStringLiteral("phone"))->text(), QStringLiteral("This field is required"));
    contact->cancelButton()->click();

    TenantEditDialog* edit = p->openEdit();
    edit->nameField()->setText(QStringLiteral("سالم الجديد"));
    edit->confirmButton()->click();
    // The edit dialog follows the same rule as the others: it is done running, still open, and
    // says why.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->isRunning(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(edit->formError()->text().isEmpty());
}

TEST_F(TenantsScreensTest, TheEditDialogStoresSalutationCodesAndHintsAtOddIds) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    TenantDetailScreen* p = page(id);
    struct Case {
        QString typed;
        QString stored;
    };
    // A salutation equal to a listed label is stored as its code, so Dr. becomes dr. Without the
    // dot it matches no label and is kept as typed. Both rounds edit the same tenant, so the
    // second must also overwrite the code from the first.
    for (const Case& c : {Case{QStringLiteral("Dr."), QStringLiteral("dr")}, Case{QStringLiteral("Dr"), QStringLiteral("Dr")}}) {
        TenantEditDialog* d = p->openEdit();
        QPointer<TenantEditDialog> open = d;
        d->salutationField()->setEditText(c.typed);
        d->confirmButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
        EXPECT_EQ(text(QStringLiteral("SELECT salutation FROM tenants WHERE id = ?1"), {id}), c.stored) << c.typed.toStdString();
    }
    TenantEditDialog* d = p->openEdit();
    // Ten digits are not enough: a number that starts with 3 draws the hint. The next one starts
    // with 1 and is typed in Arabic-Indic digits, and it clears the hint.
    d->idNumberField()->setText(QStringLiteral("3012345678"));
    EXPECT_TRUE(d->idWarning()->isVisibleTo(d));
    d->idNumberField()->setText(QStringLiteral("١٠١٢٣٤٥٦٧٨"));
    EXPECT_FALSE(d->idWarning()->isVisibleTo(d));
    d->cancelButton()->click();
}

TEST_F(TenantsScreensTest, ThePageRefusesArchiveAndDeleteWithTheirTextsAndMovesThePrimaryMark) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم"), .phones = {QStringLiteral("0551234567")}});
    seedContract(db(), {.contractNo = QStringLiteral("C-2026-0007"), .tenantIds = {id}});
    // Opening on the documents tab builds the gallery, and with it the attachment services. This
    // is the reason for deleting the page at the end.
    TenantDetailScreen* p = page(id, QStringLiteral("?tab=documents"));
    EXPECT_EQ(p->currentTab(), TenantDetailScreen::Documents);
    EXPECT_NE(p->gallery(), nullptr);
    // Active comes from the contract, which is read separately from the tenant, so the test waits
    // for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->statusPill()->label() == QStringLiteral("Active"); }, test::kAwaitLimitMs));

    // Archiving is undone by Reactivate: its yes is the ordinary filled one, Enter's. Deleting
    // cannot be undone: its yes is filled in the error colour, and Enter answers Cancel.
    DvTheme::instance().apply(Brightness::Light, 1.0);
    const auto buttons = [](QMessageBox* box, const QString& yes) {
        return std::pair(static_cast<QPushButton*>(buttonOf(box, QStringLiteral("Cancel"))), static_cast<QPushButton*>(buttonOf(box, yes)));
    };
    // The box is returned while it is still open, so the test can inspect its buttons and then
    // answer it by a click.
    QMessageBox* box = p->confirmArchive();
    const auto [keep, archive] = buttons(box, QStringLiteral("Archive tenant"));
    // An empty text means no fault was found in the look of the two buttons. The expected colour
    // and the last flag are what differ between this question and the one for deleting.
    EXPECT_EQ(questionFault(keep, archive, DvTheme::tokens().primary, false), "");
    buttonOf(box, QStringLiteral("Archive tenant"))->click();
    // The refusal is found only after the question is answered and the write attempted, so it
    // arrives as a snack bar that names the contract.
    const QString refused = QStringLiteral("Can't archive a tenant with an active contract: C-2026-0007");
    EXPECT_EQ(snack(refused), refused);
    box = p->confirmDelete();
    // Delete has the accepting role although it is coloured as dangerous, and Cancel below has the
    // rejecting one, so the roles follow the answer and not the colour.
    EXPECT_EQ(box->buttonRole(buttonOf(box, QStringLiteral("Delete"))), QMessageBox::AcceptRole);
    const auto [cancel, remove] = buttons(box, QStringLiteral("Delete"));
    EXPECT_EQ(questionFault(cancel, remove, DvTheme::tokens().danger, true), "");
    EXPECT_EQ(box->buttonRole(buttonOf(box, QStringLiteral("Cancel"))), QMessageBox::RejectRole);
    buttonOf(box, QStringLiteral("Delete"))->click();
    const QString kept = QStringLiteral("A tenant with contract or payment history cannot be deleted — archive them instead.");
    EXPECT_EQ(snack(kept), kept);
    // One row with neither mark set shows that both refusals left the tenant as it was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenants WHERE archived_at IS NULL AND deleted_at IS NULL")), 1);

    p->selectTab(TenantDetailScreen::Overview);
    AddPhoneDialog* phone = p->openAddPhone();
    QPointer<AddPhoneDialog> open = phone;
    phone->numberField()->setText(QStringLiteral("0509876543"));
    // Asks for the mark while the seeded number still holds it, so the save must move it and not
    // add a second.
    phone->primaryBox()->setChecked(true);
    phone->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT number_e164 FROM tenant_phones WHERE is_primary = 1")), QStringLiteral("+966509876543"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tenant_phones WHERE is_primary = 1")), 1);
    // The card follows the database after the dialog has closed, so its two entries are waited for
    // before the marks are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->phonesCard()->titles().size() == 2; }, test::kAwaitLimitMs));
    const QList<DvPill*> marks = p->phonesCard()->findChildren<DvPill*>();
    ASSERT_EQ(marks.size(), 1) << "one capsule, on the primary number";
    EXPECT_EQ(marks[0]->label(), QStringLiteral("Primary"));
    EXPECT_EQ(marks[0]->tone(), DvPillTone::primary);
    // The new number comes first because it is now the primary. The card shows it as typed,
    // 0509876543, while the list shows the stored +966 form.
    EXPECT_EQ(p->phonesCard()->titles().at(0)->text(), leftToRightEmbedded(QStringLiteral("0509876543")));

    // The request is recorded instead of sent. It has to carry the tenant's id and table, so that
    // the message can be tied to this tenant.
    p->sendMessageButton()->click();
    ASSERT_EQ(messages().requests.size(), 1u);
    EXPECT_EQ(messages().requests[0].audience, QStringLiteral("tenant"));
    EXPECT_EQ(messages().requests[0].refs.entityTable, QStringLiteral("tenants"));
    EXPECT_EQ(messages().requests[0].refs.tenantId, id);
    EXPECT_EQ(messages().requests[0].initialTemplateKey, QStringLiteral("tnt.custom"));
    delete p;  // its gallery goes before the attachment services
}

TEST_F(TenantsScreensTest, AVoidedPaymentStaysListedStruckAndDoesNotCount) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    const QString contract = seedContract(db(), {.tenantIds = {id}});
    // The two payments differ in day and in amount, so both the order of the list and the sum tell
    // which of them was counted.
    seedPayment(db(), {.contractId = contract, .tenantId = id, .receiptNo = QStringLiteral("RCP-1"), .paidOn = QStringLiteral("2026-01-05"), .amountMinor = 100000});
    seedPayment(db(), {.contractId = contract, .tenantId = id, .receiptNo = QStringLiteral("RCP-2"), .paidOn = QStringLiteral("2026-02-05"),
                       .amountMinor = 70000, .voided = true});
    DvTheme::instance().apply(Brightness::Light, 1.0);  // its style sheet must not override the code face
    TenantDetailScreen* p = page(id);
    // Both receipts are listed, the voided one included; voiding takes a payment out of the sums
    // and not out of the history.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->paymentsTab()->titles().size() == 2; }, test::kAwaitLimitMs));
    // Receipt numbers in the code face, semi-bold at 13, following the text size.
    p->selectTab(TenantDetailScreen::Payments);
    // 13 px at a scale of 1.3 is 16.9, rounded to 17. The larger scale runs first, so the loop
    // ends at 1.0 and leaves the normal size for what follows.
    for (const auto& [scale, px] : {std::pair(1.3, 17), std::pair(1.0, 13)}) {
        DvTheme::instance().apply(Brightness::Light, scale);
        for (QLabel* title : p->paymentsTab()->titles()) {
            ASSERT_TRUE(title->isVisible());
            const QFont shown = title->font();
            EXPECT_EQ(shown.families().value(0), QStringLiteral("Consolas")) << shown.toString().toStdString();
            EXPECT_EQ(shown.pixelSize(), px) << scale;
            EXPECT_EQ(shown.weight(), QFont::DemiBold);
        }
    }
    // The receipt of 5 February stands above the one of 5 January, so index 0 is the voided one.
    // Its number is struck through with markup in the label's text.
    QLabel* voided = p->paymentsTab()->titles().at(0);
    EXPECT_EQ(voided->text(), QStringLiteral("<s>RCP-2</s>"));
    EXPECT_EQ(p->paymentsTab()->titles().at(1)->text(), QStringLiteral("RCP-1"));
    EXPECT_EQ(p->paymentsTab()->findChildren<DvPill*>().size(), 1);
    EXPECT_EQ(p->paymentsTab()->findChildren<DvPill*>().at(0)->label(), QStringLiteral("VOID"));
    // The voided 70000 is left out: the figure stays at 100000 and does not read 170000.
    const QString collected = formatMoney(Money(100000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->financialTile(0)->figure()->text() == collected; }, test::kAwaitLimitMs))
        << p->financialTile(0)->figure()->text().toStdString();
}

// A receipt's line under its number, "C-2026-0001 · 16/12/2026 · 7/7/1448هـ": each piece whole
// and in its place in the reading order of either language; in Arabic the Hijri mark stays with
// its date, not beside the contract number.
TEST_F(TenantsScreensTest, AReceiptsLineKeepsEachPieceInItsOwnDirection) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    const QString contract = seedContract(db(), {.contractNo = QStringLiteral("C-2026-0001"), .tenantIds = {id}});
    seedPayment(db(), {.contractId = contract, .tenantId = id, .receiptNo = QStringLiteral("RCP-1"), .paidOn = QStringLiteral("2026-12-16"),
                       .amountMinor = 100000});
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        CurrentLanguage::set(QString::fromLatin1(language));
        // The date format has a setting of its own beside the language, so both are changed
        // together. Both are also put back after the loop, because they outlast the page.
        setShortDateLocale(QString::fromLatin1(language));
        TenantDetailScreen* p = page(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->paymentsTab()->titles().size() == 1; }, test::kAwaitLimitMs));
        QLabel* shown = nullptr;
        // Finds the line by the contract number it contains, since the tab gives direct access to
        // the titles alone.
        for (QLabel* l : p->paymentsTab()->findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("C-2026-0001"))) shown = l;
        ASSERT_NE(shown, nullptr);
        const QString date = formatShortDate(QStringLiteral("2026-12-16"));  // "16/12/2026 · 7/7/1448هـ"
        const QString hijri = date.section(QStringLiteral(" · "), 1);
        // Splits the Hijri date just behind its last digit: in 7/7/1448هـ that digit is at index
        // 7, so the first 8 characters are the date and the rest is the mark.
        const qsizetype digits = hijri.lastIndexOf(QRegularExpression(QStringLiteral("[0-9]"))) + 1;
        const QStringList reading{QStringLiteral("C-2026-0001"), date.section(QStringLiteral(" · "), 0, 0), hijri.left(digits),
                                  hijri.mid(digits).trimmed()};
        const bool rtl = QString::fromLatin1(language) == QStringLiteral("ar");
        // Four pieces give three neighbouring pairs. If each pair is in order, the whole line is.
        for (qsizetype i = 0; i + 1 < reading.size(); ++i) {
            const DrawnSpan a = drawnSpan(shown->text(), reading[i], rtl ? Qt::RightToLeft : Qt::LeftToRight, shown->font());
            const DrawnSpan b = drawnSpan(shown->text(), reading[i + 1], rtl ? Qt::RightToLeft : Qt::LeftToRight, shown->font());
            // Reading from right to left, the earlier piece stands further right, so the later one
            // must come before it on the line. From left to right it is the other way round.
            EXPECT_TRUE(rtl ? b.before(a) : a.before(b)) << reading[i].toStdString() << " then " << reading[i + 1].toStdString();
        }
    }
    CurrentLanguage::set(QStringLiteral("en"));
    setShortDateLocale(QStringLiteral("ar"));
}

// The page shows a spinner until the tenant has been read, a failed read's
// message with Retry in place of a blank page, and the tenant once a retry
// reads it; its menu writes "Delete tenant" in the error colour.
TEST_F(TenantsScreensTest, ThePageWaitsWithASpinnerAndRetriesAFailedRead) {
    const QString id = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم")});
    // Runs one schema statement on the database's connection. SQLite looks up an unqualified name
    // in the temp schema before main, so a temporary view called tenants hides the real table
    // until it is dropped.
    auto shadow = [&](const QString& sql) {
        ASSERT_TRUE(awaitResult(db().run<Unit>([sql](DbSession& s) -> VoidResult {
                        s.executeOnce(sql);
                        return Unit{};
                    })).isOk());
    };
    // A read of the tenant that fails when it runs: the temporary view stands in for the table.
    shadow(QStringLiteral("CREATE TEMP VIEW tenants AS SELECT * FROM main.tenants WHERE json('not json') IS NOT NULL"));
    // The database's one worker held: the read waits, and the page with it.
    QSemaphore gate;
    // The semaphore starts empty, so this job blocks until release() below. Until then no read can
    // finish, which freezes the page in its loading state.
    QFuture<VoidResult> held = db().run<Unit>([&gate](DbSession&) -> VoidResult {
        gate.acquire();
        return Unit{};
    });
    // Opened directly and not through page(), which would wait for a tenant that cannot arrive
    // yet.
    auto* p = dynamic_cast<TenantDetailScreen*>(f.show(f.open(QStringLiteral("/tenants/") + id)));
    // The state is noted here and judged after the worker is released. An ASSERT that returned at
    // this point would leave the job waiting on a semaphore that is about to be destroyed.
    const bool waiting = p && p->stateBody() && p->stateBody()->findChild<ProgressRing*>() && p->stateBody()->isVisible();
    gate.release();
    ASSERT_TRUE(awaitResult(held).isOk());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(waiting) << "a spinner in the middle while it loads";
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->retryButton()->isVisible(); }, test::kAwaitLimitMs));
    // Spinner and Retry take turns in the same body, so its current content is recognised by the
    // button's parent.
    EXPECT_EQ(p->stateBody(), p->retryButton()->parentWidget());
    EXPECT_FALSE(p->hasTenant());
    EXPECT_FALSE(p->tabs()->isVisible());

    // Brings the real table back into sight before Retry is clicked, so the second read can
    // succeed without any other change.
    shadow(QStringLiteral("DROP VIEW temp.tenants"));
    QTest::mouseClick(p->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->hasTenant(); }, test::kAwaitLimitMs));
    EXPECT_EQ(p->stateBody(), nullptr);
    EXPECT_TRUE(p->tabs()->isVisible());

    QMenu* menu = p->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // The delete entry is a widget action, and its tone is a property of the widget inside.
    // Archiving, as the first entry, must be an ordinary action without one.
    auto* remove = qobject_cast<QWidgetAction*>(menu->actions().last());
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete tenant"));
    EXPECT_EQ(remove->defaultWidget()->property("dvTone").toString(), QStringLiteral("danger"));
    EXPECT_EQ(qobject_cast<QWidgetAction*>(menu->actions().first()), nullptr) << "archiving reads as any entry";
}

// Adds one tenant with a charge of 500000 and a payment of 200000 on the same day, so 300000
// remains owed and the order of the two rows cannot come from their dates.
class StatementTest : public TenantsScreensTest {
protected:
    StatementTest() {
        tenant = seedTenant(db(), {.fullNameAr = QStringLiteral("سالم"), .salutation = QStringLiteral("dr")});
        const QString contract = seedContract(db(), {.contractNo = QStringLiteral("C-9"), .tenantIds = {tenant}});
        seedInstallment(db(), {.contractId = contract, .seqNo = 1, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 500000});
        seedPayment(db(), {.contractId = contract, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-7"), .paidOn = QStringLiteral("2026-02-01"),
                           .amountMinor = 200000});
    }
    // Opens the statement over the tenant's page and returns once its rows are loaded, so tests
    // can read the model straight away.
    StatementDialog* open() {
        TenantDetailScreen* p = page(tenant);
        auto* d = openTenantStatement(f, *tenantRow(p), p);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isLoading(); }, test::kAwaitLimitMs));
        return d;
    }
    std::optional<Tenant> tenantRow(TenantDetailScreen*) {
        // Takes the first value of a watched query as a one-time read, because the statement needs
        // the whole tenant row and not just its id.
        auto q = db().watchSingleOrNull(select(db().tables().tenants()).where(QStringLiteral("id = ?1"), {tenant}));
        return firstValue(std::move(q));
    }
    QString tenant;
};

TEST_F(TenantsScreensTest, RowsAndThePageShowTheAvatarAndTheIdentityNumber) {
    const QString person = seedTenant(db(), {.fullNameAr = QStringLiteral("أمل"), .nationalId = QStringLiteral("1012345678")});
    const QString company = seedTenant(db(), {.fullNameAr = QStringLiteral("شركة النور"), .kind = QStringLiteral("company")});
    TenantsScreen* s = list();
    // The skeleton stays part of the table after loading and is only hidden, so it can still be
    // inspected once the rows are there.
    EXPECT_NE(dynamic_cast<DvTableSkeleton*>(s->table()->loadingView()), nullptr) << "bars while the rows load";
    EXPECT_FALSE(s->table()->loadingView()->isVisible());
    QAbstractItemModel* m = s->table()->view()->model();
    ASSERT_EQ(m->rowCount(), 2);
    // The avatar letter is the first character of the name. By name the person comes before the
    // company, which fixes rows 0 and 1.
    EXPECT_EQ(m->index(0, 0).data(AvatarRole).toString(), QStringLiteral("أ"));
    EXPECT_EQ(m->index(0, 0).data(SubTextRole).toString(), QStringLiteral("1012345678"));
    EXPECT_EQ(m->index(1, 0).data(AvatarRole).toString(), QStringLiteral("ش"));
    EXPECT_EQ(m->index(1, 0).data(SubTextRole).toString(), QString()) << "no number, no second line";
    EXPECT_FALSE(m->index(0, 1).data(AvatarRole).isValid());

    TenantDetailScreen* p = page(person);
    EXPECT_EQ(p->avatar()->text(), QStringLiteral("أ"));
    // The page tells the two kinds apart: a person is shown by a letter and a company by an icon.
    // In the list above both have a letter.
    EXPECT_FALSE(p->avatar()->icon().has_value());
    TenantDetailScreen* c = page(company);
    EXPECT_TRUE(c->avatar()->icon().has_value());
}

TEST(FirstGraphemeTest, KeepsAWholeCharacterWithItsMarks) {
    // Leading spaces are skipped, and an empty name gives an empty text. The accented e is written
    // as two code points, the letter and a combining accent, which must stay together.
    const struct { QString text, first; } cases[] = {
        {QStringLiteral("  سالم"), QStringLiteral("س")},
        {QStringLiteral("أَحمد"), QStringLiteral("أَ")},  // the mark stays with its letter
        {QStringLiteral("e\u0301tienne"), QStringLiteral("e\u0301")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(firstGrapheme(c.text), c.first) << c.text.toStdString();
}

TEST_F(StatementTest, AChargeComesBeforeAPaymentAndAnOwedBalanceIsDanger) {
    StatementDialog* d = open();
    const QAbstractItemModel* t = d->model();
    const auto cell = [t](int row, int column, int role = Qt::DisplayRole) { return t->index(row, column).data(role); };
    ASSERT_EQ(t->rowCount(), 4);  // opening, charge, payment, totals
    // The item over what it belongs to, whole in its tip.
    EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("Installment 1"));
    EXPECT_EQ(cell(1, 1, SubTextRole).toString(), QStringLiteral("C-9"));
    EXPECT_EQ(cell(1, 1, Qt::ToolTipRole).toString(), QStringLiteral("Installment 1 · C-9"));
    EXPECT_EQ(cell(2, 1).toString(), QStringLiteral("Receipt RCP-7"));
    EXPECT_EQ(cell(2, 1, SubTextRole).toString(), QStringLiteral("C-9"));
    EXPECT_EQ(cell(1, 3).toString(), QStringLiteral("—"));
    // The charge has its own accent colour in the due column, while danger is kept for a balance
    // that is owed.
    EXPECT_EQ(cell(1, 2, Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().expenseAccent);
    EXPECT_EQ(cell(1, 4, Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().danger);
    // The totals row ends at 500000 - 200000 = 300000, still owed, so it is coloured like the
    // balance in the charge's row.
    EXPECT_EQ(cell(3, 4, Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().danger);
    EXPECT_EQ(d->headers().at(2), QStringLiteral("Due"));
    // The same cell shows a dash on screen; the export leaves it empty, so a spreadsheet gets no
    // text in a column of amounts.
    EXPECT_EQ(d->exportRows().at(1).at(3), QString()) << "a zero credit is an empty cell";
}

TEST_F(StatementTest, ExportsAreNamedByTheIdAndTitledWithTheArabicAddress) {
    StatementDialog* d = open();
    const std::optional<QString> csv = d->exportAs(QStringLiteral("csv"));
    ASSERT_TRUE(csv.has_value());
    // Just the first eight characters of the tenant's id go into the file name, so the tenant's
    // name does not appear in it.
    const QString name = QFileInfo(*csv).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("tenant-statement-") + tenant.left(8) + QLatin1Char('-'))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".csv")));
    ASSERT_NE(d->notices().current(), nullptr);
    EXPECT_TRUE(d->notices().current()->isVisible()) << "the notice shows inside the open dialog";
    EXPECT_EQ(d->notices().current()->textLabel()->text(), exportedText(*csv));
    // The notice's button opens the exported file. The opener records the call, so the path can be
    // compared with the one the export returned.
    d->notices().current()->actionButton()->click();
    ASSERT_EQ(f.openerCalls().calls.size(), 1u);
    EXPECT_EQ(f.openerCalls().calls[0].target, *csv);
    // The salutation code dr is written out in Arabic even under an English title, since the name
    // it precedes is Arabic.
    EXPECT_EQ(tenantStatementConfig(f.get<TenantInsightsRepository>(), *tenantRow(nullptr)).exportTitle,
              QStringLiteral("Tenant statement — الدكتور سالم"));
    CurrentLanguage::set(QStringLiteral("ar"));
    // Only the leading words follow the language; the address and the name after the dash are the
    // same as before.
    EXPECT_EQ(tenantStatementConfig(f.get<TenantInsightsRepository>(), *tenantRow(nullptr)).exportTitle,
              QStringLiteral("كشف حساب المستأجر — الدكتور سالم"));
    EXPECT_TRUE(d->exportAs(QStringLiteral("xlsx")).has_value());
    EXPECT_TRUE(d->exportAs(QStringLiteral("pdf")).has_value());
}

TEST_F(StatementTest, AFailedWriteShowsASnackBar) {
    StatementDialog* d = open();
    // A file where the reports folder's parent should be: the folder cannot be made.
    QDir().mkpath(f.folders().documents());
    QFile blocker(f.folders().documents() + QStringLiteral("/Dalvor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(d->exportAs(QStringLiteral("csv")).has_value());
    ASSERT_NE(d->notices().current(), nullptr);
    // Only the start of the message is compared, because the rest gives the cause and depends on
    // the system.
    const QString text = d->notices().current()->textLabel()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Export failed: "))) << text.toStdString();
}

}  // namespace
