// The contracts section on the feature seam: the list, the new-contract dialog
// and the contract page with its dialogs and printing.
#include "core/db/app_database.h"
#include "core/domain/failure_text.h"
#include "core/db/db_session.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/contracts/application/contract_page_actions.h"
#include "features/contracts/application/contracts_list_controller.h"
#include "features/contracts/contracts_feature.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/contracts/presentation/contract_action_dialogs.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/contracts/presentation/contracts_screen.h"
#include "features/contracts/presentation/new_contract_dialog.h"
#include "features/contracts/presentation/parts/contract_overview_cards.h"
#include "features/contracts/presentation/parts/contract_summary_cards.h"
#include "features/contracts/presentation/parts/contract_tab_cards.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/payments/data/payments_repository.h"
#include "features/tenants/presentation/tenant_summary_cards.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_tabs.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "support/test_env.h"
#include <QFileInfo>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Types characters QTest's key table lacks (Arabic-Indic digits), as key events carrying their text.
void typeText(QWidget* field, const QString& text) {
    // QChar is one UTF-16 unit, and an Arabic-Indic digit fits in one, so "٠٠٠٢" becomes four key
    // presses of one character.
    for (const QChar ch : text) {
        // The key code is unknown and the character travels as the event's text, which is what a
        // line edit inserts. sendEvent delivers before it returns, so an event on the stack is
        // enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
}

// The run's actions, counting the writes; a receipt read can be made to fail.
class CountingActions final : public ContractPageActions {
public:
    // The real actions are built on the fixture's database, so a counted call still changes rows
    // that the tests read back with SQL.
    explicit CountingActions(AppDatabase& db) : real_(db) {}

    // The count goes up before the call is passed on, so a write that is refused counts as well.
    // Tests read it to tell one call from two.
    QFuture<Result<QString>> renew(const QString& id, QDate end, std::optional<Money> rent, QDate start) override {
        ++renews;
        return real_.renew(id, end, rent, start);
    }
    // A refused day still adds one here: the terminate test makes one refused and one accepted
    // call and expects 2.
    QFuture<VoidResult> terminate(const QString& id, std::optional<Money> refunded, std::optional<Money> withheld,
                                  const std::optional<QString>& reason, QDate day) override {
        ++terminates;
        return real_.terminate(id, refunded, withheld, reason, day);
    }
    QFuture<VoidResult> voidPayment(const QString& id, const QString& reason) override {
        ++voids;
        return real_.voidPayment(id, reason);
    }
    // With the flag set the answer is a finished future holding NotFoundFailure, and the database
    // is not read. The flag is looked at on each call, so a test can print one receipt normally
    // and then make the next one fail.
    QFuture<Result<ReceiptData>> receiptDataFor(const QString& id) override {
        if (failReceipt) return QtFuture::makeReadyFuture(Result<ReceiptData>(NotFoundFailure{QStringLiteral("payments"), id}));
        return real_.receiptDataFor(id);
    }
    // These three reads pass straight through: no test counts them or makes them fail.
    QFuture<Result<std::vector<StatementEntry>>> statementOf(const QString& id) override { return real_.statementOf(id); }
    QFuture<Result<QString>> primaryTenantName(const QString& id) override { return real_.primaryTenantName(id); }
    std::unique_ptr<LiveQuery<std::vector<Payment>>> watchPaymentsOf(const QString& id) override { return real_.watchPaymentsOf(id); }

    // The counters start at zero for each test, as the object is made anew with the fixture.
    int renews = 0, terminates = 0, voids = 0;
    bool failReceipt = false;

private:
    RepositoryContractPageActions real_;
};

// Shared set-up for the list, dialog and page tests: the two features on a fixture database with a
// fixed clock, two units and one tenant. The helpers open a screen and wait for its data, since
// the screens fill themselves from asynchronous queries.
class ContractsScreensTest : public ::testing::Test {
protected:
    ContractsScreensTest() {
        // The tests compare English texts, so the language is set before a screen is made.
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerCustomFieldsFeature);
        f.add(registerContractsFeature);
        // The registry owns the actions; the fixture keeps a bare pointer to read the counters and
        // set failReceipt. That pointer is null until this factory has run, so a test uses it
        // after a page has been opened.
        f.registry().provide<ContractPageActions>([this](FeatureServices& s) {
            auto a = std::make_unique<CountingActions>(s.database());
            actions = a.get();
            return a;
        });
        // The services live in the fixture and the registry receives an access object made from
        // them. Their file picker is the fake one, so no system dialog opens.
        f.registry().provide<AttachmentsAccess>([this](FeatureServices&) {
            attachments = std::make_unique<AttachmentServices>(db(), *attachmentMasterKey(QStringLiteral("AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1=")),
                                                               f.folders(), f.clock(), f.opener(), picker, f.snackBars());
            return std::make_unique<AttachmentsAccess>(AttachmentsAccess{*attachments});
        });
        // Two units and one tenant: nodeIds has the indexes 0 and 1, tenantIds just 0.
        // dialogWithChoices waits for exactly these counts, so changing them here means changing
        // them there.
        premises = writeContractPremises(db(), QStringLiteral("p"), 2, 1);
    }
    // The language is set through a static call and outlives the fixture; Arabic is put back for
    // the test that runs next.
    ~ContractsScreensTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    AppDatabase& db() { return f.database(); }
    // The cast is unchecked and relies on the feature fixture handing out a FixedClock.
    FixedClock& clock() { return static_cast<FixedClock&>(f.clock()); }
    // Nine o'clock UTC falls on the same date in zones from UTC-9 (midnight) to UTC+14 (23:00), so
    // the day a screen works out does not depend on the machine's zone.
    void setToday(QDate day) { clock().set(QDateTime(day, QTime(9, 0), Qt::UTC)); }
    std::int64_t scalar(const QString& sql) { return f.data.owned()->scalar(sql); }
    QString text(const QString& sql) { return f.data.owned()->text(sql); }
    // openReceipt takes a payment's id while recordPayment's result is used for its receipt
    // number; this query leads from one to the other.
    QString paymentId(const QString& receiptNo) {
        return text(QStringLiteral("SELECT id FROM payments WHERE receipt_no = '") + receiptNo + QLatin1Char('\''));
    }

    // Activates a monthly Gregorian contract, exempt from VAT, for the one tenant on the chosen
    // unit. Rent is in minor units: 150000 is 1,500.00. It goes through the repository, so the
    // contract gets its number and installments as a real one does. A refusal fails the test
    // without stopping it and gives an empty id.
    QString activate(QDate start, QDate end, std::int64_t rentMinor, int unit = 0) {
        auto r = awaitResult(ContractsRepository(db()).activateNew(QStringLiteral("gregorian"), end, QStringLiteral("monthly"),
                                                                   premises.nodeIds[unit], Money(rentMinor), start, premises.tenantIds[0],
                                                                   QStringLiteral("exempt")));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : QString();
    }

    // Opens the list by its route and waits until the table has left its loading state, whether it
    // then shows rows or the empty state. The count line and the cards come from other queries, so
    // a test that reads them waits again.
    ContractsScreen* list() {
        auto* screen = dynamic_cast<ContractsScreen*>(f.show(f.open(QStringLiteral("/contracts"))));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->table()->showing() != DvLiveTable::Showing::Loading; }, test::kAwaitLimitMs));
        return screen;
    }
    // Opens a contract by its route, with an optional query such as "?tab=payments", and returns
    // once the contract has been read. The cards on its tabs may still be loading. An id that does
    // not exist would use up the whole wait and fail here.
    ContractDetailScreen* page(const QString& id, const QString& query = {}) {
        auto* screen = dynamic_cast<ContractDetailScreen*>(f.show(f.open(QStringLiteral("/contracts/") + id + query)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->hasContract(); }, test::kAwaitLimitMs));
        return screen;
    }
    // The unit and tenant fields fill after the dialog has opened. Waiting for two units and one
    // tenant keeps a later chooseUnit or chooseTenant from searching an empty field.
    NewContractDialog* dialogWithChoices(ContractsScreen* s) {
        NewContractDialog* d = s->openNewContract();
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->unitField()->count() == 2 && d->tenantField()->count() == 1; }, test::kAwaitLimitMs));
        return d;
    }
    // Two quick presses on Confirm; the second only while the dialog still
    // shows (a call that answers at once has closed it).
    static void pressTwice(DvFormDialog* d) {
        // The first press may finish the call and close the dialog before click returns, which is
        // why visibility is tested before the button is looked at again.
        d->confirmButton()->click();
        if (d->isVisible()) {
            EXPECT_FALSE(d->confirmButton()->isEnabled()) << "Confirm is off while its call runs";
            // click on a disabled button does nothing, so the callers' counts of one call per
            // pressTwice hold only if the first press turned the button off.
            d->confirmButton()->click();
        }
    }
    // Empty when no snack bar is showing, so callers can compare the text without a null check.
    QString snackText() { return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString(); }
    // The outcome of the wait is dropped on purpose: the text showing at the end is returned, so a
    // failed EXPECT_EQ prints the message that was there instead of a bare false.
    QString snack(const QString& expected) {
        (void)QTest::qWaitFor([&] { return snackText() == expected; }, test::kAwaitLimitMs);
        return snackText();
    }

    // Members are destroyed from the last to the first. The attachment services go before the
    // picker and before the feature fixture, whose database, folders and clock they were built on;
    // moving them above f would reverse that.
    FeatureFixture f;
    ContractPremises premises;
    CountingActions* actions = nullptr;
    FakeFilePicker picker;
    std::unique_ptr<AttachmentServices> attachments;
};

