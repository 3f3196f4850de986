/*
 * Drives a live table model, and in many cases the table widget over it, with commits to a fixture
 * database and checks what comes out at the other end. A commit makes the watched query answer
 * again, the model compares that answer with the rows it holds and signals the difference, and the
 * view must keep its selection and scroll place through those signals. Answers arrive later than
 * the write, so the tests settle or wait on a condition before they read the model. One fixture
 * leaves ordering and filtering to the model over the full result; the other leaves both to SQL
 * and takes the rows through a limit that grows by pages.
 */
#include "ui/table/live_table_model.h"

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/time/date_source.h"
#include "core/domain/failure_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/table/dv_live_table.h"
#include "core/db/tables/tenants_table.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/fixture_builder.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <random>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// The tests name these columns by position: 0 is the name, 1 the kind with its pill, 2 the number.
// The number is kept as text in the notes and sorted by its integer value; a tenant without notes
// shows an empty cell and sorts as 0, since toInt() gives 0 for an empty string.
std::vector<TableColumn<Tenant>> tenantColumns() {
    return {
        {.headerAr = QStringLiteral("الاسم"), .headerEn = QStringLiteral("Name"),
         .text = [](const Tenant& t) { return t.fullNameAr; }, .width = 200},
        {.headerAr = QStringLiteral("النوع"), .headerEn = QStringLiteral("Kind"), .text = [](const Tenant& t) { return t.kind; },
         .pill = [](const Tenant& t) -> std::optional<DvPillTone> {
             return t.kind == QLatin1String("company") ? DvPillTone::warn : DvPillTone::ok;
         },
         .width = 120},
        {.headerAr = QStringLiteral("الرقم"), .headerEn = QStringLiteral("No."),
         .text = [](const Tenant& t) { return t.notes.value_or(QString()); },
         .sortKey = [](const Tenant& t) { return t.notes.value_or(QString()).toInt(); }, .align = Qt::AlignTrailing},
    };
}

// Tenants by name through a live query, with a builder to change them by commits.
struct TenantList {
    TenantList() {
        // The query has no order of its own, so the order of the rows rests wholly on setOrder()
        // below. Its WHERE clause is what turns a write to deleted_at into a row leaving the list.
        query = fx.db().watch(select(fx.tables().tenants()).where(QStringLiteral("deleted_at IS NULL")));
        // The model is built on a reference to the query, so the query has to exist first.
        model = std::make_unique<LiveTableModel<Tenant>>(*query, tenantColumns());
        model->setOrder([](const Tenant& a, const Tenant& b) { return a.fullNameAr < b.fullNameAr; });
    }
    // Returns the new id, because later steps update the record by id while its row number
    // changes.
    QString add(const QString& name, const QString& kind = QStringLiteral("person")) {
        const QString id = FixtureBuilder::newId();
        fx.insert(fx.tables().tenants(), TenantsCompanion::insert(id, fx.now(), fx.now(), name, {.kind = kind}));
        return id;
    }
    // Only builds the rows; the caller inserts them. Numbers are padded to four digits so that
    // text order is number order: with prefix "n", i = 7 gives "n0007", which sorts before
    // "n0010". In an otherwise empty list, row r is therefore the record built with i = r.
    std::vector<TenantsCompanion> many(int n, const QString& prefix) {
        std::vector<TenantsCompanion> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(TenantsCompanion::insert(FixtureBuilder::newId(), fx.now(), fx.now(),
                                                    prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))));
        return rows;
    }
    // Waits until the model has taken the query's answer to every write so far
    // (a spy made after the write could miss a quick answer).
    void settle() { settleLiveQueries(fx.db()); }
    // Reads through data() and DisplayRole as a view would, so filter and sort order show in the
    // result.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) out << model->data(model->index(r, 0), Qt::DisplayRole).toString();
        return out;
    }

    // Members are destroyed in reverse order: the model first, then the query it refers to, then
    // the fixture whose database the query watches. Keep this order of declaration.
    FixtureBuilder fx;
    std::unique_ptr<LiveQuery<std::vector<Tenant>>> query;
    std::unique_ptr<LiveTableModel<Tenant>> model;
};

