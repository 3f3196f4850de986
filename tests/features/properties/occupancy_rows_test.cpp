/*
 * Checks how contracts turn into occupied units, and how those figures reach the list rows, the
 * occupancy view of one property and the filtered list. Tests write through the repository or
 * addContract, then read live queries: dataOf gives the current result, and nextDataOf the one
 * after a change. A spy on the changed signal has to exist before the write whose rerun it should
 * see. The fixture's clock decides which contracts are in force, and a query takes its day when it
 * is set up.
 */
#include "features/properties/application/properties_providers.h"
#include "features/properties/application/visible_property_rows.h"
#include "properties_test_fixture.h"
#include "support/test_env.h"

using namespace dv;
using namespace dv::test;

namespace {

using OccupancyRowsTest = PropertiesTest;

// The pointer leads into the given vector, so it is valid only while that list lives. It is null
// if the property is not listed.
const PropertyListRow* rowOf(const std::vector<PropertyListRow>& rows, const QString& id) {
    for (const auto& r : rows)
        if (r.property.id == id) return &r;
    return nullptr;
}

}  // namespace

TEST(PropertyListRow, OccupancyPercentRoundsHalvesAwayFromZero) {
    // 1 of 8 is 12.5 and gives 13; 1 of 200 is 0.5 and gives 1. A total of zero gives 0 instead of
    // a division, and 4 of 3 gives 133 because the value is not capped at 100.
    const struct {
        std::int64_t occupied, total;
        int percent;
    } cases[] = {{1, 8, 13}, {1, 3, 33}, {2, 3, 67}, {0, 0, 0}, {1, 200, 1}, {3, 3, 100}, {4, 3, 133}, {0, 10, 0}};
    for (const auto& c : cases) {
        PropertyListRow row;
        row.occupied = c.occupied;
        row.unitsTotal = c.total;
        EXPECT_EQ(row.occupancyPercent(), c.percent) << c.occupied << "/" << c.total;
    }
}