// ---- the list

TEST_F(ContractsScreensTest, NoContractsShowsOnlyTheEmptyStateWithNewContract) {
    ContractsScreen* s = list();
    // The table can leave its loading state before the screen settles on its empty state, hence a
    // second wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->showsNoContractsYet(); }, test::kAwaitLimitMs));
}

TEST_F(ContractsScreensTest, ListShowsCardsRowsAndFollowsItsFilters) {
    // On 1 December the first contract has 30 days to run and the second 395, so one of them is
    // near its end and the other is not.
    setToday({2025, 12, 1});
    activate({2025, 1, 1}, {2025, 12, 31}, 150000, 0);
    // The second contract has the later end and the lower rent, 900.00 against 1,500.00. Order by
    // end and order by rent therefore put different contracts first, and row 0 tells which sort is
    // in force.
    activate({2025, 1, 1}, {2026, 12, 31}, 90000, 1);
    ContractsScreen* s = list();
    // The rows, the count line and the cards each answer from a query of their own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s->table()->view()->model()->rowCount() == 2 && s->countLine()->text() == QStringLiteral("2 contracts"); },
        test::kAwaitLimitMs));
    QAbstractItemModel* m = s->table()->view()->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("C-2025-0001")) << "earliest end first";
    EXPECT_EQ(m->index(0, 0).data(Qt::FontRole).value<QFont>().family(), dvCodeFont(13).family()) << "a record code";
    // 11 × 1,500.00 = 16,500.00: January to November. The December installment, whose month begins
    // today, is not counted yet.
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("16,500.00")) << "eleven months unpaid";
    EXPECT_EQ(m->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().danger);
    // From 1 to 31 December is 30 days. The other contract ends more than a year away and gets no
    // second line under its end date.
    EXPECT_EQ(m->index(0, 6).data(SubTextRole).toString(), QStringLiteral("Expires in 30 days"));
    EXPECT_EQ(m->index(1, 6).data(SubTextRole).toString(), QString());
    // The third card is waited for by its figure as well as its visibility, since it can be on
    // screen before its query has answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->cards()->card(2)->isVisible() && s->cards()->card(2)->figure()->text() == QStringLiteral("1"); },
                                test::kAwaitLimitMs));
    EXPECT_EQ(s->cards()->card(0)->figure()->text(), QStringLiteral("2"));
    EXPECT_EQ(s->cards()->card(2)->figure()->text(), QStringLiteral("1"));

    // Arabic-Indic digits find the number; clearing empties the field and keeps the sort.
    // The list is worked out a window at a time by the database: each change waits for its rows.
    typeText(s->searchField(), QStringLiteral("٠٠٠٢"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 1 && s->countLine()->text() == QStringLiteral("1 of 2"); },
                                test::kAwaitLimitMs));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("C-2025-0002"));
    // The sort is changed while the search is still on, so that the clear button has a sort it
    // could wrongly reset.
    s->controller()->toggleSort(ContractSortColumn::Rent);
    s->clearButton()->click();
    EXPECT_EQ(s->searchField()->text(), QString());
    EXPECT_EQ(s->controller()->state().sortColumn, ContractSortColumn::Rent);
    // Both contracts are back and C-2025-0002 leads with 900.00. Under the starting sort
    // C-2025-0001 would lead, so row 0 shows that the rent order reached the query as well as the
    // controller's state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 2 && m->index(0, 0).data().toString() == QStringLiteral("C-2025-0002") &&
                                             s->countLine()->text() == QStringLiteral("2 contracts"); },
                                test::kAwaitLimitMs))
        << "cheaper rent first";

    // A row opens its contract in place of the list.
    s->table()->view()->clicked(m->index(0, 1));
    ASSERT_FALSE(f.navigatorCalls().calls.isEmpty());
    EXPECT_EQ(f.navigatorCalls().calls.back(), QStringLiteral("go /contracts/") + m->index(0, 0).data(RowIdRole).toString());
}