TEST(LiveTableModel, CommitsArriveAsInsertsRemovalsMovesAndUpdatesTheModelTesterAccepts) {
    TenantList list;
    // In Fatal mode a signal that doesn't fit the rows aborts the run at once, so the tester
    // checks the signals between the expectations below as well.
    QAbstractItemModelTester tester(list.model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.settle();
    EXPECT_EQ(list.model->rowCount(), 0);

    const QString b = list.add(QStringLiteral("ب"));
    list.settle();
    const QString d = list.add(QStringLiteral("د"));
    list.settle();
    // The two names land on either side of "ب", at rows 0 and 2, so one answer has to bring
    // separate inserts and not one block at the end.
    list.fx.insertAll(list.fx.tables().tenants(),
                      {TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("أ")),
                       TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("ج"))});
    list.settle();
    EXPECT_EQ(list.names(), (QStringList{"أ", "ب", "ج", "د"}));

    // The spies start after the list is filled, so they count only what the removal, the rename
    // and the change of kind cause.
    QSignalSpy removed(list.model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(list.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list.model.get(), &QAbstractItemModel::modelReset);
    // The record is only marked as deleted. It no longer meets the query's condition, and the
    // model sees it missing from the next answer.
    list.fx.update(list.fx.tables().tenants(), TenantsCompanion{.deletedAt = list.fx.now()}, QStringLiteral("id = ?1"), {b});
    list.settle();
    EXPECT_EQ(list.names(), (QStringList{"أ", "ج", "د"}));
    EXPECT_EQ(removed.count(), 1);

    // A renamed record moves; its row follows it by id.
    QPersistentModelIndex held = list.model->index(list.model->rowOfId(d), 0);
    // "آ" sorts before "أ", so the record goes from row 2 to row 0. The persistent index follows
    // only if the model reports a move; a removal followed by an insert would leave it invalid.
    list.fx.update(list.fx.tables().tenants(), TenantsCompanion{.fullNameAr = QStringLiteral("آ")}, QStringLiteral("id = ?1"), {d});
    list.settle();
    EXPECT_EQ(list.names(), (QStringList{"آ", "أ", "ج"}));
    EXPECT_EQ(held.row(), 0);
    EXPECT_EQ(held.data(RowIdRole).toString(), d);

    // The kind plays no part in the order, so the record stays at row 0 and only its cells change.
    list.fx.update(list.fx.tables().tenants(), TenantsCompanion{.kind = QStringLiteral("company")}, QStringLiteral("id = ?1"), {d});
    list.settle();
    EXPECT_EQ(list.model->data(list.model->index(0, 1), PillToneRole).toInt(), int(DvPillTone::warn));
    // No insert and no reset since the spies began, so the rename did come as a move and the new
    // kind as a change in place.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST(LiveTableModel, MixedCommitsKeepTheModelEqualToTheQueryAndTheSelectionOnItsRecord) {
    TenantList list;
    QAbstractItemModelTester tester(list.model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.fx.insertAll(list.fx.tables().tenants(), list.many(40, QStringLiteral("n")));
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model->rowCount() == 40; }, test::kAwaitLimitMs));
    // The test's own list of undeleted ids, from which the rounds pick their targets. It has to
    // follow the inserts and deletions made below, or a later round would pick a record that is
    // gone.
    QStringList live;
    for (int r = 0; r < 40; ++r) live << list.model->rowId(r);
    const QString kept = live[20];
    table.selectId(kept);

    // The fixed seed gives the same sequence of picks in every run, so a failing round can be
    // repeated.
    std::mt19937 random(17);
    // Gives 0 to n - 1, and n must be above 0. The loops that start from pick(3) therefore run
    // zero to two times.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 25; ++round) {
        list.fx.commit([&, round](DbSession& s) {
            const auto& t = list.fx.tables().tenants();
            // The round's suffix puts new names between old ones: "n0007" < "n0007-3" < "n0008".
            // Inserts so fall in the middle of the list as well as at its ends.
            for (int i = pick(3); i > 0; --i) {
                const QString id = FixtureBuilder::newId();
                s.insert(t, TenantsCompanion::insert(id, 1, 1, QStringLiteral("n%1-%2").arg(pick(60), 4, 10, QLatin1Char('0')).arg(round)));
                live << id;
            }
            // The selected record is never deleted, since the test asks that the selection stay on
            // it; drawing it just uses up one attempt. The limit on the size leaves at least five
            // records to pick from.
            for (int i = pick(3); i > 0 && live.size() > 5; --i) {
                const QString id = live[pick(int(live.size()))];
                if (id == kept) continue;
                s.update(t, TenantsCompanion{.deletedAt = 1}, QStringLiteral("id = ?1"), {id});
                live.removeOne(id);
            }
            // The selected record may be renamed too, so the selection has to follow a row that
            // moves. With only 60 names to draw from, two records can end up with the same one.
            for (int i = pick(3) + 1; i > 0; --i)  // one write at least, so the round commits
                s.update(t, TenantsCompanion{.fullNameAr = QStringLiteral("n%1").arg(pick(60), 4, 10, QLatin1Char('0'))},
                         QStringLiteral("id = ?1"), {live[pick(int(live.size()))]});
        });
        list.settle();
        // Asks the database directly, with the same condition as the live query, so the model is
        // compared with the stored records and not with its own source.
        const auto expected = awaitResult(list.fx.db().run<QStringList>([&](DbSession& s) -> Result<QStringList> {
            QStringList ids;
            for (const Tenant& t : s.get(select(list.fx.tables().tenants()).where(QStringLiteral("deleted_at IS NULL"))
                                             .orderBy(QStringLiteral("full_name_ar, id"))))
                ids << t.id;
            return ids;
        })).value();
        QStringList shown;
        for (int r = 0; r < list.model->rowCount(); ++r) shown << list.model->rowId(r);
        QStringList expectedByName = expected, shownByName = shown;  // same names may tie in either order
        std::sort(expectedByName.begin(), expectedByName.end());
        std::sort(shownByName.begin(), shownByName.end());
        ASSERT_EQ(shownByName, expectedByName) << "round " << round;
        // Comparing sorted ids proves the right set of records but nothing about their order, so
        // the names are checked pair by pair. Equal neighbours are allowed because names may tie.
        for (int r = 1; r < list.model->rowCount(); ++r)
            ASSERT_LE(list.model->row(r - 1).fullNameAr, list.model->row(r).fullNameAr) << "round " << round;
        ASSERT_EQ(table.currentId(), kept) << "round " << round;
    }
}