TEST_F(OccupancyRowsTest, ContractsInForceTodayOccupyTheirUnitsOnce) {
    // Today is 2026-03-01.
    const auto p = property({.units = 4});
    const auto& u = p.unitIds;
    // Both end days count. This contract starts tomorrow, so its unit is still free; the next one
    // ends today, so its unit is still occupied.
    addContract(*db, {.unitIds = {u[0]}, .startDate = QStringLiteral("2026-03-02"), .endDate = QStringLiteral("2027-03-01")});
    addContract(*db, {.unitIds = {u[1]}, .startDate = QStringLiteral("2025-03-02"), .endDate = QStringLiteral("2026-03-01")});
    // Two contracts, and a unit linked twice, still count once.
    addContract(*db, {.unitIds = {u[2], u[2]}, .startDate = QStringLiteral("2026-03-01"), .endDate = QStringLiteral("2026-03-31")});
    addContract(*db, {.unitIds = {u[2]}, .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-31")});
    // A terminated contract does not occupy its unit, which leaves the manual status set below to
    // decide.
    addContract(*db, {.unitIds = {u[3]}, .status = QStringLiteral("terminated")});
    ok(repo.updateNode({.nodeId = u[3], .name = QStringLiteral("شقة 4"), .manualStatus = QStringLiteral("unavailable")}));
    // This unit is under contract, so it must show as occupied in spite of its manual status.
    ok(repo.updateNode({.nodeId = u[1], .name = QStringLiteral("شقة 2"), .manualStatus = QStringLiteral("maintenance")}));

    auto ids = repo.watchOccupiedNodeIds(p.propertyId);
    EXPECT_EQ(dataOf(*ids), (QSet<QString>{u[1], u[2]}));

    PropertiesProviders providers(repo);
    const auto occupancy = providers.propertyOccupancyProvider(p.propertyId);
    // Asking again gives the same object, so the users of one property share its queries.
    EXPECT_EQ(occupancy, providers.propertyOccupancyProvider(p.propertyId));  // one entry per property
    ASSERT_TRUE(QTest::qWaitFor([&] { return occupancy->state() == PropertyOccupancy::State::Data; }, test::kAwaitLimitMs));
    const PropertyOccupancyView view = *occupancy->value();
    EXPECT_EQ(view.total, 4);
    EXPECT_EQ(view.occupied, 2);
    const std::vector<std::pair<QString, NodeStatus>> expected = {
        {u[0], NodeStatus::Vacant}, {u[1], NodeStatus::Occupied}, {u[2], NodeStatus::Occupied}, {u[3], NodeStatus::Unavailable}};
    // The statuses come in the order of the units. A contract goes before a manual status, and a
    // unit with neither is vacant.
    EXPECT_EQ(view.statusByNode, expected);

    auto rows = repo.watchListRows();
    const auto listed = dataOf(*rows);
    const PropertyListRow* row = rowOf(listed, p.propertyId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->unitsTotal, 4);
    EXPECT_EQ(row->occupied, 2);
    EXPECT_EQ(row->occupancyPercent(), 50);
    EXPECT_EQ(row->ownerName, QStringLiteral("منشأتي"));
    EXPECT_EQ(row->typeAr, QStringLiteral("عمارة سكنية"));
    EXPECT_EQ(row->typeEn, QStringLiteral("Building"));

    // A unit made non-rentable under contract leaves the total but stays occupied.
    QSignalSpy runs(rows.get(), &LiveQueryBase::changed);
    // The unit keeps its contract, so only the total may change.
    ok(repo.setRentable(u[2], false));
    const auto after = nextDataOf(*rows, runs, 0);
    // Looked up again because row still points into the earlier list.
    row = rowOf(after, p.propertyId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->unitsTotal, 3);
    EXPECT_EQ(row->occupied, 2);
    // Two of three is 66.7, rounded to 67. Since the total leaves out non-rentable units and the
    // occupied count does not, a percentage can go above 100.
    EXPECT_EQ(row->occupancyPercent(), 67);
}

TEST_F(OccupancyRowsTest, RowsListArchivedPropertiesAndEmptyOnesButNotDeletedOnes) {
    const auto bare = property({.units = 0});
    const auto archived = property({.status = QStringLiteral("archived"), .units = 3});
    const auto gone = property();
    // Deleted before the list is set up, so the two remaining rows are the empty property and the
    // archived one.
    ok(repo.deleteProperty(gone.propertyId));

    auto rows = repo.watchListRows();
    const auto listed = dataOf(*rows);
    EXPECT_EQ(listed.size(), 2u);
    ASSERT_NE(rowOf(listed, bare.propertyId), nullptr);
    EXPECT_EQ(rowOf(listed, bare.propertyId)->unitsTotal, 0);
    EXPECT_EQ(rowOf(listed, bare.propertyId)->occupancyPercent(), 0);
    ASSERT_NE(rowOf(listed, archived.propertyId), nullptr);
    EXPECT_EQ(rowOf(listed, archived.propertyId)->unitsTotal, 3);
    EXPECT_EQ(rowOf(listed, gone.propertyId), nullptr);

    PropertiesProviders providers(repo);
    const auto occupancy = providers.propertyOccupancyProvider(bare.propertyId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return occupancy->state() == PropertyOccupancy::State::Data; }, test::kAwaitLimitMs));
    // A property without units reaches the data state with a default view; it is neither an error
    // nor endless loading.
    EXPECT_EQ(*occupancy->value(), PropertyOccupancyView{});
}

TEST_F(OccupancyRowsTest, RowsRunAgainAfterACommitAndNotAfterARollback) {
    const auto p = property({.units = 1});
    auto rows = repo.watchListRows();
    // Waits for the first result before the spy is attached, so the first run is not taken for a
    // rerun.
    dataOf(*rows);
    QSignalSpy runs(rows.get(), &LiveQueryBase::changed);

    // A transaction that writes a unit and then fails.
    const auto rolledBack = awaitResult(db->transaction<Unit>([id = p.propertyId](DbSession& s) -> VoidResult {
        // The statement succeeds; it is the failure returned after it that makes the transaction
        // roll back.
        s.execute(QStringLiteral("UPDATE property_nodes SET is_rentable = 0 WHERE property_id = ?1"), {id});
        return ConflictFailure{QStringLiteral("test"), std::nullopt};
    }));
    ASSERT_TRUE(rolledBack.isErr());
    // Leaves time for a change signal to arrive. Without the wait, a count of zero would prove
    // nothing.
    QTest::qWait(50);
    EXPECT_EQ(runs.count(), 0);

    // A committed write, by contrast, does run the query again. The spy still stands at zero, so
    // the next result belongs to this contract.
    addContract(*db, {.unitIds = p.unitIds});
    const auto after = nextDataOf(*rows, runs, 0);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().occupied, 1);
}