// A lease of "شقة 12" in a building of a long name, in the room the smallest
// and the default window leave the page, at both text sizes: the unit's kind and
// number read whole under its building, which gives way; the lease's end reads
// whole inside the list's view. The text size is set before the list is made, as
// the application does, and changed under it; the cells are measured in the font
// the view gives its delegate; a font that reaches the view after its columns
// were fitted ("31/12/2026 · 22/7/1448هـ" was cut to the room of a smaller one)
// fits them again.
TEST_F(ContractsScreensTest, AUnitKeepsItsKindAndNumberAndTheLeaseEndItsDate) {
    setToday({2026, 12, 14});
    // The names are changed before the contract and the list exist, so the columns are first
    // fitted to the long ones.
    runSql(db(), {QStringLiteral("UPDATE properties SET name = 'عمارة الياسمين السكنية الكبرى للإسكان العائلي' WHERE id = '%1'").arg(premises.propertyId),
                  QStringLiteral("UPDATE property_nodes SET name = 'شقة 12' WHERE id = '%1'").arg(premises.nodeIds[0]),
                  QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن محمد بن عبدالعزيز الدوسري' WHERE id = '%1'").arg(premises.tenantIds[0])});
    activate({2026, 1, 1}, {2026, 12, 31}, 1250000, 0);
    const QSize shell(221, 28);  // the rail and the footer around a section's page
    // Arabic and English differ in reading direction and in the width of their headings, so the
    // columns are fitted anew in both.
    for (const char* language : {"ar", "en"}) {
        CurrentLanguage::set(QString::fromLatin1(language));
        DvTheme::instance().apply(Brightness::Light, 1.3);
        ContractsScreen* s = list();
        QTableView* view = s->table()->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 1; }, test::kAwaitLimitMs));
        const QModelIndex unit = view->model()->index(0, 2), end = view->model()->index(0, 6);
        EXPECT_EQ(unit.data().toString(), QStringLiteral("عمارة الياسمين السكنية الكبرى للإسكان العائلي"));
        EXPECT_EQ(unit.data(SubTextRole).toString(), QStringLiteral("شقة 12"));
        auto* delegate = qobject_cast<TableCellDelegate*>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        // A resize or a theme change posts layout requests, and handling one can post more. Three
        // rounds let the layouts settle and then the column widths that follow from them;
        // measuring sooner would read old widths.
        const auto settle = [] {
            for (int pass = 0; pass < 3; ++pass) {  // the layouts, then the columns' fit
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
        };
        // Asks the delegate itself whether the end date would be cut in the cell's present
        // rectangle, so the check uses the same measure as the drawing. It returns that rectangle
        // for the caller to compare with the viewport.
        const auto endIsWhole = [&](const std::string& trace) {
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();  // as the view gives it to its delegate
            option.rect = view->visualRect(end);
            EXPECT_FALSE(delegate->textIsCut(option, end)) << trace << ": " << view->columnWidth(6) << " px";
            return option.rect;
        };
        // The larger size comes first because the list was made at 1.3; the step to 1.0 then tests
        // a change of size under a living list. The page gets 879 × 672 of the smaller window and
        // 1059 × 772 of the larger.
        for (const double scale : {1.3, 1.0})
            for (const QSize window : {QSize(1100, 700), QSize(1280, 800)}) {
                DvTheme::instance().apply(Brightness::Light, scale);
                f.window.resize(window - shell);
                settle();
                const std::string trace = std::string(language) + " " + std::to_string(window.width()) + " at " + std::to_string(scale);
                // The unit's second line is measured in the font of that line and must leave 16 px
                // of the column free: in a column of 120 px the text may take 104.
                EXPECT_LE(QFontMetrics(cellSecondLineFont(unit)).horizontalAdvance(unit.data(SubTextRole).toString()), view->columnWidth(2) - 16)
                    << trace;
                const QRect cell = endIsWhole(trace);
                // Larger, the list scrolls sideways before its names read alike: the end may need a scroll there.
                if (scale <= 1.0) EXPECT_TRUE(view->viewport()->rect().contains(cell)) << trace << ": the lease's end inside the view";
            }
        // The font the view draws in arrives after the fit.
        QFont larger = view->font();
        // The pixel size is read through QFontInfo, since QFont::pixelSize gives -1 for a font set
        // in points. The factor is 1.3 in whole numbers: 20 px becomes 26, and 13 px becomes 16.
        larger.setPixelSize(QFontInfo(larger).pixelSize() * 13 / 10);
        view->setFont(larger);
        settle();
        // No window or theme change happens between setting the font and this check, so the new
        // fit can come only from the font.
        endIsWhole(std::string(language) + " in a font set after the fit");
        // The theme is shared by the whole process. Its size and the window go back to their
        // starting state before the next language or the next test.
        DvTheme::instance().apply(Brightness::Light, 1.0);
        f.window.resize(800, 600);
        // The list is removed here so that the next round makes its own under the other language,
        // with its texts and direction from the start.
        delete s;
    }
}

