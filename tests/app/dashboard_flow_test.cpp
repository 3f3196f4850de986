// The dashboard through the run's frame: root view, router and the database
// on its temporary file, in the default Arabic.
#include "app/router/app_router.h"
#include "core/formatting/dual_date.h"
#include "features/settings_branding/application/app_prefs.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "features/dashboard/application/cash_flow_chart_style.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/presentation/cash_flow_card.h"
#include "features/dashboard/presentation/dashboard_lists.h"
#include "features/dashboard/presentation/dashboard_map_card.h"
#include "features/dashboard/presentation/dashboard_screen.h"
#include "features/dashboard/presentation/dashboard_texts.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/expenses/presentation/expense_summary_cards.h"
#include "features/expenses/presentation/expenses_screen.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/presentation/report_catalog.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/failure_texts.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/fixtures/recording_map_controller.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/elided_label.h"
#include "ui/map/dv_map.h"
#include "ui/theme/dv_theme.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Opens no window in its constructor, so a test can write its rows first and let the first compute
// find them. The window is declared after the fixture and so is destroyed before the scope it
// uses.
class DashboardFlow : public ::testing::Test {
protected:
    DashboardFlow() { f.presentOrganization(); }
    // Shows a new window, goes to the dashboard and waits for its first figures. It can be called
    // again: the new window is built before the assignment destroys the old one, and pointers into
    // the old page are dead from then on. After a timeout it may return null or a page without
    // figures, so callers test the result.
    DashboardScreen* open() {
        root = test::showRootView(*f.scope);
        f.scope->router().go(QStringLiteral("/dashboard"));
        DashboardScreen* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Dashboard));
            page = branch ? dynamic_cast<DashboardScreen*>(branch->currentWidget()) : nullptr;
            // A page in front is not enough, because the cards are filled when the first compute
            // has finished.
            return page && page->figures().value().has_value();
        }, test::kAwaitLimitMs));
        return page;
    }
    test::AppFixture f{{}, false, true};
    std::unique_ptr<RootView> root;
};

TEST_F(DashboardFlow, AnEmptyOfficeAndThenItsFirstLease) {
    DashboardScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->card(0)->valueLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(page->card(0)->valueRole(), &AppColorTokens::textPrimary);
    EXPECT_TRUE(page->card(0)->captionLabel()->text().isEmpty());
    EXPECT_EQ(page->card(1)->valueRole(), &AppColorTokens::success);
    // Without a rentable unit there is nothing to divide by, and the rate reads 0%. It keeps the
    // neutral colour, whereas a low rate with units present is shown as danger.
    EXPECT_EQ(page->card(2)->valueLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(page->card(2)->valueRole(), &AppColorTokens::textPrimary);
    EXPECT_EQ(page->card(2)->captionLabel()->text(), QStringLiteral("لا وحدات شاغرة"));
    EXPECT_EQ(page->card(3)->captionLabel()->text(), QStringLiteral("لا عقود تنتهي خلال 90 يومًا"));
    // Compares four characters, as the total is followed by its currency.
    EXPECT_EQ(page->cashFlow()->netTotal()->text().left(4), QStringLiteral("0.00"));
    EXPECT_FALSE(page->mapCard()->isVisible());  // no active property: no space taken

    // A lease with two overdue installments: the page follows the journal.
    const auto site = test::writeContractPremises(f.scope->database(), QStringLiteral("d"), 2, 1);
    // The end date is 27 days after the fixture's 14 December 2026: 17 to the end of the month and
    // 10 in January. That puts it inside the 90 days and gives the number in the caption below.
    test::writeContractRow(f.scope->database(), {.id = QStringLiteral("dc"), .contractNo = QStringLiteral("C-2026-0001"),
                                                 .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2027-01-10"),
                                                 .nodeIds = {site.nodeIds[0]}, .tenantIds = {site.tenantIds[0]}});
    test::writeInstallmentRow(f.scope->database(), {.id = QStringLiteral("d1"), .contractId = QStringLiteral("dc"),
                                                    .periodStart = QStringLiteral("2026-11-01"), .periodEnd = QStringLiteral("2026-11-30"),
                                                    .baseMinor = 100000});
    test::writeInstallmentRow(f.scope->database(), {.id = QStringLiteral("d2"), .contractId = QStringLiteral("dc"), .seqNo = 2,
                                                    .periodStart = QStringLiteral("2026-12-01"), .periodEnd = QStringLiteral("2026-12-31"),
                                                    .baseMinor = 100000, .paidMinor = 40000});
    // The journal entry comes after the lease and both installments, so the compute it sets off
    // finds them all. Written earlier, it could lead to figures of a half-written lease.
    test::runSql(f.scope->database(), {QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) "
                                                      "VALUES ('contracts', 'dc', 'I', 1)")});
    // The first installment owes 1,000.00 and the second 1,000.00 less 400.00 paid, which makes
    // 1,600.00 in total.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->card(1)->valueLabel()->text() == QStringLiteral("1,600.00"); }, test::kAwaitLimitMs));
    EXPECT_EQ(page->card(1)->captionLabel()->text(), QStringLiteral("قسطان على 1 مستأجر"));
    // One of the two units is let. 50% lies under the 60% where the warning colour begins.
    EXPECT_EQ(page->card(2)->valueLabel()->text(), QStringLiteral("50%"));
    EXPECT_EQ(page->card(2)->valueRole(), &AppColorTokens::danger);
    EXPECT_EQ(page->card(3)->valueLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(page->card(3)->captionLabel()->text(), QStringLiteral("أقربها بعد 27 يوم"));
    EXPECT_EQ(page->overdue()->rows()->count(), 3);  // two tiles and the stretch

    // The chart style is kept for the next start.
    page->cashFlow()->styleButtons()->button(2)->click();
    EXPECT_EQ(f.scope->get<CashFlowChartStyle>().state(), QStringLiteral("cumulative"));
    // A second object made over the same settings reads the choice back, so it was stored and not
    // just held in memory.
    EXPECT_EQ(CashFlowChartStyle(f.prefsStore).state(), QStringLiteral("cumulative"));
}