TEST_F(OccupancyRowsTest, AListKeepsTheDayItWasSetUpWith) {
    const auto p = property({.units = 1});
    // The contract ends on the first day of the test, so one day later the unit is free.
    addContract(*db, {.unitIds = p.unitIds, .startDate = QStringLiteral("2026-02-01"), .endDate = QStringLiteral("2026-03-01")});
    auto rows = repo.watchListRows();
    EXPECT_EQ(dataOf(*rows).front().occupied, 1);

    // Moving the clock writes nothing to the database, so it takes the write below to run the list
    // again.
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    QSignalSpy runs(rows.get(), &LiveQueryBase::changed);
    property({.units = 0});  // any write runs it again, still with the first day
    EXPECT_EQ(rowOf(nextDataOf(*rows, runs, 0), p.propertyId)->occupied, 1);

    // A list set up now takes the new day and finds the contract over. To move on to another day,
    // a screen needs a new query.
    auto fresh = repo.watchListRows();
    EXPECT_EQ(rowOf(dataOf(*fresh), p.propertyId)->occupied, 0);
}

TEST_F(OccupancyRowsTest, OccupancyPassesOnTheFirstFailureOfItsInputs) {
    const auto p = property({.units = 1});
    auto failing = [&] {
        // A live query whose read always fails, paired below with a node query that works. The
        // error must come through although the other input has data.
        return std::shared_ptr<LiveQuery<QSet<QString>>>(db->watch<QSet<QString>>(
            {QStringLiteral("contracts")}, [](DbSession&) -> Result<QSet<QString>> { return NotFoundFailure{QStringLiteral("x"), QString()}; }));
    };
    PropertyOccupancy occupancy(std::shared_ptr<LiveQuery<std::vector<PropertyNode>>>(repo.watchNodes(p.propertyId)), failing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return occupancy.state() == PropertyOccupancy::State::Error; }, test::kAwaitLimitMs));
    EXPECT_EQ(occupancy.failure(), AppFailure(NotFoundFailure{QStringLiteral("x"), QString()}));
}

TEST_F(OccupancyRowsTest, VisibleRowsFollowTheRowsAndTheControllersState) {
    property({.name = QStringLiteral("برج"), .units = 1});
    property({.name = QStringLiteral("فيلا"), .status = QStringLiteral("archived"), .units = 1});
    PropertiesProviders providers(repo);
    PropertiesListController controller;
    VisiblePropertyRows visible(providers.propertyListRowsProvider(), &controller);
    // There is no value until the first rows arrive, and names() reads it without checking, so
    // this wait has to come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible.value().has_value(); }, test::kAwaitLimitMs));
    auto names = [&] {
        QStringList out;
        for (const auto& r : *visible.value()) out << r.property.name;
        return out;
    };
    // Archived properties are hidden until the status filter is set to all.
    EXPECT_EQ(names(), QStringList{QStringLiteral("برج")});
    controller.setStatus(PropertyStatusFilter::All);
    controller.toggleSort(PropertySortColumn::Name);  // name descending
    // Filter and sort act on the rows already there, so the new order can be read at once, without
    // waiting for the database.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("فيلا"), QStringLiteral("برج")}));

    QSignalSpy changes(&visible, &VisiblePropertyRows::changed);
    property({.name = QStringLiteral("مكتب"), .units = 0});
    // A new property arrives through the row query, which takes time, unlike a change in the
    // controller. The filter and the descending sort stay in force, so "مكتب" goes to the front.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().size() == 3; }, test::kAwaitLimitMs));
    EXPECT_EQ(names().front(), QStringLiteral("مكتب"));
}

// The names are sorted before they are joined, so the text does not depend on the order in which
// the indexes were made, and a missing one makes it shorter.
TEST_F(OccupancyRowsTest, TheReadIndexesOfTheseQueriesAreMadeAtOpening) {
    property();
    // Other lists add their own performance indexes; these two are the properties'.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                  "WHERE type = 'index' AND name IN ('idx_perf_contract_units_node', "
                                  "'idx_perf_property_nodes_property') ORDER BY name)")),
              QStringLiteral("idx_perf_contract_units_node,idx_perf_property_nodes_property"));
}
