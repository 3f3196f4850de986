// The "highlight" jump shared by the receipts and expenses tables.
#include "ui/table/row_highlight.h"

#include "core/db/tables/tenants_table.h"
#include "support/fixtures/fixture_builder.h"
#include "ui/components/dv_empty_state.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model.h"
#include "support/test_env.h"

#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;
using namespace std::chrono_literals;

namespace {

// Forty tenants "t00".."t39" in a 41-px table of 300 px, in name order.
struct Tenants {
    Tenants() {
        for (int i = 0; i < 40; ++i) {
            // Two digits with a leading zero make text order match number order, so "t04" sorts to
            // row 4.
            const QString id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
            fx.insert(fx.tables().tenants(), TenantsCompanion::insert(id, fx.now(), fx.now(), id));
        }
        query = fx.db().watch(select(fx.tables().tenants()));
        model = new LiveTableModel<Tenant>(*query, {{.headerAr = QStringLiteral("الاسم"), .headerEn = QStringLiteral("Name"),
                                                     .text = [](const Tenant& t) { return t.fullNameAr; }}});
        model->setOrder([](const Tenant& a, const Tenant& b) { return a.id < b.id; });
        // With "t30" hidden, 39 rows remain: "t00" to "t29" keep their number as their row, and
        // "t39" moves up to row 38.
        model->setFilter([](const Tenant& t) { return t.id != QStringLiteral("t30"); });
        table = std::make_unique<DvLiveTable>(model, new DvEmptyState(DvIcon::Tenants, QStringLiteral("none"), {}));
        model->setParent(table.get());
        table->setRowHeight(41);
        table->resize(600, 300);
        table->show();
        // Every mark as it is set: a short hold may have ended before the test looks.
        QObject::connect(model, &QAbstractItemModel::dataChanged, table.get(), [this] {
            // The id is empty once no row is marked, so the end of a mark adds nothing, and
            // repeated signals for one mark are listed once.
            const QString id = model->highlightedId();
            if (!id.isEmpty() && (marks.isEmpty() || marks.last() != id)) marks << id;
        });
    }
    // Asks for the highlight before the rows have loaded, waits until they show and the jump has
    // had its turn, then returns the scroll offset in pixels.
    int scrollAfter(const QString& id, std::chrono::milliseconds hold = 4000ms) {
        highlightRowOnce(table.get(), id, hold);
        EXPECT_TRUE(QTest::qWaitFor([&] { return table->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
        // The jump runs on the turn after the rows show; a call queued now runs after it.
        bool jumped = false;
        QTimer::singleShot(0, table.get(), [&jumped] { jumped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return jumped; }, test::kAwaitLimitMs));
        return table->view()->verticalScrollBar()->value();
    }

    // Members are destroyed in reverse order: the table goes first and deletes the model, its
    // child, while the query the model was built on and the database behind it still exist.
    FixtureBuilder fx;
    std::unique_ptr<LiveQuery<std::vector<Tenant>>> query;
    LiveTableModel<Tenant>* model;
    QStringList marks;
    std::unique_ptr<DvLiveTable> table;
};

TEST(RowHighlight, JumpsTwoRowsAboveFromTheFifthRowOnAndMarksForAWhile) {
    Tenants fourth;
    // Row 4 goes two rows below the top: (4 - 2) x 41 = 82.
    EXPECT_EQ(fourth.scrollAfter(QStringLiteral("t04"), 60ms), 82);
    EXPECT_EQ(fourth.marks, QStringList{QStringLiteral("t04")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return fourth.table->model()->highlightedId().isEmpty(); }, test::kAwaitLimitMs)) << "the mark ends";

    Tenants third;
    // Row 3 is below the threshold, so the list stays at 0 instead of moving to 41. The default
    // 4-second hold keeps the mark on for the next check.
    EXPECT_EQ(third.scrollAfter(QStringLiteral("t03")), 0);
    EXPECT_EQ(third.table->model()->highlightedId(), QStringLiteral("t03"));

    Tenants last;
    // Row 38 would ask for 36 x 41 = 1476, more than the bar's range allows.
    const int end = last.scrollAfter(QStringLiteral("t39"));
    EXPECT_EQ(end, last.table->view()->verticalScrollBar()->maximum()) << "clamped to the end";

    Tenants hidden;
    EXPECT_EQ(hidden.scrollAfter(QStringLiteral("t30")), 0);
    EXPECT_TRUE(hidden.marks.isEmpty()) << "a row the filter hides is not marked";
}

}  // namespace