TEST(LiveTableModel, FilterAndHeaderSortAreTheScreensAndTheEmptyAndNoMatchStatesDiffer) {
    TenantList list;
    QAbstractItemModelTester tester(list.model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* empty = new DvEmptyState(DvIcon::Tenants, QStringLiteral("No tenants yet"), {});
    auto* none = new DvEmptyState(DvIcon::Search, QStringLiteral("No matches"), {});
    DvLiveTable table(list.model.get(), empty, none);
    // Has to be read before settle(), which lets the first answer in and ends the loading state.
    EXPECT_EQ(table.showing(), DvLiveTable::Showing::Loading);
    list.settle();
    EXPECT_EQ(table.showing(), DvLiveTable::Showing::Empty);

    list.fx.insertAll(list.fx.tables().tenants(),
                      {TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("سارة"), {.notes = QStringLiteral("10")}),
                       TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("خالد"), {.notes = QStringLiteral("9")}),
                       TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("سلمى"), {.notes = QStringLiteral("100")})});
    list.settle();
    EXPECT_EQ(table.showing(), DvLiveTable::Showing::Rows);

    // The filter acts at once on the rows the model already holds, so no settling is needed before
    // reading. The source count stays at 3 while two rows show.
    list.model->setFilter([](const Tenant& t) { return t.fullNameAr.startsWith(QStringLiteral("س")); });
    EXPECT_EQ(list.names(), (QStringList{"سارة", "سلمى"}));
    EXPECT_EQ(list.model->sourceRowCount(), 3);
    // The source still has three rows and none passes the filter. That is what sets NoMatches
    // apart from Empty, where the source itself has none.
    list.model->setFilter([](const Tenant&) { return false; });
    EXPECT_EQ(table.showing(), DvLiveTable::Showing::NoMatches);
    // An empty function takes the filter away, and the three rows are back for the sorting below.
    list.model->setFilter({});

    // The number column sorts by its key, not its text ("9" < "10" < "100").
    table.view()->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    // By text the order would be "10", "100", "9", with "خالد" last. By key it is 9, 10, 100,
    // which puts "خالد" first. The header's sort also takes precedence over the name order set by
    // the fixture.
    EXPECT_EQ(list.names(), (QStringList{"خالد", "سارة", "سلمى"}));
    table.view()->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    EXPECT_EQ(list.names(), (QStringList{"سلمى", "سارة", "خالد"}));
}