// A compute that fails shows what happened with its code, in the interface's
// language, and the next journal entry computes again.
TEST_F(DashboardFlow, AFailedComputeShowsItsMessageWithItsCodeInBothLanguages) {
    DashboardScreen* page = open();
    ASSERT_NE(page, nullptr);
    // Takes a table away that the figures read, so the next compute fails inside the database. The
    // test has a database of its own and need not put the table back.
    test::runSql(f.scope->database(), {QStringLiteral("ALTER TABLE expenses RENAME TO expenses_away")});
    int entry = 10;
    for (const test::LanguageText& c : test::unexpectedFailureTexts()) {
        // The language is switched before the journal entry, so the compute that follows fails
        // with the new language already in force.
        CurrentLanguage::set(QString::fromLatin1(c.language));
        // The counter gives each entry a changed_at of its own, starting at 11.
        test::runSql(f.scope->database(), {QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at) "
                                                          "VALUES ('contracts', 'dc', 'I', %1)").arg(++entry)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->errorLabel()->text() == c.text; }, test::kAwaitLimitMs))
            << c.language << ": " << page->errorLabel()->text().toStdString();
    }
    // The language belongs to the whole process, so it is put back to Arabic for the tests that
    // run after this one.
    CurrentLanguage::set(QStringLiteral("ar"));
    EXPECT_TRUE(page->errorLabel()->isVisible());
}

// Works on figures filled in by hand, without a scope or a window. With 100 rentable units the
// number of occupied units is also the percentage, so the pairs give the edges directly: success
// from 85, warning from 60 to 84, danger below 60.
TEST(DashboardTexts, ColoursPillsAndCaptions) {
    DashboardData d;
    d.rentableUnits = 100;
    for (const auto& [occupied, role] : std::vector<std::pair<int, ColorRole>>{
             {85, &AppColorTokens::success}, {84, &AppColorTokens::warning}, {60, &AppColorTokens::warning}, {59, &AppColorTokens::danger}}) {
        d.occupiedUnits = occupied;
        EXPECT_EQ(occupancyRole(d), role) << occupied;
    }
    // A lease with 30 days left still gets the warning tone, and 31 is the first muted value.
    EXPECT_EQ(daysLeftTone(30), DvPillTone::warn);
    EXPECT_EQ(daysLeftTone(31), DvPillTone::muted);
    CurrentLanguage::set(QStringLiteral("en"));
    EXPECT_EQ(CurrentLanguage::catalogue().overdueBreakdown(3, 2), QStringLiteral("3 installments across 2 tenant(s)"));
    // February is the month compared with, and March is the current one. March is left at zero in
    // the list, so the caption has to take this month's amount from collectedThisMonth: 150000
    // against 100000 is +50%.
    d.months = {{QStringLiteral("2026-02"), Money(100000), Money(0)}, {QStringLiteral("2026-03"), Money(0), Money(0)}};
    d.collectedThisMonth = Money(150000);
    const auto caption = [&] {
        const TrendCaption c = collectedDeltaCaption(d);
        return std::make_pair(c.text, c.trend);
    };
    EXPECT_EQ(caption(), std::make_pair(QStringLiteral("+50% vs February"), Trend::Up));
    d.collectedThisMonth = Money(100000);
    // An unchanged amount counts as a rise: +0%, trend up and the success colour.
    EXPECT_EQ(caption(), std::make_pair(QStringLiteral("+0% vs February"), Trend::Up));
    EXPECT_EQ(collectedDeltaRole(d), &AppColorTokens::success);
    d.collectedThisMonth = Money(50000);
    // Half of February's amount gives -50%, and the colour turns together with the trend.
    EXPECT_EQ(caption(), std::make_pair(QStringLiteral("-50% vs February"), Trend::Down));
    EXPECT_EQ(collectedDeltaRole(d), &AppColorTokens::danger);
    CurrentLanguage::set(QStringLiteral("ar"));
    EXPECT_EQ(CurrentLanguage::catalogue().overdueBreakdown(3, 2), QStringLiteral("3 أقساط على 2 مستأجرين"));
}

