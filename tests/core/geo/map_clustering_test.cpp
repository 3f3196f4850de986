/*
 * Checks how map items are grouped by the screen-sized grid cell they fall into. clusterCellOf
 * turns a point and a zoom into a column and row, and clusterByGrid gathers items of one cell and
 * averages their coordinates. The clustering is generic: it learns an item's position only through
 * the function passed in, here mostly pointOf on a small Pin type.
 */
#include "core/geo/map_clustering.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct Pin {
    QString name;
    GeoPoint point;
};

// Reduces clusters to their item names, so one comparison checks the grouping, the order of
// clusters and the order inside them.
QList<QStringList> names(const QList<MapCluster<Pin>>& clusters) {
    QList<QStringList> out;
    for (const auto& c : clusters) {
        QStringList n;
        for (const Pin& p : c.items) n << p.name;
        out << n;
    }
    return out;
}

auto pointOf = [](const Pin& p) { return p.point; };

}  // namespace

// A cell is the world pixel divided by 72, rounded down. At zoom 11 the world is 524288 pixels
// wide, so longitude 46.6753 lies at about 330119.8, or 4584.998 cells, giving column 4584. At
// zoom 3 the bottom edge is 2048 / 72 = 28.4, giving row 28.
TEST(ClusterCell, WebMercatorGridOf72Pixels) {
    struct Case {
        GeoPoint p;
        double zoom;
        GridCell cell;
    };
    const Case cases[] = {
        {{24.7136, 46.6753}, 11, {4584, 3124}},
        {{24.7136, 46.6753}, 12, {9169, 6249}},
        // Beyond the projection's latitude a point sits on the top or bottom edge.
        {{89, 0}, 3, {14, 0}},
        {{85.05112878, 0}, 3, {14, 0}},
        {{-89, 0}, 3, {14, 28}},
        {{0, -180}, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        const GridCell cell = clusterCellOf(c.p, c.zoom);
        EXPECT_EQ(cell.column, c.cell.column) << c.p.toString().toStdString() << " z" << c.zoom;
        EXPECT_EQ(cell.row, c.cell.row) << c.p.toString().toStdString() << " z" << c.zoom;
    }
}

TEST(ClusterByGrid, GroupsByCellInOrderOfFirstItem) {
    const Pin a{QStringLiteral("A"), {24.7136, 46.6753}};
    const Pin b{QStringLiteral("B"), {21.4225, 39.8262}};
    const Pin c{QStringLiteral("C"), {24.7137, 46.6754}};
    // B stands between A and C, so the result shows that C joins the earlier cluster and does not
    // open a new one.
    const auto clusters = clusterByGrid(QList<Pin>{a, b, c}, pointOf, 11);
    ASSERT_EQ(names(clusters), (QList<QStringList>{{"A", "C"}, {"B"}}));
    EXPECT_DOUBLE_EQ(clusters[0].center.lat, (a.point.lat + c.point.lat) / 2);
    EXPECT_DOUBLE_EQ(clusters[0].center.lng, (a.point.lng + c.point.lng) / 2);
    EXPECT_EQ(clusters[1].center, b.point);

    EXPECT_TRUE(clusterByGrid(QList<Pin>{}, pointOf, 11).isEmpty());
    const auto same = clusterByGrid(QList<Pin>{a, a}, pointOf, 5);
    ASSERT_EQ(same.size(), 1);
    EXPECT_EQ(same[0].center, a.point);
}

// Clamping applies to the cell only. N1 and N2 share the top row, yet their mean uses the real
// latitudes: (89 + 85.05112878) / 2 = 87.02556439.
TEST(ClusterByGrid, CentreKeepsUnclampedLatitudesAndZoomSplits) {
    const Pin north1{QStringLiteral("N1"), {89, 0}};
    const Pin north2{QStringLiteral("N2"), {85.05112878, 0}};
    const Pin south{QStringLiteral("S"), {-89, 0}};
    const auto clusters = clusterByGrid(QList<Pin>{north1, south, north2}, pointOf, 3);
    ASSERT_EQ(names(clusters), (QList<QStringList>{{"N1", "N2"}, {"S"}}));
    EXPECT_DOUBLE_EQ(clusters[0].center.lat, (89 + 85.05112878) / 2);
    EXPECT_EQ(clusters[1].center.lat, -89);

    // Two points about 1 km apart share a cell at zoom 8 and part at zoom 14.
    const Pin p{QStringLiteral("P"), {24.70, 46.70}};
    const Pin q{QStringLiteral("Q"), {24.71, 46.70}};
    // The points are about 2 pixels apart at zoom 8 but about 128 at zoom 14, more than one
    // 72-pixel cell, so there they must part.
    EXPECT_EQ(clusterByGrid(QList<Pin>{p, q}, pointOf, 8).size(), 1);
    EXPECT_EQ(clusterByGrid(QList<Pin>{p, q}, pointOf, 14).size(), 2);
}

// Fixes the number of accessor calls at three per item, 3 * 3 = 9, although A and C share a cell.
// A costly accessor is therefore paid for three times.
TEST(ClusterByGrid, AsksForEachPointThreeTimes) {
    int calls = 0;
    const QList<Pin> pins{{QStringLiteral("A"), {1, 1}}, {QStringLiteral("B"), {50, 50}}, {QStringLiteral("C"), {1, 1}}};
    clusterByGrid(pins, [&calls](const Pin& p) { ++calls; return p.point; }, 10.5);
    EXPECT_EQ(calls, 9);
}