// Larger in the smallest window the list scrolls sideways: a lease's end cut by
// the view's edge shows no part of its date (a cut date reads as another), and
// its part in view holds a "…" rather than reading as an empty cell.
TEST_F(ContractsScreensTest, AFigureCutByTheViewsEdgeShowsItIsThere) {
    setToday({2026, 12, 14});
    runSql(db(), {QStringLiteral("UPDATE properties SET name = 'عمارة الياسمين السكنية الكبرى للإسكان العائلي' WHERE id = '%1'").arg(premises.propertyId),
                  QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن محمد بن عبدالعزيز الدوسري' WHERE id = '%1'").arg(premises.tenantIds[0])});
    // The end date is the last column read here, index 6, and the long building and tenant names
    // before it push it over the view's edge.
    activate({2026, 1, 1}, {2027, 6, 30}, 1250000, 0);
    DvTheme::instance().apply(Brightness::Light, 1.3);
    ContractsScreen* s = list();
    QTableView* view = s->table()->view();
    f.window.resize(QSize(1100, 700) - QSize(221, 28));
    const QModelIndex end = view->model()->index(0, 6);
    // The contract's row has to be there before its rectangle means anything, so the row count is
    // tested first. The layout goes on while the wait runs, and the condition holds once the end
    // cell straddles the edge.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return view->model()->rowCount() == 1 && TableCellDelegate::cutAtViewEdge(*view, view->visualRect(end), end);
    }, test::kAwaitLimitMs)) << "the lease's end at the view's edge";
    const QRect cell = view->visualRect(end);
    // The part of the cell inside the viewport, the only part that the picture below can hold.
    const QRect shown = cell.intersected(view->viewport()->rect());
    // A strip narrower than 24 px would leave little room for a mark, and finding it blank would
    // say nothing about the drawing.
    ASSERT_GE(shown.width(), 24);
    const QImage picture = view->viewport()->grab().toImage();
    // The picture is in device pixels and the cell in logical ones, so points are multiplied by
    // the ratio: at a ratio of 2 the point (10, 5) is read at (20, 10).
    const qreal ratio = picture.devicePixelRatio();
    // The background colour is sampled two pixels inside the visible corner, clear of the text and
    // of the cell's border, instead of being taken from the theme. The test then also holds for a
    // row with a tint of its own.
    const QRgb ground = picture.pixel(QPoint(shown.left() + 2, shown.top() + 2) * ratio);
    int inked = 0;  // in the cell's middle third: no row divider there
    // In a cell 48 px high this covers rows 16 to 31. Any pixel that differs from the background
    // counts as ink; one is enough, since the test asks whether something is drawn and not what it
    // says.
    for (int y = cell.top() + cell.height() / 3; y < cell.top() + 2 * cell.height() / 3; ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) inked += picture.pixel(QPoint(x, y) * ratio) != ground;
    EXPECT_GT(inked, 0) << "the lease's end drawn blank in its " << shown.width() << " px in view";
    // The text size is put back because later tests share the theme.
    DvTheme::instance().apply(Brightness::Light, 1.0);
    delete s;
}

// ---- the new-contract dialog

TEST_F(ContractsScreensTest, NewContractProposesAYearLessADay) {
    // The middle case is the awkward one. A year after 29 February 2024 is clamped to 28 February
    // 2025, and taking a day from that would give the 27th; the expected end is the 28th. The last
    // case ends on 28 February because 2026 is no leap year.
    const struct {
        QDate opened, end;
    } cases[] = {{{2025, 3, 15}, {2026, 3, 14}}, {{2024, 2, 29}, {2025, 2, 28}}, {{2025, 3, 1}, {2026, 2, 28}}};
    ContractsScreen* s = list();
    for (const auto& c : cases) {
        // The clock moves while the same list stays open, so a dialog has to take the day when it
        // opens and not when the list was made.
        setToday(c.opened);
        QPointer<NewContractDialog> d = s->openNewContract();
        EXPECT_EQ(d->startField()->value(), c.opened);
        EXPECT_EQ(d->endField()->value(), c.end) << c.opened.toString(Qt::ISODate).toStdString();
        // The dialog is closed before the next case opens one of its own.
        d->reject();
    }
}