TEST_F(DashboardFlow, TheMapCardRefitsOnlyWhenThePinsChange) {
    root = test::showRootView(*f.scope);
    const auto a = test::writeContractPremises(f.scope->database(), QStringLiteral("m"), 2, 1);
    const auto b = test::writeContractPremises(f.scope->database(), QStringLiteral("n"), 1, 1);
    // Just the first of the two properties gets coordinates, which leaves one pin on the map and
    // one property for the chip that counts the unlocated.
    test::runSql(f.scope->database(), {QStringLiteral("UPDATE properties SET gps_lat = 24.7, gps_lng = 46.68 WHERE id = 'm-prop'")});
    auto recording = std::make_unique<test::RecordingMapController>();
    // The card takes ownership of the controller in the next statement, so the plain pointer is
    // taken before the move. It stays valid as long as the card lives.
    test::RecordingMapController* calls = recording.get();
    DashboardMapCard card(*f.scope, std::move(recording));
    card.resize(600, 360);
    card.show();
    // The map is created after the properties have loaded and is null until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.map() != nullptr; }, test::kAwaitLimitMs));
    EXPECT_EQ(card.map()->inputs().initialFit.size(), 1);  // the first camera fits the one point
    EXPECT_EQ(card.missingChip()->text().left(1), QStringLiteral("1"));

    // Occupancy alone: recoloured, the camera stays.
    test::writeContractRow(f.scope->database(), {.id = QStringLiteral("mc"), .contractNo = QStringLiteral("C-1"),
                                                 .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-31"),
                                                 .nodeIds = {a.nodeIds[0]}, .tenantIds = {a.tenantIds[0]}});
    // A refit that must not happen leaves nothing to wait for, so the test allows a fixed time for
    // one to show up.
    QTest::qWait(200);
    EXPECT_TRUE(calls->calls.isEmpty());
    EXPECT_EQ(pinColour(MapPin{{}, {}, 0, 0, 2, 1}), DvTheme::tokens().primary);

    // A second located property refits both, no closer than zoom 13.
    test::runSql(f.scope->database(), {QStringLiteral("UPDATE properties SET gps_lat = 24.8, gps_lng = 46.7 WHERE id = '%1'").arg(b.propertyId)});
    // The list was empty until here, so its first entry must come from the second location.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls->calls.isEmpty(); }, test::kAwaitLimitMs));
    // The last call has to carry both points, not just the one that was added. For two points this
    // close together the camera stops at zoom 13.
    EXPECT_EQ(calls->calls.back().points.size(), 2);
    EXPECT_EQ(calls->calls.back().zoom, 13.0);
}

