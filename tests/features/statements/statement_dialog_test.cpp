/*
 * Exercises StatementDialog with a load function supplied by the test, so a statement can arrive
 * at once, fail, or be held back and released out of order. The dialog loads on opening and again
 * on setPeriod, and exports are refused until a load has succeeded. Tests therefore wait for
 * isLoading() to turn false before they export. An export returns the written file's path or
 * nothing, and its outcome is read from the dialog's notices. Files are opened through the
 * fixture's opener, which records the calls and can be told to fail.
 */
#include "features/statements/presentation/statement_dialog.h"

#include "core/domain/failure_text.h"
#include "features/statements/presentation/statement_table_model.h"
#include "support/fixtures/feature_fixture.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/inline_snack_bars.h"
#include "ui/components/system_open.h"
#include "support/test_env.h"

#include <QFileInfo>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

using Loaded = Result<StatementData>;

// Wraps an outcome in a future that is already finished. A failure can be passed directly, as it
// converts to Result.
QFuture<Loaded> ready(Loaded r) { return QtFuture::makeReadyFuture(std::move(r)); }

// The figures agree with one another: opening 0 plus 100 in, less 0 out, gives the balance and
// closing of 100.
StatementData oneLine(const QString& item) {
    return StatementData{.openingMinor = 0, .lines = {{QStringLiteral("2026-02-01"), item, 100, 0, 100}}, .totalFirstMinor = 100,
                         .closingMinor = 100};
}

// Leaves askOptions unset; the PDF test adds it to its own copy.
StatementConfig configWith(std::function<QFuture<Loaded>(const QString&, const QString&)> load) {
    return StatementConfig{.title = QStringLiteral("Statement"), .fileStem = QStringLiteral("x"),
                           .columns = {.first = QStringLiteral("In"), .second = QStringLiteral("Out"), .balance = QStringLiteral("Net")},
                           .load = std::move(load)};
}

// Gives an empty string when no notice is up, so it can be polled before one appears.
QString snackText(const StatementDialog& d) {
    return d.notices().current() ? d.notices().current()->textLabel()->text() : QString();
}

// A false result proves that the three buttons are off; a true one proves only that at least one
// is on.
bool anyExportEnabled(const StatementDialog& d) {
    for (const char* format : {"pdf", "xlsx", "csv"})
        if (d.exportButton(QString::fromLatin1(format))->isEnabled()) return true;
    return false;
}

}  // namespace

TEST(StatementDialogTest, AFailedLoadShowsItsFailureInPlaceOfTheTable) {
    FeatureFixture f;
    StatementDialog d(configWith([](const QString&, const QString&) {
                          return ready(AppFailure(NotFoundFailure{QStringLiteral("properties"), QStringLiteral("x")}));
                      }),
                      {f.folders(), f.clock(), f.opener()});
    // isVisible() is false for a child of a window that was never shown, so the dialog has to be
    // shown before the label is checked.
    d.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(d.statusLabel()->isVisible());
    // Only the ending is compared, and with a failure that has no details: text may come before
    // the message, but the message must not vary with the record named above.
    EXPECT_TRUE(d.statusLabel()->text().endsWith(failureText(AppFailure(NotFoundFailure{})))) << d.statusLabel()->text().toStdString();
    EXPECT_FALSE(anyExportEnabled(d));
    // Called directly, past the disabled button: the export itself must refuse too.
    EXPECT_FALSE(d.exportAs(QStringLiteral("csv")).has_value());
}

TEST(StatementDialogTest, TheNewestPeriodWinsAndExportsWaitWhileALoadRuns) {
    FeatureFixture f;
    // Two loads the test finishes by hand, so that the later request can be answered before the
    // earlier one. Call 1 is the opening load, call 2 takes first, call 3 takes second.
    QPromise<Loaded> first;
    QPromise<Loaded> second;
    int calls = 0;
    StatementDialog d(configWith([&](const QString&, const QString&) {
                          ++calls;
                          if (calls == 1) return ready(oneLine(QStringLiteral("opening load")));
                          return (calls == 2 ? first : second).future();
                      }),
                      {f.folders(), f.clock(), f.opener()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(anyExportEnabled(d));

    d.setPeriod(QDate(2026, 1, 1), QDate(2026, 2, 1));
    EXPECT_FALSE(anyExportEnabled(d)) << "no export of a table that is being replaced";
    EXPECT_FALSE(d.exportAs(QStringLiteral("csv")).has_value());
    // Asks again while the previous load is still pending, which makes that one out of date.
    d.setPeriod(QDate(2026, 1, 1), QDate(2026, 3, 1));
    second.start();
    second.addResult(Loaded(oneLine(QStringLiteral("second period"))));
    second.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, test::kAwaitLimitMs));
    // The outdated load now answers last; its rows must not replace those of the second period.
    first.start();
    first.addResult(Loaded(oneLine(QStringLiteral("first period"))));
    first.finish();
    // Runs the event loop for a while, so a late result that was going to be applied has been
    // applied before the checks.
    QTest::qWait(50);
    // Row 0 is the opening balance, so the single line sits in row 1, with its item in column 1.
    EXPECT_EQ(d.model()->index(1, 1).data().toString(), QStringLiteral("second period"));
    EXPECT_EQ(d.to(), QDate(2026, 3, 1));
    EXPECT_TRUE(anyExportEnabled(d));
    // The opening load and one load for each setPeriod call, with no reload beyond them.
    EXPECT_EQ(calls, 3);
}

