/*
 * Checks how the properties list is filtered, sorted and steered, with rows built in memory and no
 * database. The first group of tests hands hand-made rows and a list state to applyFilterSort and
 * compares the ids that come back, so both the selection and the order are visible. The last test
 * drives the controller, whose setters return the new state while the controller keeps it, so each
 * call there builds on the ones before it.
 */
#include "features/properties/application/properties_list_controller.h"
#include "features/properties/domain/apply_filter_sort.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// The type id is derived from the Arabic type name, so rows with the same typeAr also share a
// propertyTypeId. An omitted city stays null, which the search has to cope with.
PropertyListRow row(const QString& id, const QString& name, const QString& code, std::int64_t occupied, std::int64_t units,
                    const QString& typeAr = QStringLiteral("عمارة سكنية"), const QString& status = QStringLiteral("active"),
                    std::optional<QString> city = std::nullopt) {
    PropertyListRow r;
    r.property.id = id;
    r.property.name = name;
    r.property.code = code;
    r.property.status = status;
    r.property.city = city;
    r.property.propertyTypeId = QStringLiteral("pt-") + typeAr;
    r.typeAr = typeAr;
    r.occupied = occupied;
    r.unitsTotal = units;
    return r;
}

QStringList idsOf(const std::vector<PropertyListRow>& rows) {
    QStringList ids;
    for (const auto& r : rows) ids << r.property.id;
    return ids;
}

}  // namespace

TEST(ApplyFilterSort, SearchesNameCodeAndCityByLowerCasedKeyWithoutFoldingDigits) {
    const std::vector<PropertyListRow> rows = {
        row("a", "Tower", "P-0001", 0, 1, "عمارة سكنية", "active", QStringLiteral("Riyadh")),
        row("b", "برج", "X-0002", 0, 1),
        row("c", "Villa p-00", "Q-1", 0, 1, "عمارة سكنية", "archived"),
    };
    // The query is trimmed and matched as a substring without regard to case. "p-00" finds a
    // through its code P-0001 and c through its name, but not b, whose X-0002 only contains "-00".
    // Arabic digits do not match Latin ones, and a blank query leaves only the status filter at
    // work.
    const struct {
        const char* query;
        PropertyStatusFilter status;
        QStringList ids;
    } cases[] = {
        {" P-00 ", PropertyStatusFilter::Active, {"a"}},
        {"p-00", PropertyStatusFilter::All, {"a", "c"}},
        {"٠٠٠١", PropertyStatusFilter::All, {}},
        {"RIYADH", PropertyStatusFilter::Active, {"a"}},
        {"بر", PropertyStatusFilter::Active, {"b"}},
        {"   ", PropertyStatusFilter::Active, {"a", "b"}},
        {"", PropertyStatusFilter::Archived, {"c"}},
    };
    for (const auto& c : cases) {
        PropertiesListState state;
        state.query = QString::fromUtf8(c.query);
        state.status = c.status;
        QStringList got = idsOf(applyFilterSort(rows, state));
        // Sorted because only membership matters here; the expected ids are listed alphabetically.
        got.sort();
        EXPECT_EQ(got, c.ids) << c.query;
    }
    PropertiesListState byType;
    byType.status = PropertyStatusFilter::All;
    byType.typeId = QStringLiteral("pt-none");
    EXPECT_TRUE(applyFilterSort(rows, byType).empty());
    EXPECT_EQ(rows.size(), 3u);  // the input is left as it was
}

TEST(ApplyFilterSort, SortsByOccupancyThenUnitsAndByArabicTypeNames) {
    const std::vector<PropertyListRow> rows = {
        row("ten", "a", "1", 0, 10, "فيلا"), row("three", "b", "2", 0, 3, "عمارة سكنية"), row("half", "c", "3", 1, 2, "مكتب"),
    };
    PropertiesListState state;
    state.sortColumn = PropertySortColumn::Occupancy;
    // three and ten both have occupancy 0, so the unit count decides, 3 before 10; half comes last
    // with 1 of 2 occupied.
    EXPECT_EQ(idsOf(applyFilterSort(rows, state)), (QStringList{"three", "ten", "half"}));
    // Descending reverses the tie-break too: ten now precedes three.
    state.ascending = false;
    EXPECT_EQ(idsOf(applyFilterSort(rows, state)), (QStringList{"half", "ten", "three"}));

    // Arabic names in code-unit order: ع (U+0639) < ف (U+0641) < م (U+0645).
    state = PropertiesListState{}.copyWith({.sortColumn = PropertySortColumn::Type});
    EXPECT_EQ(idsOf(applyFilterSort(rows, state)), (QStringList{"three", "ten", "half"}));
}

TEST(ApplyFilterSort, ComparesTextsByUtf16CodeUnits) {
    // By code points U+1F600 comes after U+FB01; by code units its high surrogate (D83D) comes first.
    const QString ligature = QString(QChar(0xFB01));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_LT(compareCodeUnits(emoji, ligature), 0);
    EXPECT_LT(compareCodeUnits(QStringLiteral("B"), QStringLiteral("a")), 0);  // case-sensitive, no collation
    EXPECT_LT(compareCodeUnits(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    EXPECT_EQ(compareCodeUnits(QStringLiteral("ab"), QStringLiteral("ab")), 0);
}

TEST(PropertiesListController, ChangesTheStateAsTheToolbarAndHeadersAsk) {
    PropertiesListController c;
    EXPECT_EQ(c.reset(), PropertiesListState{});
    EXPECT_FALSE(c.state().isFiltered());

    // Name is the initial column in ascending order, so toggling it flips the direction, while
    // moving to another column starts ascending again.
    EXPECT_FALSE(c.toggleSort(PropertySortColumn::Name).ascending);
    const auto byCity = c.toggleSort(PropertySortColumn::City);
    EXPECT_EQ(byCity.sortColumn, PropertySortColumn::City);
    EXPECT_TRUE(byCity.ascending);

    // A query of spaces already counts as filtered, although applyFilterSort selects nothing by
    // it.
    EXPECT_TRUE(c.setQuery(QStringLiteral("  ")).isFiltered());
    c.setType(QStringLiteral("pt-villa"));
    c.setStatus(PropertyStatusFilter::Archived);
    c.setView(PropertiesView::Map);
    EXPECT_EQ(c.setType(std::nullopt).typeId, std::nullopt);
    // Clearing drops query, type and status but keeps the sort column and the view, which are not
    // filters.
    const auto cleared = c.clearFilters();
    EXPECT_EQ(cleared, (PropertiesListState{.sortColumn = PropertySortColumn::City, .view = PropertiesView::Map}));
    EXPECT_FALSE(cleared.isFiltered());

    // copyWith keeps the type unless it is named.
    const PropertiesListState typed = PropertiesListState{}.copyWith({.typeId = QStringLiteral("pt-shop")});
    EXPECT_EQ(typed.copyWith({.query = QStringLiteral("x")}).typeId, QStringLiteral("pt-shop"));
    // An explicitly passed empty optional clears the type; leaving the field out, as in the line
    // above, keeps it.
    EXPECT_EQ(typed.copyWith({.typeId = std::optional<QString>()}).typeId, std::nullopt);
}
