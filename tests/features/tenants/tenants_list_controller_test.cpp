/*
 * Exercises the tenants list's pure filter and sort function and the controller that holds its
 * state, without a database. The first two tests run applyFilterSort over one constant set of five
 * rows and compare only the ids that come back, in order. The last one drives a controller through
 * its setters, checks the state each call returns, and counts the change signals. Because the rows
 * are shared, the filter must work on a copy and leave its input alone.
 */
#include "features/tenants/application/tenants_list_controller.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Describes a row by the few fields a test cares about; all but the id and the Arabic name have
// defaults. Designated initializers must follow the declaration order, so moving a field here
// breaks the rows below.
struct RowSpec {
    const char* id;
    QString nameAr;
    std::optional<QString> nameEn = std::nullopt;
    std::optional<QString> nationalId = std::nullopt;
    std::optional<QString> phone = std::nullopt;
    std::optional<QString> units = std::nullopt;
    std::optional<QString> leaseEnd = std::nullopt;
    std::int64_t active = 0;
    bool hadContracts = false;
    bool archived = false;
};

// Builds the row straight from the spec, the way the list query would deliver it, with no database
// behind it.
TenantRowData row(const RowSpec& s) {
    TenantRowData r;
    r.tenant.id = QString::fromLatin1(s.id);
    r.tenant.fullNameAr = s.nameAr;
    r.tenant.fullNameEn = s.nameEn;
    r.tenant.nationalId = s.nationalId;
    // Having a value at all is what marks the tenant as archived here; the number itself is not
    // checked.
    if (s.archived) r.tenant.archivedAt = 1;
    r.phoneDisplay = s.phone;
    r.unitNames = s.units;
    r.leaseEnd = s.leaseEnd;
    r.activeCount = s.active;
    // A current lease implies a contract, so a spec needs to give only one of them. With no active
    // lease, this flag separates Ended (true) from None (false).
    r.hadContracts = s.hadContracts || s.active > 0;
    return r;
}

std::vector<QString> ids(const std::vector<TenantRowData>& rows) {
    std::vector<QString> out;
    for (const TenantRowData& r : rows) out.push_back(r.tenant.id);
    return out;
}

// Gives the expected ids the same type as the overload above, so the two compare directly.
std::vector<QString> ids(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* id : list) out.push_back(QString::fromLatin1(id));
    return out;
}

// The rows are not in name order, so a missing sort would show. The properties numbered 1 and 10
// test matching by the beginning of a name, and phones and national ids are stored in both ASCII
// and Arabic-Indic digits.
const std::vector<TenantRowData> kRows = {
    row({.id = "active", .nameAr = QStringLiteral("بدر"), .nameEn = QStringLiteral("badr salem"),
         .nationalId = QStringLiteral("1012345678"), .phone = QStringLiteral("0551234567"),
         .units = QStringLiteral("برج 1 — شقة 1"), .leaseEnd = QStringLiteral("2026-09-30"), .active = 1}),
    row({.id = "ended", .nameAr = QStringLiteral("أحمد"), .phone = QStringLiteral("٠٥٠٩٩٩٨٨٨٧"), .hadContracts = true}),
    row({.id = "none", .nameAr = QStringLiteral("ثامر"), .nationalId = QStringLiteral("٢٠٠٠٠٠٠٠٠١")}),
    row({.id = "archived", .nameAr = QStringLiteral("تركي"), .units = QStringLiteral("برج 10 — شقة 2"),
         .leaseEnd = QStringLiteral("2026-05-31"), .active = 1, .archived = true}),
    row({.id = "later", .nameAr = QStringLiteral("جمال"), .units = QStringLiteral("برج 10 — شقة 3"),
         .leaseEnd = QStringLiteral("2027-01-31"), .active = 1}),
};

}  // namespace