// The proposed end follows the calendar (a Hijri year is twelve Umm al-Qura
// months) until the user picks an end of their own.
TEST_F(ContractsScreensTest, NewContractEndFollowsTheCalendarUntilTheUserPicksOne) {
    setToday({2026, 12, 15});  // 6 Rajab 1448
    ContractsScreen* s = list();
    QPointer<NewContractDialog> d = dialogWithChoices(s);
    // The Gregorian proposal: 15 December 2027 less a day.
    EXPECT_EQ(d->endField()->value(), QDate(2027, 12, 14));
    // The calendar is found by its stored value, "hijri", and not by the label, which changes with
    // the language.
    d->calendarField()->setCurrentIndex(d->calendarField()->findData(QStringLiteral("hijri")));
    // Twelve Hijri months are 11 days shorter than this Gregorian year, so the end moves from 14
    // to 3 December.
    EXPECT_EQ(d->endField()->value(), QDate(2027, 12, 3));  // 5 Rajab 1449
    d->calendarField()->setCurrentIndex(d->calendarField()->findData(QStringLiteral("gregorian")));
    // Going back restores the first proposal: the end is worked out from the start again and is
    // not shifted from the value in the field.
    EXPECT_EQ(d->endField()->value(), QDate(2027, 12, 14));

    // Saved with the Hijri default: twelve installments of the full rent.
    d->calendarField()->setCurrentIndex(d->calendarField()->findData(QStringLiteral("hijri")));
    ASSERT_TRUE(d->chooseUnit(premises.nodeIds[0]));
    ASSERT_TRUE(d->chooseTenant(premises.tenantIds[0]));
    d->rentField()->setText(QStringLiteral("4025"));
    d->confirmButton()->click();
    // The QPointer turns null once the dialog has been deleted, which here means that the contract
    // was saved. The rows are counted after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    // 4025 is stored as 402500 minor units. The first count finds twelve installments of the full
    // rent and the second finds twelve in all, so there is no short thirteenth one for left-over
    // days.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM installments WHERE base_amount_minor = 402500")), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM installments")), 12);

    // An end the user picked stays.
    d = s->openNewContract();
    // The value is set and the changed signal is then emitted by hand, to stand for a pick made by
    // the user. From then on a change of calendar must leave the end alone.
    d->endField()->setValue(QDate(2027, 6, 30));
    emit d->endField()->changed(QDate(2027, 6, 30));
    d->calendarField()->setCurrentIndex(d->calendarField()->findData(QStringLiteral("hijri")));
    EXPECT_EQ(d->endField()->value(), QDate(2027, 6, 30));
    d->reject();
}