TEST(LiveTableModel, AFailedQueryShowsItsMessageAndCode) {
    FixtureBuilder fx;
    // The query fails on its first run without reading a table, so the model goes from loading to
    // the error with no rows in between.
    auto query = fx.db().watch<std::vector<Tenant>>({QStringLiteral("tenants")}, [](DbSession&) -> Result<std::vector<Tenant>> {
        return ConflictFailure{QStringLiteral("tenantHasHistory"), std::nullopt};
    });
    LiveTableModel<Tenant> model(*query, tenantColumns());
    DvLiveTable table(&model, new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.showing() == DvLiveTable::Showing::Error; }, test::kAwaitLimitMs));
    // The expected text is built from an equal failure, so the test holds to the code and not to a
    // wording of its own.
    EXPECT_EQ(table.errorCodeLabel()->text(), failureText(AppFailure(ConflictFailure{QStringLiteral("tenantHasHistory"), std::nullopt})));
}

TEST(LiveTableModel, ARecordTwiceInTheResultStillRefreshes) {
    FixtureBuilder fx;
    // A join can name one record on several rows; such a list is reset, not matched.
    const auto* tenants = &fx.tables().tenants();
    // The pointer is captured by value and leads into the fixture, which is declared before the
    // query and so outlives it.
    auto query = fx.db().watch<std::vector<Tenant>>({QStringLiteral("tenants")}, [tenants](DbSession& s) -> Result<std::vector<Tenant>> {
        auto rows = s.get(select(*tenants).orderBy(QStringLiteral("full_name_ar")));
        // Repeats the first record at the end. After the three inserts the answers are ب ب, then أ
        // ب أ, then أ ب ج أ, so n records always give n + 1 rows, two of them with the same id.
        if (!rows.empty()) rows.push_back(rows.front());
        return rows;
    });
    LiveTableModel<Tenant> model(*query, tenantColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int records = 0;
    for (const char* name : {"ب", "أ", "ج"}) {
        fx.insert(fx.tables().tenants(), TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QString::fromUtf8(name)));
        ++records;
        // The count tells this insert's answer from the last one's, which also ends with its first row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.sourceRowCount() == records + 1 && model.rowCount() == records + 1 &&
                                                 model.data(model.index(model.rowCount() - 1, 0), Qt::DisplayRole).toString() ==
                                                     model.data(model.index(0, 0), Qt::DisplayRole).toString(); }, test::kAwaitLimitMs));
    }
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("أ"));
}

// Shows the table 600 x 400 (about nine rows) and waits for it.
void showTable(DvLiveTable& table, Qt::LayoutDirection dir = Qt::LeftToRight) {
    table.setLayoutDirection(dir);
    table.resize(600, 400);
    table.show();
    // A failed ASSERT leaves only this helper, and the test that called it goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
}