// Each case changes one part of the default state and leaves the sort alone, so all expected lists
// are in ascending name order.
TEST(TenantsListFilter, StatusQueryAndPropertyFilters) {
    struct Case {
        const char* name;
        TenantsListState state;
        std::vector<QString> expected;  // sorted by name ascending
    };
    // Together the digit cases fix the rule: the query and the stored phone are both brought to
    // ASCII digits, the stored national id is not. An id kept in Arabic-Indic digits therefore
    // never matches, while an ASCII one is found by either kind of query.
    const Case cases[] = {
        {"default hides archived", {}, ids({"ended", "active", "none", "later"})},
        {"archived only, current lease or not", {.status = TenantStatusFilter::Archived}, ids({"archived"})},
        {"active", {.status = TenantStatusFilter::Active}, ids({"active", "later"})},
        {"ended", {.status = TenantStatusFilter::Ended}, ids({"ended"})},
        {"none", {.status = TenantStatusFilter::None}, ids({"none"})},
        {"Arabic-Indic digits find an ASCII phone", {.query = QStringLiteral(" ٠٥٥١٢٣ ")}, ids({"active"})},
        {"ASCII digits find an Arabic-Indic phone", {.query = QStringLiteral("0509998")}, ids({"ended"})},
        {"Arabic-Indic digits find an ASCII national id", {.query = QStringLiteral("١٠١٢٣")}, ids({"active"})},
        {"a national id in Arabic-Indic digits is found by no digits", {.query = QStringLiteral("2000000001")}, ids({})},
        {"upper-case Latin finds a lower-case English name", {.query = QStringLiteral("BADR")}, ids({"active"})},
        {"a property name also keeps longer names it begins", {.property = QStringLiteral("برج 1")}, ids({"active", "later"})},
        {"spaces only keep every unarchived row", {.query = QStringLiteral("   ")}, ids({"ended", "active", "none", "later"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(applyFilterSort(kRows, c.state)), c.expected);
    }
    EXPECT_EQ(kRows.front().tenant.id, QStringLiteral("active"));  // the input is left as it was
}

// Rows equal under a column keep no defined order, so ties are compared as sets.
TEST(TenantsListFilter, SortColumnsAndDirections) {
    // The default status hides the archived row, so every sort below returns four rows, which the
    // fixed index ranges rely on.
    const auto sorted = [](TenantSortColumn column, bool ascending) {
        return ids(applyFilterSort(kRows, {.sortColumn = column, .ascending = ascending}));
    };
    // Takes the half-open range from up to, but not including, to.
    const auto set = [](const std::vector<QString>& v, std::size_t from, std::size_t to) {
        return QSet<QString>(v.begin() + from, v.begin() + to);
    };
    const QSet<QString> noLease{QStringLiteral("ended"), QStringLiteral("none")};

    const auto up = sorted(TenantSortColumn::LeaseEnd, true);
    // 2026-09-30 comes before 2027-01-31. The archived row's 2026-05-31 would lead if it were not
    // hidden.
    EXPECT_EQ(std::vector<QString>(up.begin(), up.begin() + 2), ids({"active", "later"}));
    EXPECT_EQ(set(up, 2, 4), noLease);  // no current lease sorts last
    const auto down = sorted(TenantSortColumn::LeaseEnd, false);
    EXPECT_EQ(set(down, 0, 2), noLease);  // and first when reversed
    EXPECT_EQ(std::vector<QString>(down.begin() + 2, down.end()), ids({"later", "active"}));

    // The first letters are U+062C, U+062B, U+0628 and U+0623, which is descending order.
    EXPECT_EQ(sorted(TenantSortColumn::Name, false), ids({"later", "none", "active", "ended"}));  // by code units
    // Statuses order as Active, Ended, None; the two active rows tie, so only their set is
    // checked.
    const auto status = sorted(TenantSortColumn::Status, true);
    EXPECT_EQ(set(status, 0, 2), (QSet<QString>{QStringLiteral("active"), QStringLiteral("later")}));
    EXPECT_EQ(std::vector<QString>(status.begin() + 2, status.end()), ids({"ended", "none"}));
}

// One controller is carried through all the steps, so each expectation builds on the calls before
// it and the steps cannot be reordered freely.
TEST(TenantsListController, ToggleSortAndClearFilters) {
    TenantsListController controller;
    // Must be attached before the first setter, or the count at the end comes out too low.
    QSignalSpy changed(&controller, &TenantsListController::stateChanged);

    EXPECT_FALSE(controller.state().isFiltered());
    // The state keeps the query as typed, without trimming. It counts as a filter even though
    // spaces alone keep every unarchived row.
    EXPECT_TRUE(controller.setQuery(QStringLiteral(" ")).isFiltered());  // spaces count
    controller.setProperty(QStringLiteral("برج 1"));
    controller.setStatus(TenantStatusFilter::Ended);

    // The first toggle on a new column selects it ascending and leaves query, property and status
    // as they were.
    EXPECT_EQ(controller.toggleSort(TenantSortColumn::Rent), (TenantsListState{.query = QStringLiteral(" "),
                                                                                .property = QStringLiteral("برج 1"),
                                                                                .status = TenantStatusFilter::Ended,
                                                                                .sortColumn = TenantSortColumn::Rent,
                                                                                .ascending = true}));
    EXPECT_FALSE(controller.toggleSort(TenantSortColumn::Rent).ascending);
    EXPECT_TRUE(controller.toggleSort(TenantSortColumn::Outstanding).ascending);  // another column starts ascending
    // A second toggle on this column makes it descending, which differs from the default and so
    // shows below that the sort survives clearing.
    controller.toggleSort(TenantSortColumn::Outstanding);

    const TenantsListState cleared = controller.clearFilters();
    // Query, property and status return to their defaults while column and direction stay. A
    // changed sort alone does not count as filtered.
    EXPECT_EQ(cleared, (TenantsListState{.sortColumn = TenantSortColumn::Outstanding, .ascending = false}));
    EXPECT_FALSE(cleared.isFiltered());
    EXPECT_EQ(controller.setProperty(std::nullopt).property, std::nullopt);
    // One signal for each of the nine setter, toggle and clear calls. The last one sets a property
    // that is already empty, so the signal is sent even when nothing changes.
    EXPECT_EQ(changed.count(), 9);
}