TEST_F(ContractsScreensTest, NewContractChecksItsFieldsThenReportsRefusalsAndKeepsWhatWasTyped) {
    setToday({2025, 2, 1});
    activate({2025, 1, 1}, {2025, 12, 31}, 150000, 0);  // C-2025-0001 holds the first unit
    ContractsScreen* s = list();
    QPointer<NewContractDialog> d = dialogWithChoices(s);

    // Nothing has been filled in, and all three errors come from one press: the check does not
    // stop at the first empty field.
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("unit"))->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(d->fieldError(QStringLiteral("tenant"))->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(d->fieldError(QStringLiteral("rentText"))->text(), QStringLiteral("This field is required"));

    ASSERT_TRUE(d->chooseUnit(premises.nodeIds[0]));
    ASSERT_TRUE(d->chooseTenant(premises.tenantIds[0]));
    // The first has three decimals, more than the two that minor units can hold; the second has a
    // letter. Both are refused under the field before a call is made.
    for (const char* bad : {"12.345", "12a"}) {
        d->rentField()->setText(QString::fromLatin1(bad));
        d->confirmButton()->click();
        EXPECT_EQ(d->fieldError(QStringLiteral("rentText"))->text(),
                  QStringLiteral("Enter the amount with . as the decimal mark, e.g. 2000.50")) << bad;
    }
    // Zero is a well-formed amount, so it gets past the field's check. The refusal comes from the
    // call and shows as the form's error, not under the rent.
    d->rentField()->setText(QStringLiteral("0"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->formError()->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->formError()->text(), failureText(AppFailure(ValidationFailure{})));

    // Arabic-Indic digits with a comma between thousands: this reads as 1,500.00. The rent is now
    // good, so the next refusal is about the unit, which C-2025-0001 still holds.
    d->rentField()->setText(QStringLiteral("١,٥٠٠.٠٠"));
    d->confirmButton()->click();
    // The form's error from the zero rent may still be showing, so visibility alone would end the
    // wait too early; the text has to differ from the old one as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->formError()->text() != failureText(AppFailure(ValidationFailure{})) && d->formError()->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->formError()->text(), withFailureCode(QStringLiteral("Unit already under active contract: C-2025-0001"), QStringLiteral("DVR-1003")));
    // After a refusal the dialog can be used again, and the rent stays as it was typed, digits
    // included.
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->rentField()->text(), QStringLiteral("١,٥٠٠.٠٠"));

    // Just the unit is changed and the rent is not typed again. The 150000 checked at the end
    // therefore comes from the text kept after the refusal.
    ASSERT_TRUE(d->chooseUnit(premises.nodeIds[1]));
    d->commercialButton()->click();
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(snack(QStringLiteral("Contract activated; installments generated")), QStringLiteral("Contract activated; installments generated"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM contracts WHERE status = 'active'")), 2);
    // The commercial choice is stored as "standard" VAT. The contract made by activate is
    // "exempt", so the two rows differ in this.
    EXPECT_EQ(text(QStringLiteral("SELECT vat_treatment FROM contracts WHERE contract_no = 'C-2025-0002'")), QStringLiteral("standard"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT rent_amount_minor FROM contracts WHERE contract_no = 'C-2025-0002'")), 150000);
}

// ---- the contract page

TEST_F(ContractsScreensTest, TabQueryOpensItsTabAndHistoryOrUnknownOpenOverview) {
    const QString id = activate({2026, 1, 1}, {2026, 12, 31}, 100000);
    // "history" is the name of a real tab, yet the query does not open it: like an unknown name or
    // no query, it leads to the overview. The tab itself is reached through selectTab.
    const struct {
        const char* query;
        int tab;
    } cases[] = {{"?tab=payments", ContractDetailScreen::Payments}, {"?tab=installments", ContractDetailScreen::Installments},
                 {"?tab=documents", ContractDetailScreen::Documents}, {"?tab=history", ContractDetailScreen::Overview},
                 {"?tab=nonsense", ContractDetailScreen::Overview},   {"", ContractDetailScreen::Overview}};
    for (const auto& c : cases) {
        ContractDetailScreen* p = page(id, QString::fromLatin1(c.query));
        EXPECT_EQ(p->currentTab(), c.tab) << c.query;
        EXPECT_TRUE(p->tabs()->isVisibleTo(p));
    }
}

TEST_F(ContractsScreensTest, UnknownContractShowsAnEmptyPage) {
    // The route is opened directly because the page helper waits for a contract, and this id has
    // none.
    auto* p = dynamic_cast<ContractDetailScreen*>(f.show(f.open(QStringLiteral("/contracts/nope"))));
    ASSERT_NE(p, nullptr);
    // There is no event that says "nothing was found", so the test gives the query a fixed 200 ms
    // and then checks that the page is still empty.
    QTest::qWait(200);
    EXPECT_FALSE(p->hasContract());
    EXPECT_FALSE(p->titleLabel()->isVisible());
}

TEST_F(ContractsScreensTest, ActionsFollowTheStatus) {
    // The rows are written straight to the table, since activating a contract gives an active one
    // and these tests need states that come later in its life.
    writeContractRow(db(), {.id = QStringLiteral("exp"), .contractNo = QStringLiteral("C-2025-0009"), .status = QStringLiteral("expired"),
                            .nodeIds = {premises.nodeIds[0]}, .tenantIds = premises.tenantIds});
    writeContractRow(db(), {.id = QStringLiteral("ter"), .contractNo = QStringLiteral("C-2025-0010"), .status = QStringLiteral("terminated"),
                            .nodeIds = {premises.nodeIds[1]}, .tenantIds = premises.tenantIds});
    ContractDetailScreen* expired = page(QStringLiteral("exp"));
    // isVisibleTo asks whether the button is hidden within its page, whatever the state of the
    // window around it.
    EXPECT_TRUE(expired->renewButton()->isVisibleTo(expired));
    EXPECT_FALSE(expired->terminateButton()->isVisibleTo(expired));
    EXPECT_FALSE(expired->expiryLabel()->isVisibleTo(expired));
    EXPECT_EQ(expired->statusPill()->label(), QStringLiteral("Expired"));
    ContractDetailScreen* terminated = page(QStringLiteral("ter"));
    // A terminated contract can be neither renewed nor terminated again, but its statement can
    // still be printed.
    EXPECT_FALSE(terminated->renewButton()->isVisibleTo(terminated));
    EXPECT_FALSE(terminated->terminateButton()->isVisibleTo(terminated));
    EXPECT_TRUE(terminated->statementButton()->isVisibleTo(terminated));
}

TEST_F(ContractsScreensTest, AContractWithoutATenantShowsDashesThatLeadNowhere) {
    // No tenant ids are given, so the parties card has no one to name.
    writeContractRow(db(), {.id = QStringLiteral("bare"), .contractNo = QStringLiteral("C-2026-0044"), .nodeIds = {premises.nodeIds[0]}});
    ContractDetailScreen* p = page(QStringLiteral("bare"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->partiesCard()->values().isEmpty(); }, test::kAwaitLimitMs));
    const QStringList values = p->partiesCard()->values();
    EXPECT_EQ(values.mid(0, 2), (QStringList{QStringLiteral("—"), QStringLiteral("—")})) << "tenant and mobile number";
    // openLink answers false for a dash and nothing is sent to the navigator. The call list is
    // empty at this point because opening the page through the fixture is not recorded in it.
    EXPECT_FALSE(p->partiesCard()->openLink(QStringLiteral("—")));
    EXPECT_TRUE(f.navigatorCalls().calls.isEmpty());
}

// The parties' facts stand in columns: a fact on a second row starts where one
// above it does, however long the unit's name, at widths that wrap them.
TEST_F(ContractsScreensTest, ThePartiesFactsLineUpInColumns) {
    setToday({2026, 12, 31});
    runSql(db(), {QStringLiteral("UPDATE properties SET name = 'عمارة الياسمين السكنية الكبرى' WHERE id = '%1'").arg(premises.propertyId)});
    ContractDetailScreen* p = page(activate({2026, 1, 1}, {2026, 12, 31}, 150000));
    // The four facts are waited for before measuring; with fewer of them there might be no second
    // row to compare.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->partiesCard()->values().size() == 4; }, test::kAwaitLimitMs));
    for (int width : {560, 720}) {
        SCOPED_TRACE(width);
        p->window()->resize(width, 800);
        // The first round handles the resize and the second the layout work that it posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // QMap keeps its keys in order, so the first entry is the topmost row and the entries
        // after it go down the card.
        QMap<int, QList<int>> rows;  // a row's top: the starts of its facts
        for (QLabel* value : p->partiesCard()->findChildren<QLabel*>(QStringLiteral("itemValue"))) {
            const QWidget* fact = value->parentWidget();
            rows[fact->y()].append(fact->x());
        }
        ASSERT_GE(rows.size(), 2) << "four facts wrap at this width";
        // The first row sets the columns. A lower row may fill fewer of them, but its facts have
        // to start at one of these positions.
        const QList<int> columns = rows.first();
        for (auto row = std::next(rows.begin()); row != rows.end(); ++row)
            for (int x : row.value()) EXPECT_TRUE(columns.contains(x)) << x << " starts under no fact of the first row";
    }
}

TEST_F(ContractsScreensTest, ActiveContractShowsItsCountdownTermAndOverview) {
    // Today is the last day of the lease, and the contract still counts as active: the countdown
    // says "Expires today" and not that it has expired.
    setToday({2026, 12, 31});
    const QString id = activate({2026, 1, 1}, {2026, 12, 31}, 150000);
    ContractDetailScreen* p = page(id);
    EXPECT_EQ(p->titleLabel()->text(), QStringLiteral("C-2026-0001"));
    EXPECT_EQ(p->expiryLabel()->text(), QStringLiteral("Expires today"));
    EXPECT_TRUE(p->termLine()->text().contains(QStringLiteral(" → "))) << "the arrow points the way English reads";
    EXPECT_TRUE(p->termLine()->text().endsWith(QStringLiteral("1,500.00 SAR")) || p->termLine()->text().contains(QStringLiteral("1,500.00")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->partiesCard()->values().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_EQ(p->partiesCard()->values().first(), QStringLiteral("مستأجر 1"));
    // The link is found by its shown text, building and unit together, and leads to the page of
    // the property.
    EXPECT_TRUE(p->partiesCard()->openLink(QStringLiteral("برج النخيل — وحدة 1")));
    EXPECT_EQ(f.navigatorCalls().calls.back(), QStringLiteral("go /properties/") + premises.propertyId);
    EXPECT_EQ(p->termsCard()->items().first().second, QStringLiteral("Monthly"));
    // Other figures may load first, so the fifth tile is waited for. A contract without a deposit
    // shows a dash there instead of a zero.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->financialsCard()->tile(4)->figure()->text() == QStringLiteral("—"); }, test::kAwaitLimitMs))
        << "no deposit";
    p->selectTab(ContractDetailScreen::History);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->historyTab()->titles().size() == 1; }, test::kAwaitLimitMs)) << "its activation";
    p->selectTab(ContractDetailScreen::Installments);
    // A lease from January to December paid monthly has twelve installments, and each shows its
    // state in a pill.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->installmentsCard()->pillTexts().size() == 12; }, test::kAwaitLimitMs));
}

TEST_F(ContractsScreensTest, RenewProposesTheNextTermAndPlainRentThenRenews) {
    setToday({2025, 12, 20});
    const QString id = activate({2025, 1, 1}, {2025, 12, 31}, 150000);
    ContractDetailScreen* p = page(id);
    QPointer<RenewContractDialog> d = p->openRenew();
    // The next term starts the day after the current end and runs a year less a day: 1 January to
    // 31 December 2026.
    EXPECT_EQ(d->startField()->value(), QDate(2026, 1, 1));
    EXPECT_EQ(d->endField()->value(), QDate(2026, 12, 31));
    // The rent is proposed as plain text, without the comma that the list and page put in
    // "1,500.00", so it can be edited as typed input.
    EXPECT_EQ(d->rentField()->text(), QStringLiteral("1500.00"));
    d->rentField()->setText(QStringLiteral("1600"));
    pressTwice(d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(actions->renews, 1) << "a second press while the call runs does nothing";
    EXPECT_EQ(snack(QStringLiteral("Renewed — new contract created")), QStringLiteral("Renewed — new contract created"));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts WHERE contract_no = 'C-2025-0001'")), QStringLiteral("renewed"));
    // Just the new contract has renewed_from_id set, so this reads its rent, 1600 typed and 160000
    // stored, and not that of the old one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT rent_amount_minor FROM contracts WHERE renewed_from_id IS NOT NULL")), 160000);
    // The page follows the database: the old contract turns "renewed" and the button goes away
    // without the page being opened again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->renewButton()->isVisibleTo(p); }, test::kAwaitLimitMs)) << "the page stays on the renewed contract";
    EXPECT_EQ(p->statusPill()->label(), QStringLiteral("Renewed"));
}

// The current contract keeps its units to its end: a renewal that would start
// on or before it is refused under the start field, and nothing is called.
TEST_F(ContractsScreensTest, RenewRefusesAStartBeforeTheCurrentEnd) {
    setToday({2025, 12, 20});
    const QString id = activate({2025, 1, 1}, {2025, 12, 31}, 150000);
    ContractDetailScreen* p = page(id);
    QPointer<RenewContractDialog> d = p->openRenew();
    // The boundary itself: the current contract still holds the unit on 31 December, so the first
    // start allowed is 1 January 2026.
    d->startField()->setValue(QDate(2025, 12, 31));
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("startDate"))->text(),
              QStringLiteral("The renewal starts after the current contract ends on 31/12/2025 · 11/7/1447هـ"));
    // The start is checked inside the dialog, which stays open for a correction; the counter
    // proves that no call was made.
    EXPECT_EQ(actions->renews, 0);
    EXPECT_TRUE(d->isVisible());
    d->reject();
}

TEST_F(ContractsScreensTest, TerminateOncePerPressAndAFailureClosesWithItsCode) {
    setToday({2025, 6, 15});
    const QString id = activate({2025, 1, 1}, {2025, 12, 31}, 150000);
    ContractDetailScreen* p = page(id);

    // A day after the end is refused: the dialog closes, the code shows, nothing changes.
    QPointer<TerminateContractDialog> late = p->openTerminate();
    // The dialog lets the day through and the call refuses it. In contrast to the new-contract
    // dialog, a refusal closes this one and is told in a snack bar.
    late->dateField()->setValue({2026, 2, 1});
    late->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(snack(failureText(AppFailure(ValidationFailure{}))), failureText(AppFailure(ValidationFailure{})));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts")), QStringLiteral("active"));

    QPointer<TerminateContractDialog> d = p->openTerminate();
    EXPECT_EQ(d->dateField()->value(), QDate(2025, 6, 15));
    // Two spaces are not a reason: the text is trimmed away and the column is left null.
    d->reasonField()->setText(QStringLiteral("  "));
    d->withheldField()->setText(QStringLiteral("200"));
    pressTwice(d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    // One call for the refused day and one for the double press; 3 would mean that the second
    // press got through.
    EXPECT_EQ(actions->terminates, 2);
    EXPECT_EQ(snack(QStringLiteral("Contract terminated")), QStringLiteral("Contract terminated"));
    EXPECT_EQ(text(QStringLiteral("SELECT status FROM contracts")), QStringLiteral("terminated"));
    EXPECT_EQ(text(QStringLiteral("SELECT termination_reason FROM contracts")), QStringLiteral("<null>")) << "a blank reason is none";
    // 200 typed as withheld is stored as 20000 minor units. The refund field was left empty and is
    // stored as null, which keeps "not given" apart from a refund of zero.
    EXPECT_EQ(scalar(QStringLiteral("SELECT deposit_withheld_minor FROM contracts")), 20000);
    EXPECT_EQ(text(QStringLiteral("SELECT deposit_refunded_minor FROM contracts")), QStringLiteral("<null>"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->terminateButton()->isVisibleTo(p); }, test::kAwaitLimitMs));
}

TEST_F(ContractsScreensTest, VoidingKeepsTheRowMarkedVoidWithoutItsVoidButton) {
    setToday({2026, 2, 10});
    const QString id = activate({2026, 1, 1}, {2026, 12, 31}, 100000);
    // 500.00 against a first installment of 1,000.00: half of it is paid before the receipt is
    // voided.
    const auto paid = awaitResult(PaymentsRepository(db()).recordPayment(Money(50000), id, QStringLiteral("cash"), {2026, 2, 10}, std::nullopt));
    ASSERT_TRUE(paid.isOk());
    const QString receipt = paid.value().receiptNo;
    ContractDetailScreen* p = page(id, QStringLiteral("?tab=payments"));
    ContractPaymentsCard* card = p->paymentsCard();
    const QString voidText = QStringLiteral("Void receipt");
    // The card is asked for a button by receipt number and label, and gives null while the
    // payment's row has not loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->button(receipt, voidText) != nullptr; }, test::kAwaitLimitMs));
    EXPECT_EQ(p->tabs()->button(ContractDetailScreen::Payments)->tab().count, std::optional<QString>(QStringLiteral("1")));

    card->button(receipt, voidText)->click();
    auto* d = p->findChild<ContractVoidDialog*>();
    ASSERT_NE(d, nullptr);
    QPointer<ContractVoidDialog> open = d;
    d->reasonField()->setText(QStringLiteral("   "));
    d->confirmButton()->click();
    // The blank reason is stopped inside the dialog: it stays open and the counter below is still
    // 0.
    EXPECT_FALSE(open.isNull()) << "a blank reason keeps the dialog";
    EXPECT_EQ(actions->voids, 0);
    d->reasonField()->setText(QStringLiteral("خطأ في المبلغ"));
    pressTwice(d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(actions->voids, 1);
    EXPECT_EQ(snack(QStringLiteral("Receipt voided")), QStringLiteral("Receipt voided"));
    // The card hears of the change through its live query, after the dialog has closed, so the
    // badge is waited for on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->badge(receipt) != nullptr; }, test::kAwaitLimitMs));
    EXPECT_EQ(card->badge(receipt)->label(), QStringLiteral("VOID"));
    EXPECT_EQ(card->button(receipt, voidText), nullptr);
    EXPECT_NE(card->button(receipt, QStringLiteral("Open receipt")), nullptr);
    // The installment's paid amount goes back to zero with the voided receipt, while the payment's
    // row stays on the card for the record.
    EXPECT_EQ(scalar(QStringLiteral("SELECT paid_amount_minor FROM installments WHERE seq_no = 1")), 0);
}

TEST_F(ContractsScreensTest, PrintingOpensTheFilesAndTellsEachFailure) {
    setToday({2026, 2, 10});
    const QString id = activate({2026, 1, 1}, {2026, 12, 31}, 100000);
    const auto paid = awaitResult(PaymentsRepository(db()).recordPayment(Money(50000), id, QStringLiteral("cash"), {2026, 2, 10}, std::nullopt));
    ASSERT_TRUE(paid.isOk());
    ContractDetailScreen* p = page(id, QStringLiteral("?tab=payments"));
    // A reference to the recorder's own list, so openings made later in the test show up in it. No
    // outside program is started.
    auto& opened = f.openerCalls().calls;

    p->openReceipt(paymentId(paid.value().receiptNo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, test::kAwaitLimitMs));
    EXPECT_TRUE(opened.back().target.endsWith(QStringLiteral(".pdf")));
    // The file has to be on disk by the time the opener is called, and not just named.
    EXPECT_TRUE(QFile::exists(opened.back().target));
    p->printStatement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QFileInfo(opened.back().target).fileName().startsWith(QStringLiteral("statement-C-2026-0001")));

    // A receipt that cannot be read.
    actions->failReceipt = true;
    p->openReceipt(paymentId(paid.value().receiptNo));
    // The failure's text stands after a fixed prefix. This message also matters for the next step,
    // which has to tell its own apart from it.
    EXPECT_EQ(snack(QStringLiteral("Printing failed: ") + failureText(AppFailure(NotFoundFailure{}))), QStringLiteral("Printing failed: ") + failureText(AppFailure(NotFoundFailure{})));

    // A statements folder that cannot be written (a file in its place: permissions do not stop root).
    const QString statements = f.folders().documents() + QStringLiteral("/Dalvor/statements");
    // The folder exists since the statement printed above. With a plain file under its name, the
    // next print can neither write into it nor create it.
    ASSERT_TRUE(QDir(statements).removeRecursively());
    QFile blocker(statements);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p->printStatement();
    // The previous failure starts with the same words and may still be on screen, so the wait also
    // asks for a text that differs from it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return snackText().startsWith(QStringLiteral("Printing failed: ")) && snackText() != QStringLiteral("Printing failed: ") + failureText(AppFailure(NotFoundFailure{}));
    }, test::kAwaitLimitMs)) << snackText().toStdString();
    // Both failed prints left the opener alone: the two openings are those of the receipt and the
    // statement at the start.
    EXPECT_EQ(opened.size(), 2u);
    // The blocking file is removed so that the last print can write its statement again; otherwise
    // it would fail at the folder and not reach the opener.
    QFile::remove(statements);

    // The system cannot open the written file.
    f.openerCalls().fail = true;
    p->printStatement();
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(QStringLiteral("No program could open the file.")); }, test::kAwaitLimitMs)) << snackText().toStdString();
}

}  // namespace
