/*
 * Checks how a query, a sort column and a direction turn owner rows into the listed order, and how
 * the controller changes that state. The first test passes one fixed set of rows through
 * applyFilterSort and compares the ids that come back. The second drives a controller and counts
 * its stateChanged signals.
 */
#include "features/owners/application/owners_list_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;

namespace {

OwnerRowData row(const char* id, const QString& name, bool isDefault = false, std::optional<QString> phone = std::nullopt,
                 std::optional<QString> nationalId = std::nullopt, std::int64_t collected = 0) {
    OwnerRowData r;
    r.owner.id = QString::fromLatin1(id);
    r.owner.name = name;
    r.owner.isDefault = isDefault;
    r.owner.phone = phone;
    r.owner.nationalId = nationalId;
    r.collectedMinor = collected;
    return r;
}

// Listed in the order of a default state: the default owner, then names by code unit, so "S"
// (0x53) comes before "a" (0x61) and both before the Arabic letters. The collected figures 500,
// 900, 100 and 0 give a different order, which tells the two sorts apart.
const std::vector<OwnerRowData> kRows = {
    row("office", QStringLiteral("منشأتي"), true, std::nullopt, std::nullopt, 500),
    row("sample", QStringLiteral("Sample Owner"), false, QStringLiteral("0501234567"), std::nullopt, 900),
    row("lower", QStringLiteral("alpha"), false, QStringLiteral("+966561234567"), QStringLiteral("١٠٢٣"), 100),
    row("arabic", QStringLiteral("بكر"), false, QStringLiteral("٠٥٥٩٩٩"), QStringLiteral("2012345678"), 0),
};

std::vector<QString> ids(const std::vector<OwnerRowData>& rows) {
    std::vector<QString> out;
    for (const OwnerRowData& r : rows) out.push_back(r.owner.id);
    return out;
}

std::vector<QString> ids(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* id : list) out.push_back(QString::fromLatin1(id));
    return out;
}

}  // namespace

TEST(OwnersListFilter, QueryAndSort) {
    struct Case {
        const char* name;
        OwnersListState state;
        std::vector<QString> expected;
    };
    // Members left out of a state keep their defaults. The query's digits are folded but a stored
    // national id is not, so "1023" misses "١٠٢٣" while "٢٠١٢" finds "2012345678".
    const Case cases[] = {
        {"name ascending: default first, then code units", {}, ids({"office", "sample", "lower", "arabic"})},
        {"name descending keeps the default first", {.ascending = false}, ids({"office", "arabic", "lower", "sample"})},
        {"collected places the default by its figure", {.sortColumn = OwnerSortColumn::Collected},
         ids({"arabic", "lower", "office", "sample"})},
        {"collected descending", {.sortColumn = OwnerSortColumn::Collected, .ascending = false},
         ids({"sample", "office", "lower", "arabic"})},
        {"spaces keep every row", {.query = QStringLiteral("   ")}, ids({"office", "sample", "lower", "arabic"})},
        {"case is ignored on the name", {.query = QStringLiteral("SAMPLE")}, ids({"sample"})},
        {"Arabic-Indic digits find an ASCII phone", {.query = QStringLiteral("٠٥٠")}, ids({"sample"})},
        {"ASCII digits find an Arabic-Indic phone", {.query = QStringLiteral("0559")}, ids({"arabic"})},
        {"a local form finds a phone stored as +966", {.query = QStringLiteral("056 12")}, ids({"lower"})},
        {"a national id is matched as stored", {.query = QStringLiteral("1023")}, ids({})},
        {"an ASCII national id", {.query = QStringLiteral("٢٠١٢")}, ids({"arabic"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(applyFilterSort(kRows, c.state)), c.expected);
    }
}

TEST(OwnersListController, ToggleSortAndClearFilters) {
    OwnersListController controller;
    QSignalSpy changed(&controller, &OwnersListController::stateChanged);
    EXPECT_EQ(controller.state(), OwnersListState{});

    controller.setQuery(QStringLiteral("سعد"));
    EXPECT_FALSE(controller.toggleSort(OwnerSortColumn::Name).ascending);
    EXPECT_TRUE(controller.toggleSort(OwnerSortColumn::Name).ascending);  // twice: back to ascending
    // Another column starts ascending; the toggle after it turns the sort descending, so
    // clearFilters has a sort of its own to keep.
    EXPECT_TRUE(controller.toggleSort(OwnerSortColumn::Overdue).ascending);
    controller.toggleSort(OwnerSortColumn::Overdue);

    EXPECT_EQ(controller.clearFilters(),
              (OwnersListState{.query = QString(), .sortColumn = OwnerSortColumn::Overdue, .ascending = false}));
    // One signal for each change: setQuery, four toggles and clearFilters make six.
    EXPECT_EQ(changed.count(), 6);
}