TEST(LiveTableModel, SelectionAndScrollStayOnTheirRecordsAcrossARefreshAndAReset) {
    TenantList list;
    list.fx.insertAll(list.fx.tables().tenants(), list.many(300, QStringLiteral("m")));
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    showTable(table);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model->rowCount() == 300; }, test::kAwaitLimitMs));

    // The selection and the top row are remembered by id, because inserts above them change their
    // row numbers.
    const QString selected = list.model->rowId(150);
    table.selectId(selected);
    table.view()->scrollTo(list.model->index(140, 0), QAbstractItemView::PositionAtTop);
    // Takes the record found at the top pixel of the viewport instead of assuming that it is row
    // 140.
    const QString top = list.model->rowId(table.view()->rowAt(0));

    struct Case {
        const char* what;
        int rows;  // inserted before the selected record, interleaved with the others
    };
    // The cases run on the same list and add up. The first puts "m0000a" to "m0002a" above the
    // selected "m0150", which goes from row 150 to 153. Of the 200 names in the second, the 150 up
    // to "m0149a" sort before it, so it ends at row 303.
    for (const Case c : {Case{"a few rows above", 3}, Case{"rows in many places (a reset)", 200}}) {
        std::vector<TenantsCompanion> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back(TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1,
                                                    QStringLiteral("m%1a").arg(i, 4, 10, QLatin1Char('0'))));
        list.fx.insertAll(list.fx.tables().tenants(), rows);
        list.settle();
        EXPECT_EQ(table.currentId(), selected) << c.what;
        // The current record and the view's selection are separate states, so both are checked:
        // exactly one row is selected, and it is the same record.
        const auto selectedRows = table.view()->selectionModel()->selectedRows();
        ASSERT_EQ(selectedRows.size(), 1) << c.what;
        EXPECT_EQ(list.model->rowId(selectedRows.first().row()), selected) << c.what;
        EXPECT_EQ(list.model->rowId(table.view()->rowAt(0)), top) << c.what;
    }
}

// Scrolls the list of a shown table so that `row` stands at its top; the record there.
QString scrollToTop(DvLiveTable& table, int row) {
    table.view()->scrollTo(table.model()->index(row, 0), QAbstractItemView::PositionAtTop);
    // The id is read back from the viewport, so a later comparison is with what really stood at
    // the top.
    return table.model()->rowId(table.view()->rowAt(0));
}

bool rowInView(const DvLiveTable& table, int row) {
    // Only the height counts: a strip one pixel wide at the viewport's left edge stands in for the
    // row, so a row wider than the view or scrolled sideways still passes. A row cut off at the
    // top or bottom doesn't.
    const QRect at = table.view()->visualRect(table.model()->index(row, 0));
    return table.view()->viewport()->rect().contains(QRect(0, at.top(), 1, at.height()));
}

// A commit that changes a few records in place (the installment a void re-opens
// keeps its row) brings the first of them into view in a list scrolled away
// from it; one that changes many, or writes the values they had, keeps the
// user's place.
TEST(LiveTableModel, ACommitThatChangesAFewRowsInPlaceBringsThemIntoView) {
    TenantList list;
    list.fx.insertAll(list.fx.tables().tenants(), list.many(300, QStringLiteral("m")));
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    showTable(table);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model->rowCount() == 300; }, test::kAwaitLimitMs));
    struct Case {
        const char* what;
        int from, count;  // the rows, in list order, the commit makes companies
        // How many ids the model should report as touched after the commit; 0 when the write
        // leaves the values as they were.
        qsizetype touched;
        bool shown;  // the first of them comes into view; else the top row stays
    };
    // The order of the cases matters. The last one writes "company" to row 10 again, and that is
    // no change only because the first case already made it a company. The other cases keep off
    // that row, using 250 and 20 to 39.
    for (const Case c : {Case{"one row above the view", 10, 1, 1, true}, Case{"one row below the view", 250, 1, 1, true},
                         Case{"many rows above the view", 20, 20, 20, false}, Case{"the values it had", 10, 1, 0, false}}) {
        SCOPED_TRACE(c.what);
        // Scrolls back to row 140 for each case, since an earlier one may have moved the view.
        const QString top = scrollToTop(table, 140);
        QStringList ids;
        for (int r = c.from; r < c.from + c.count; ++r) ids << list.model->rowId(r);
        // The updates go in one commit, so the model gets them in one answer and counts them
        // together: 20 touched ids in the third case, not 20 answers with one each.
        list.fx.commit([&](DbSession& s) {
            for (const QString& id : std::as_const(ids))
                s.update(list.fx.tables().tenants(), TenantsCompanion{.kind = QStringLiteral("company")}, QStringLiteral("id = ?1"), {id});
        });
        list.settle();
        // The kind isn't part of the order, so the row must still hold the same record. The checks
        // below use c.from as its row and would mean nothing otherwise.
        ASSERT_EQ(list.model->rowId(c.from), ids.first()) << "changed in place";
        EXPECT_EQ(list.model->touchedIds().size(), c.touched);
        if (c.shown) EXPECT_TRUE(rowInView(table, c.from));
        else EXPECT_EQ(list.model->rowId(table.view()->rowAt(0)), top);
    }
}