TEST(StatementDialogTest, APdfAsksTheOptionsFirstAndACancelWritesNothing) {
    FeatureFixture f;
    // Three layers: the outer optional is empty until the test sets an answer, the Result tells a
    // failure from an answer, and the inner optional is empty when the user cancelled. It must be
    // set before a PDF export, as the callback dereferences it.
    std::optional<Result<std::optional<DocExportOptions>>> answer;
    int asked = 0;
    StatementConfig config = configWith([](const QString&, const QString&) { return ready(oneLine(QStringLiteral("x"))); });
    // Captured by reference, so each export gets the answer set just before it. Calling done at
    // once is what lets exportAs return the path in the same call.
    config.askOptions = [&](QWidget*, StatementConfig::OptionsAnswer done) {
        ++asked;
        done(*answer);
    };
    StatementDialog d(config, {f.folders(), f.clock(), f.opener()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, test::kAwaitLimitMs));

    answer = Result<std::optional<DocExportOptions>>(std::optional<DocExportOptions>());  // cancelled
    EXPECT_FALSE(d.exportAs(QStringLiteral("pdf")).has_value());
    EXPECT_EQ(asked, 1);
    QTest::qWait(20);
    EXPECT_EQ(d.notices().current(), nullptr) << "a cancel says nothing";

    // Failing to get the options also writes nothing but, unlike a cancel, is reported with its
    // code.
    answer = Result<std::optional<DocExportOptions>>(AppFailure(NotFoundFailure{QStringLiteral("settings"), QStringLiteral("brand")}));
    EXPECT_FALSE(d.exportAs(QStringLiteral("pdf")).has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText(d).contains(QStringLiteral("DVR-1002")); }, test::kAwaitLimitMs));

    answer = Result<std::optional<DocExportOptions>>(std::optional<DocExportOptions>(DocExportOptions{false, false}));
    const std::optional<QString> pdf = d.exportAs(QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(QFileInfo::exists(*pdf));

    EXPECT_TRUE(d.exportAs(QStringLiteral("csv")).has_value());  // only the PDF asks
    // The cancelled, the failed and the completed PDF make three; the CSV export adds none.
    EXPECT_EQ(asked, 3);
}

// The property's and the tenant's statements: the bar inside the dialog says
// where the export went and stays until dismissed, whatever "Open" and "Show
// in folder" do; with no viewer it says so, the path still shown.
TEST(StatementDialogTest, TheExportBarStaysWithWhereTheFileIsUntilDismissed) {
    FeatureFixture f;
    StatementDialog d(configWith([](const QString&, const QString&) { return ready(oneLine(QStringLiteral("x"))); }),
                      {f.folders(), f.clock(), f.opener()});
    d.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, test::kAwaitLimitMs));
    const std::optional<QString> path = d.exportAs(QStringLiteral("csv"));
    ASSERT_TRUE(path.has_value());
    DvSnackBar* bar = d.notices().current();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actionButtons().size(), 2);  // "Open", "Show in folder"
    // Neither button may close or replace the bar, so the same pointer is expected to be current
    // afterwards.
    for (QPushButton* b : bar->actionButtons()) b->click();
    ASSERT_EQ(f.openerCalls().calls.size(), 2u);
    EXPECT_EQ(d.notices().current(), bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(snackText(d), exportedText(*path));

    f.openerCalls().fail = true;
    bar->actionButtons()[0]->click();
    // Fetched again, since the message about the failed opening may come in another bar than the
    // first.
    DvSnackBar* said = d.notices().current();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(snackText(d), notOpenedText(*path));
    QTest::qWait(50);
    ASSERT_EQ(d.notices().current(), said);
    ASSERT_NE(said->closeButton(), nullptr);
    said->closeButton()->click();
    // Polled, as the bar need not be gone the moment the click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.notices().current() == nullptr; }, test::kAwaitLimitMs));
}

TEST(StatementFileStemTest, KeepsOnlyPlainCharactersOfTheRecordPart) {
    // Leading dots go, inner dots, hyphens and underscores stay, and other characters turn into
    // one underscore apiece. "../a/b:c" loses its two dots and becomes "_a_b_c"; the Arabic word's
    // four letters and the space give five underscores before the 1. A record of dots alone leaves
    // just the prefix.
    const struct {
        QString record, stem;
    } cases[] = {
        {QStringLiteral("P-0007"), QStringLiteral("s-P-0007")},
        {QStringLiteral("../a/b:c"), QStringLiteral("s-_a_b_c")},
        {QStringLiteral("..."), QStringLiteral("s-")},
        {QStringLiteral("v1.2_x"), QStringLiteral("s-v1.2_x")},
        {QStringLiteral("عقار 1"), QStringLiteral("s-_____1")},
        {QStringLiteral("a\\b\tc"), QStringLiteral("s-a_b_c")},
    };
    for (const auto& c : cases) EXPECT_EQ(statementFileStem(QStringLiteral("s-"), c.record), c.stem) << c.record.toStdString();
}