// The cards wrap or cut their texts, so the page never scrolls sideways: not
// in the smallest window, in either language or at the larger text, when the
// overdue figure and its caption grow at midnight.
TEST_F(DashboardFlow, NeverScrollsSidewaysWhenACardsTextGrows) {
    // Eleven tenants, each owing 1,234,567.89 from today on.
    for (int i = 0; i < 11; ++i) {
        // The prefix keeps the ids of the eleven sets apart, w0 to w10, and the contract numbers
        // run from C-2026-0010 to C-2026-0020.
        const QString prefix = QStringLiteral("w%1").arg(i);
        const auto site = test::writeContractPremises(f.scope->database(), prefix, 1, 1);
        test::writeContractRow(f.scope->database(), {.id = prefix + QStringLiteral("-c"), .contractNo = QStringLiteral("C-2026-00%1").arg(10 + i),
                                                     .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2027-06-30"),
                                                     .nodeIds = {site.nodeIds[0]}, .tenantIds = {site.tenantIds[0]}});
        // The period starts on the fixture's own date, so nothing is overdue yet when the page
        // opens. One day later all eleven amounts are.
        test::writeInstallmentRow(f.scope->database(), {.id = prefix + QStringLiteral("-i"), .contractId = prefix + QStringLiteral("-c"),
                                                        .periodStart = QStringLiteral("2026-12-14"), .periodEnd = QStringLiteral("2026-12-31"),
                                                        .baseMinor = 123456789});
    }
    DashboardScreen* page = open();
    ASSERT_NE(page, nullptr);
    root->resize(1100, 700);
    // Pending layout requests are delivered first, so current sizes are measured. The content's
    // width is compared with the viewport as well, which catches a page that is too wide even if
    // the scroll bar has no range. The page is captured by reference, so the lambda follows it
    // when a new window is opened.
    const auto sideways = [&page] {
        auto* scroll = page->findChild<QScrollArea*>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return scroll->horizontalScrollBar()->maximum() > 0 || scroll->widget()->width() > scroll->viewport()->width();
    };
    // The page has to fit before the figures grow, or the later result would say nothing about the
    // growth.
    ASSERT_FALSE(sideways());

    // Five seconds past midnight makes the installments overdue while the page is open, so the
    // long text arrives in a layout that already exists.
    f.moveClockTo(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 5)));
    // Eleven times 1,234,567.89 is 13,580,246.79. Measuring before this text is up would measure
    // the short figure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->card(1)->valueLabel()->text() == QStringLiteral("13,580,246.79"); }, test::kAwaitLimitMs));
    for (const char* language : {"ar", "en"}) {
        // The Arabic round uses the page that lived through midnight. For English a new window is
        // opened, which starts at 1280 × 800 and has to be made small again.
        if (QString::fromLatin1(language) != QStringLiteral("ar")) {
            f.scope->prefs().setLocale(QString::fromLatin1(language));
            page = open();
            ASSERT_NE(page, nullptr);
            root->resize(1100, 700);
        }
        for (const double scale : {1.0, 1.3}) {
            f.scope->prefs().setTextScale(scale);
            QTest::qWait(50);
            EXPECT_FALSE(sideways()) << language << " at " << scale;
            // A card narrower than its minimum hint would cut its own content without making the
            // page scroll, so each card is measured as well.
            for (int i = 0; i < 4; ++i)
                EXPECT_LE(page->card(i)->minimumSizeHint().width(), page->card(i)->width()) << language << " card " << i << " at " << scale;
        }
    }
    f.scope->prefs().setTextScale(1.0);
    f.scope->prefs().setLocale(QStringLiteral("ar"));
}