// A new day that changes a row (its days late) is no act of the user's: the list stays where it was.
TEST(LiveTableModel, ANewDayThatChangesARowKeepsTheListsPlace) {
    FixtureBuilder fx;
    const auto* tenants = &fx.tables().tenants();
    using Rows = std::vector<Tenant>;
    // The outer function makes a query for a given date, and the inner one keeps that date by
    // value. The rows can therefore show a new day only after the outer function has been called
    // again with it.
    auto query = fx.db().watchDated<Rows>({QStringLiteral("tenants")}, [tenants](QDate today) -> LiveQuery<Rows>::Query {
        return [tenants, today](DbSession& s) -> Result<Rows> {
            Rows rows = s.get(select(*tenants).orderBy(QStringLiteral("full_name_ar")));
            // The date is put into the answer only and never written to the table. A new day so
            // changes row 0 without any commit.
            if (!rows.empty()) rows.front().notes = today.toString(Qt::ISODate);
            return rows;
        };
    });
    std::vector<TenantsCompanion> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0'))));
    fx.insertAll(fx.tables().tenants(), many);
    LiveTableModel<Tenant> model(*query, tenantColumns());
    DvLiveTable table(&model, new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    showTable(table);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 300; }, test::kAwaitLimitMs));
    // Row 0, the one that will change, is far above the view, so bringing it into view would
    // replace the record at the top.
    const QString top = scrollToTop(table, 140);
    const QString first = model.row(0).notes.value_or(QString());

    // One day is 86,400,000 ms, which still fits an int. The clock has to move before check() is
    // called, as the check is what should find the new date.
    fx.owned()->clock->advanceMs(24 * 3600 * 1000);
    fx.db().dates().check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.row(0).notes.value_or(QString()) != first; }, test::kAwaitLimitMs));
    // The row's values did change, yet no id is reported as touched. This is the difference from
    // the commits in the test above, where one changed row gives one touched id and a scroll to
    // it.
    EXPECT_TRUE(model.touchedIds().isEmpty());
    EXPECT_EQ(model.rowId(table.view()->rowAt(0)), top);
}