// Two cousins: four-part names that differ only in the father's name. Cut in
// their middle both would read "عبدالرحمن…القحطاني"; the overdue list cuts its
// names by the tables' rule, so where room is short they still read apart.
TEST_F(DashboardFlow, TwoNamesThatDifferInTheirMiddleReadApart) {
    const QString names[2] = {QStringLiteral("عبدالرحمن محمد عبدالعزيز القحطاني"), QStringLiteral("عبدالرحمن خالد عبدالعزيز القحطاني")};
    for (int i = 0; i < 2; ++i) {
        const QString prefix = QStringLiteral("n%1").arg(i);
        const auto site = test::writeContractPremises(f.scope->database(), prefix, 1, 1);
        // The fixture's tenants have names of its own, so they are replaced before the dashboard
        // first reads them.
        test::runSql(f.scope->database(), {QStringLiteral("UPDATE tenants SET full_name_ar = '%1' WHERE id = '%2'").arg(names[i], site.tenantIds[0])});
        test::writeContractRow(f.scope->database(), {.id = prefix + QStringLiteral("-c"), .contractNo = QStringLiteral("C-2026-004%1").arg(i),
                                                     .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2027-06-30"),
                                                     .nodeIds = {site.nodeIds[0]}, .tenantIds = {site.tenantIds[0]}});
        // Each tenant still owes 11,345.00 of 12,345.00, and an amount of that length beside the
        // name leaves it less room.
        test::writeInstallmentRow(f.scope->database(), {.id = prefix + QStringLiteral("-i"), .contractId = prefix + QStringLiteral("-c"),
                                                        .periodStart = QStringLiteral("2026-11-01"), .periodEnd = QStringLiteral("2026-11-30"),
                                                        .baseMinor = 1234500, .paidMinor = 100000});
    }
    DashboardScreen* page = open();
    ASSERT_NE(page, nullptr);
    root->resize(1100, 700);
    for (const double scale : {1.3, 1.0}) {
        f.scope->prefs().setTextScale(scale);
        QList<ElidedLabel*> shown;
        // The labels are collected anew on each poll, as a change of scale may rebuild the list.
        // They are found by the first name, which both cousins share, so exactly two visible
        // labels must match.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            shown.clear();
            for (ElidedLabel* l : page->overdue()->findChildren<ElidedLabel*>())
                if (l->text().contains(QStringLiteral("عبدالرحمن")) && l->isVisible()) shown << l;
            return shown.size() == 2;
        }, test::kAwaitLimitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Asks each label what it shows at its present width, because text() returns the full name
        // however little of it is drawn.
        const QString a = shown[0]->shownText(shown[0]->width()), b = shown[1]->shownText(shown[1]->width());
        // Whole names differ anyway, so the comparison below proves something just when the names
        // are cut. At 1.3 that is required; at 1.0 they may fit.
        if (scale > 1.0) ASSERT_NE(a, shown[0]->text()) << "cut at Larger in the smallest window";
        EXPECT_NE(a, b) << scale;
    }
    f.scope->prefs().setTextScale(1.0);
}

// A lease of "شقة 12" ("Flat 12") in a building of a long name: where the
// overdue line is short of room, the building's name gives way with "…", then the
// month, and the unit's kind and number and the due date read whole after it,
// in both languages and at both text sizes in the smallest window.
TEST_F(DashboardFlow, TheOverdueLineKeepsTheUnitWholeAndCutsItsBuilding) {
    const auto site = test::writeContractPremises(f.scope->database(), QStringLiteral("u"), 1, 1);
    test::writeContractRow(f.scope->database(), {.id = QStringLiteral("u-c"), .contractNo = QStringLiteral("C-2026-0050"),
                                                 .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2027-06-30"),
                                                 .nodeIds = {site.nodeIds[0]}, .tenantIds = {site.tenantIds[0]}});
    // The period starts on 2026-11-01, the date expected at the end of the line further down.
    test::writeInstallmentRow(f.scope->database(), {.id = QStringLiteral("u-i"), .contractId = QStringLiteral("u-c"),
                                                    .periodStart = QStringLiteral("2026-11-01"), .periodEnd = QStringLiteral("2026-11-30"),
                                                    .baseMinor = 1234500});
    const struct {
        const char* language;
        QString building;
        QString unit;
    } cases[] = {
        {"ar", QStringLiteral("عمارة الياسمين السكنية الكبرى للإسكان العائلي"), QStringLiteral("شقة 12")},
        {"en", QStringLiteral("Al Yasmin Grand Residential Tower for Family Housing"), QStringLiteral("Flat 12")},
    };
    for (const auto& c : cases) {
        // Both names are changed before open builds a new window, whose first compute reads them.
        // No journal entry is needed for that.
        test::runSql(f.scope->database(), {QStringLiteral("UPDATE properties SET name = '%1' WHERE id = '%2'").arg(c.building, site.propertyId),
                                           QStringLiteral("UPDATE property_nodes SET name = '%1' WHERE id = '%2'").arg(c.unit, site.nodeIds[0])});
        f.scope->prefs().setLocale(QString::fromLatin1(c.language));
        for (const double scale : {1.3, 1.0}) {
            f.scope->prefs().setTextScale(scale);
            DashboardScreen* page = open();
            ASSERT_NE(page, nullptr);
            root->resize(1100, 700);
            ElidedLabel* line = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                // The label is found through its tooltip, which holds the whole line. The shown
                // text could not be used for this, since the building's name is expected to be cut
                // there.
                for (ElidedLabel* l : page->overdue()->findChildren<ElidedLabel*>())
                    if (l->isVisible() && l->toolTip().contains(c.building)) line = l;
                return line != nullptr;
            }, test::kAwaitLimitMs));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QString shown = line->shownText(line->width());
            const std::string trace = std::string(c.language) + " at " + std::to_string(scale) + ": " + shown.toStdString();
            // If the name fitted whole, the rest of the test would not show what gives way, so the
            // cut itself is required first.
            EXPECT_FALSE(shown.contains(c.building)) << trace << " (cut in the smallest window)";
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << trace;
            const QString unit = QStringLiteral(" — ") + c.unit;
            // Takes what follows the unit, to see that the separator comes next and the number was
            // not cut, as in "Flat 1…". If the unit is missing the index is -1 and this text is
            // meaningless, which is why the expectation below also asks for contains. Invisible
            // marks between unit and separator would defeat startsWith, so they are removed.
            QString after = shown.mid(shown.indexOf(unit) + unit.size());
            after.removeIf([](QChar ch) { return ch.category() == QChar::Other_Format; });  // the line's direction marks
            EXPECT_TRUE(shown.contains(unit) && after.startsWith(QStringLiteral(" · "))) << trace << " (the unit whole)";
            EXPECT_TRUE(shown.endsWith(QStringLiteral(" · ") + shortDateCell(QStringLiteral("2026-11-01")))) << trace;
            // Closes this round's window before the scale or the language changes, so the next
            // round starts with a page of its own. The page and label pointers end with it.
            root.reset();
        }
    }
    f.scope->prefs().setTextScale(1.0);
    f.scope->prefs().setLocale(QStringLiteral("ar"));
}