TEST(LiveTableModel, RowsHaveOneHeightAndColumnsFollowTheLayoutDirection) {
    TenantList list;
    // One narrow letter in a column 200 wide leaves most of the cell blank, so the side on which
    // the text stands can be told from the pixels.
    list.add(QStringLiteral("A"));
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        showTable(table, dir);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.model->rowCount() == 1; }, test::kAwaitLimitMs));
        EXPECT_EQ(table.view()->rowHeight(0), DvLiveTable::kRowHeight);
        EXPECT_EQ(table.view()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // The name column (200 wide) sits at the start side, and its text at the start of the cell.
        const QRect cell = table.view()->visualRect(list.model->index(0, 0));
        const QImage shot = table.view()->viewport()->grab().toImage();
        // The background is sampled at the middle of the cell just under its top edge, away from
        // the text at either end.
        const QColor background = shot.pixelColor(cell.center().x(), cell.top() + 2);
        // The bounds start crossed, left at the right edge and right at the left. If no pixel
        // differs from the background they stay crossed, and the ASSERT_LE below fails instead of
        // passing on a blank cell.
        int inkLeft = cell.right(), inkRight = cell.left();
        // Four pixels are left out at the top and bottom, so that anything drawn along the cell's
        // edges isn't taken for text.
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top() + 4; y < cell.bottom() - 4; ++y)
                if (shot.pixelColor(x, y) != background) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_LE(inkLeft, inkRight) << "no text drawn";
        const int viewportWidth = table.view()->viewport()->width();
        // All the ink has to be on the start side of the cell's middle: its right end left of the
        // middle for left to right, its left end right of the middle for right to left.
        if (dir == Qt::LeftToRight) {
            EXPECT_LT(cell.left(), viewportWidth / 2);
            EXPECT_LT(inkRight, cell.center().x());
        } else {
            EXPECT_GT(cell.right(), viewportWidth / 2);
            EXPECT_GT(inkLeft, cell.center().x());
        }
    }
}

// A list column keeps a list's least height for its rows; the sideways bar that
// comes as the list narrows (a page's own down bar narrowing it) takes no row
// of them: the height asked while every column fitted still shows five whole
// rows under the bar, in both directions.
TEST(LiveTableModel, TheLeastHeightKeepsItsRowsWhenTheSidewaysBarComes) {
    TenantList list;
    list.fx.insertAll(list.fx.tables().tenants(), list.many(8, QStringLiteral("n")));
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(dir == Qt::LeftToRight ? "ltr" : "rtl");
        showTable(table, dir);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.model->rowCount() == 8; }, test::kAwaitLimitMs));
        // Delivers the waiting layout requests now. On the second pass the table was narrow a
        // moment ago, and the bar may only be judged once the wide layout is in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_FALSE(table.view()->horizontalScrollBar()->isVisible()) << "every column fits";
        // Both sizes are asked while no sideways bar shows, as asserted above, so the height must
        // already include room for the bar. Forty pixels less than the least width makes the
        // columns overflow.
        table.resize(table.leastWidth() - 40, table.leastHeight());
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.view()->horizontalScrollBar()->isVisible(); }, test::kAwaitLimitMs)) << "the columns scroll sideways";
        EXPECT_GE(table.view()->viewport()->height(), DvLiveTable::kLeastRows * table.rowHeight());
        // If the answer grew once the bar was there, a layout that follows it would have to resize
        // the table again.
        EXPECT_EQ(table.leastHeight(), table.height()) << "asked again, the least is the same";
    }
}

}  // namespace

namespace {

// Tenants by name a window at a time: the source orders, filters and limits in SQL.
struct TenantWindow {
    explicit TenantWindow(int pageSize) {
        // The source captures this object's address, so the fixture must stay where it was built
        // and not be copied or moved.
        model = std::make_unique<LiveTableModel<Tenant>>(sourceFor(QString()), tenantColumns(), pageSize);
    }
    // Returns a function that opens one query for a given limit and counts it. An empty prefix
    // gives LIKE '%', which matches every name; "n11" gives LIKE 'n11%'. The ORDER BY is needed
    // for the LIMIT to cut off the last names and not arbitrary rows, as this fixture sets no
    // order on the model.
    LiveTableModel<Tenant>::WindowSource sourceFor(const QString& prefix) {
        return [this, prefix](int limit) {
            ++windows;
            return fx.db().watch(select(fx.tables().tenants())
                                     .where(QStringLiteral("deleted_at IS NULL AND full_name_ar LIKE '") + prefix + QStringLiteral("%'"))
                                     .orderBy(QStringLiteral("full_name_ar"))
                                     .limit(limit));
        };
    }
    // The row count alone isn't enough: it can already be right while another window is still on
    // its way.
    void waitForRows(int n) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == n && !model->isFetching(); }, test::kAwaitLimitMs)) << model->rowCount();
    }

    FixtureBuilder fx;
    // Counts the queries opened, which lets a test see that a fetchMore() asked for nothing.
    int windows = 0;
    std::unique_ptr<LiveTableModel<Tenant>> model;
};

}  // namespace