// One expense of 850.00 with 75.00 VAT: the expenses page counts 925.00 and
// the dashboard and the reports 850.00, each under a caption that says which.
TEST_F(DashboardFlow, MoneyOutSaysWhetherItCountsTheVat) {
    // The date lies in the month and year of the fixture's clock, so the month card and the year
    // card both count this one expense.
    test::addExpenseRow(f.scope->database(), {.id = QStringLiteral("e1"), .expenseDate = QStringLiteral("2026-12-10"),
                                              .amountMinor = 85000, .vatAmountMinor = 7500});
    DashboardScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cashFlow()->outTotal()->text(), QStringLiteral("850.00 ر.س"));
    EXPECT_EQ(page->cashFlow()->outCaption()->text(), QStringLiteral("مصروفات (غير شامل الضريبة)"));

    f.scope->router().go(QStringLiteral("/expenses"));
    ExpensesScreen* expenses = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root->routerView()->shell()->branch(int(Section::Expenses));
        expenses = branch ? dynamic_cast<ExpensesScreen*>(branch->currentWidget()) : nullptr;
        // Waits for the amount and not just for the page, since the cards fill after the page has
        // come to the front. 850.00 and 75.00 VAT make the 925.00.
        return expenses && expenses->cards()->card(0)->figure()->text() == QStringLiteral("925.00 ر.س");
    }, test::kAwaitLimitMs));
    EXPECT_EQ(expenses->cards()->card(0)->caption()->text(), QStringLiteral("مصروفات هذا الشهر (شامل الضريبة)"));
    EXPECT_EQ(expenses->cards()->card(1)->caption()->text(), QStringLiteral("مصروفات هذا العام (شامل الضريبة)"));
    EXPECT_EQ(expenses->cards()->card(2)->detail()->text(), QStringLiteral("925.00 ر.س · شامل الضريبة"));

    const auto flow = test::awaitResult(f.scope->get<ReportsRepository>().fetch(ReportKind::CashFlow, QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(flow.isOk());
    // The range is the whole of December, and the cash flow report has one row for it. Column 2 of
    // that row belongs to header 2 below.
    ASSERT_EQ(flow.value().rows.size(), 1u);
    EXPECT_EQ(flow.value().rows[0][2], QStringLiteral("850.00"));
    EXPECT_EQ(reportHeaders(ReportKind::CashFlow)[2], QStringLiteral("مصروفات (غير شامل الضريبة)"));
    EXPECT_EQ(reportHeaders(ReportKind::Expenses)[4], QStringLiteral("المبلغ (غير شامل الضريبة)"));
    // The headers are looked up in the language set at the time of the call, so the same calls now
    // give the English wording.
    CurrentLanguage::set(QStringLiteral("en"));
    EXPECT_EQ(reportHeaders(ReportKind::CashFlow)[2], QStringLiteral("Expenses (excl. VAT)"));
    EXPECT_EQ(reportHeaders(ReportKind::Expenses)[4], QStringLiteral("Amount (excl. VAT)"));
    CurrentLanguage::set(QStringLiteral("ar"));
}

}  // namespace