TEST(LiveTableModelWindow, FetchesAPageMoreAtTheEndFollowsCommitsAndRestartsOnANewSource) {
    // Ids and names carry the same number, so row r holds the id "t" plus r in three digits until
    // the commit further down.
    TenantWindow list(50);
    std::vector<TenantsCompanion> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back(TenantsCompanion::insert(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), 1, 1,
                                                QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'))));
    list.fx.insertAll(list.fx.tables().tenants(), rows);
    list.waitForRows(50);
    // The 50 rows fill the limit of 50, so there may be more. The empty index stands for the root,
    // the parent of the table's rows.
    EXPECT_TRUE(list.model->canFetchMore({}));

    // The view reaching the end asks for more: 100, then the last 20, then nothing more.
    list.model->fetchMore({});
    EXPECT_FALSE(list.model->canFetchMore({})) << "one window on its way at a time";
    list.waitForRows(100);
    EXPECT_EQ(list.model->rowId(99), QStringLiteral("t099"));
    list.model->fetchMore({});
    list.waitForRows(120);
    // The third window had a limit of 150 and came back with 120 rows. An answer shorter than its
    // limit means the end has been reached.
    EXPECT_FALSE(list.model->canFetchMore({}));
    const int windows = list.windows;
    list.model->fetchMore({});
    EXPECT_EQ(list.windows, windows);

    // A commit runs the window again in place, at its size.
    list.fx.insert(list.fx.tables().tenants(), TenantsCompanion::insert(QStringLiteral("t500"), 1, 1, QStringLiteral("n000a")));
    // "n000a" sorts right after "n000", so the new record stands at row 1. It fits in the limit of
    // 150, which stays as it was, and nothing falls off the end.
    list.waitForRows(121);
    EXPECT_EQ(list.model->rowId(1), QStringLiteral("t500"));
    EXPECT_EQ(list.model->windowLimit(), 150);

    // A new source: its first page, and the old rows until it has come.
    list.model->setSource(list.sourceFor(QStringLiteral("n11")));
    // Checked before the event loop runs again, so the new source's answer can't have arrived yet.
    EXPECT_EQ(list.model->rowCount(), 121);
    // The prefix matches "n110" to "n119", ten rows. That is fewer than the page of 50 the limit
    // went back to, so there is nothing more to fetch.
    list.waitForRows(10);
    EXPECT_EQ(list.model->rowId(0), QStringLiteral("t110"));
    EXPECT_EQ(list.model->windowLimit(), 50);
    EXPECT_FALSE(list.model->canFetchMore({}));
}

TEST(LiveTableModelWindow, AViewScrolledToTheEndFetchesMore) {
    TenantWindow list(30);
    std::vector<TenantsCompanion> rows;
    for (int i = 0; i < 80; ++i)
        rows.push_back(TenantsCompanion::insert(FixtureBuilder::newId(), 1, 1, QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'))));
    list.fx.insertAll(list.fx.tables().tenants(), rows);
    DvLiveTable table(list.model.get(), new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
    showTable(table);
    list.waitForRows(30);
    QScrollBar* bar = table.view()->verticalScrollBar();
    // The scroll range is worked out some time after the rows arrive. Until then the maximum is 0,
    // and setting the bar to it wouldn't move the view to the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, test::kAwaitLimitMs));
    bar->setValue(bar->maximum());
    // Nothing here calls fetchMore(): reaching the end of the view has to do it, taking the limit
    // from 30 to 60 with 20 records still unread.
    list.waitForRows(60);
    EXPECT_EQ(table.showing(), DvLiveTable::Showing::Rows);
}
