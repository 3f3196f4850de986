/*
 * Runs the property tree's repository calls against a test database and checks three things: the
 * returned value or failure, the stored rows and the last journal line. Most tests build a preset
 * building or a plain property, change it through the repository and read the result back with SQL
 * or a live query. The journal count is taken around refused calls to show that they leave no
 * entry. The tests share the interface language as global state, so a test that switches it also
 * sets it back.
 */
#include "properties_test_fixture.h"

#include "l10n/bi_text.h"

using namespace dv;
using namespace dv::test;

namespace {

// The helpers read tables directly, so an expectation does not depend on the repository method
// under test.
class UnitTreeTest : public PropertiesTest {
protected:
    // A preset building of `floors` x `units`; gives its id.
    QString building(int floors, int units) {
        // The preset needs an owner, and the one marked as default is taken so that a test need
        // not make its own.
        const QString owner = text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
        return ok(repo.createWithPreset(QStringLiteral("عمارة"), QStringLiteral("pt-building"), owner, floors, units, {}));
    }
    // Looks through the nodes of every property, archived ones too, so the name must be unique in
    // the test's database.
    QString nodeId(const QString& name) { return text(QStringLiteral("SELECT id FROM property_nodes WHERE name = ?1"), {name}); }
    // Counts floors as well as apartments: a building of 2 x 3 gives 2 + 6 = 8.
    std::int64_t liveNodes() { return scalar(QStringLiteral("SELECT COUNT(*) FROM property_nodes WHERE deleted_at IS NULL")); }
};

}  // namespace

// Apartments are numbered through the building, so floor 1 holds 1 to 3 and floor 2 holds 4 to 6.
TEST_F(UnitTreeTest, ArchivingAFloorTakesItsApartmentsUnlessOneIsUnderAnActiveContract) {
    building(2, 3);
    const QString floor1 = nodeId(QStringLiteral("دور 1"));
    const QString floor2 = nodeId(QStringLiteral("دور 2"));
    // Floor 2's apartment 4 has an active contract starting next month; apartment 1 an expired one.
    const auto binding = addContract(*db, {.unitIds = {nodeId(QStringLiteral("شقة 4"))}, .startDate = QStringLiteral("2026-04-01"),
                                           .endDate = QStringLiteral("2027-03-31")});
    addContract(*db, {.unitIds = {nodeId(QStringLiteral("شقة 1"))}, .status = QStringLiteral("expired")});
    // Taken after the contracts are written, so the comparisons below see just what archiving
    // adds.
    const std::int64_t before = journalCount();

    // One apartment under contract refuses the whole floor. The failure carries the contract's
    // number, and the floor and its other apartments stay live.
    EXPECT_EQ(failed(repo.archiveNode(floor2)),
              AppFailure(ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), binding.contractNo}));
    EXPECT_EQ(liveNodes(), 8);
    EXPECT_EQ(journalCount(), before);

    // The expired contract on apartment 1 does not hold the floor back. The floor and its three
    // apartments go as one journal entry, 1 + 3 = 4, which leaves 8 - 4 = 4 live nodes.
    ASSERT_TRUE(awaitResult(repo.archiveNode(floor1)).isOk());
    EXPECT_EQ(lastJournal(), QStringLiteral("D|property_nodes|{\"archived_subtree\":4}|-"));
    EXPECT_EQ(liveNodes(), 4);
    EXPECT_EQ(journalCount(), before + 1);

    // Apartment 5 has no contract, so it can go alone although its neighbour 4 cannot.
    ASSERT_TRUE(awaitResult(repo.archiveNode(nodeId(QStringLiteral("شقة 5")))).isOk());
    EXPECT_EQ(lastJournal(), QStringLiteral("D|property_nodes|{\"archived_subtree\":1}|-"));
}

TEST_F(UnitTreeTest, UpdateNodeChecksTheManualStatusAndStoresBlanksAsNull) {
    const auto p = addPropertyWithUnits(*db, {.units = 1});
    const QString unit = p.unitIds.front();
    // The status differs from the accepted one by its capital letter alone, and the blank code and
    // notes are there to be stored as null.
    PropertiesRepository::NodeEdit e{.nodeId = unit, .name = QStringLiteral(" شقة أ "), .code = QStringLiteral("  "),
                                     .areaSqm = 120.5, .defaultRentMinor = 300000,
                                     .manualStatus = QStringLiteral("Maintenance"), .notes = QStringLiteral(" ")};
    EXPECT_EQ(failed(repo.updateNode(e)),
              AppFailure(ValidationFailure::of(QStringLiteral("manualStatus"), QStringLiteral("invalidValue"))));
    e.name = QStringLiteral(" ");
    EXPECT_EQ(failed(repo.updateNode(e)), kNameRequired);  // the name is checked first
    EXPECT_EQ(journalCount(), 0);

    e.name = QStringLiteral(" شقة أ ");
    e.manualStatus = QStringLiteral("maintenance");
    ok(repo.updateNode(e));
    // Area and rent are written as well, but the journal line names just the name and the status.
    EXPECT_EQ(lastJournal(), QStringLiteral("U|property_nodes|{\"name\":\"شقة أ\",\"manual_status\":\"maintenance\"}|-"));
    // In SQL, joining text with a null gives null, so the columns expected to be empty are wrapped
    // in COALESCE. A null area or rent would blank the whole line and fail the comparison.
    const QString row = QStringLiteral("SELECT name || '|' || COALESCE(code, 'null') || '|' || area_sqm || '|' || default_rent_minor "
                                       "|| '|' || COALESCE(manual_status, 'null') || '|' || COALESCE(notes, 'null') FROM property_nodes");
    EXPECT_EQ(text(row), QStringLiteral("شقة أ|null|120.5|300000|maintenance|null"));

    e.manualStatus.reset();  // clears it and journals only the name
    ok(repo.updateNode(e));
    EXPECT_EQ(lastJournal(), QStringLiteral("U|property_nodes|{\"name\":\"شقة أ\"}|-"));
    EXPECT_EQ(text(row), QStringLiteral("شقة أ|null|120.5|300000|null|null"));

    ok(repo.renameNode(unit, QStringLiteral(" ب ")));
    EXPECT_EQ(lastJournal(), QStringLiteral("U|property_nodes|{\"name\":\"ب\"}|-"));
    EXPECT_EQ(failed(repo.renameNode(unit, QStringLiteral("  "))), kNameRequired);
    ok(repo.setRentable(unit, false));
    EXPECT_EQ(lastJournal(), QStringLiteral("U|property_nodes|{\"is_rentable\":false}|-"));
    // Two updates, one rename and one change of rentability; the refused blank rename adds
    // nothing.
    EXPECT_EQ(journalCount(), 4);
}

TEST_F(UnitTreeTest, NodesComeInSortOrderAndRentableUnitsFollowRentabilityNotStatus) {
    const QString id = building(1, 2);
    const QString added = ok(repo.addNode(id, nodeId(QStringLiteral("دور 1")), QStringLiteral("nt-room"), QStringLiteral(" غرفة "), true));
    EXPECT_EQ(lastJournal(), QStringLiteral("I|property_nodes|-|-"));
    // No parent is given here, yet the failure is about the blank name.
    EXPECT_EQ(failed(repo.addNode(id, std::nullopt, QStringLiteral("nt-room"), QStringLiteral(" "), true)), kNameRequired);

    auto nodes = repo.watchNodes(id);
    QStringList names;
    for (const auto& n : dataOf(*nodes)) names << n.name;
    // The added node has sort order 0 and so comes before the preset's floor and apartments (1 and up).
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.front(), QStringLiteral("غرفة"));
    EXPECT_EQ(names.back(), QStringLiteral("شقة 2"));

    // This property is archived, but its unit is still expected among the rentable ones.
    const auto other = addPropertyWithUnits(*db, {.name = QStringLiteral("أ مبنى"), .status = QStringLiteral("archived"), .units = 1});
    auto units = repo.watchRentableUnitsWithProperty();
    const auto first = dataOf(*units);
    // Two apartments, the added room and the other property's unit; the floor itself is not
    // rentable.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first.front().second, QStringLiteral("أ مبنى"));  // ordered by the property's name
    EXPECT_EQ(first.front().first.id, other.unitIds.front());

    // The spy is set before the change, so the run it causes cannot be missed.
    QSignalSpy runs(units.get(), &LiveQueryBase::changed);
    ok(repo.setRentable(added, false));
    const auto after = nextDataOf(*units, runs, 0);
    EXPECT_EQ(after.size(), 3u);
    for (const auto& [node, name] : after) EXPECT_NE(node.id, added);
}

TEST_F(UnitTreeTest, EnsureTypesMatchNamesExactlyAndDeleteOnlyUnusedUserTypes) {
    // Outer blanks are trimmed before matching, and either the Arabic or the English name finds
    // the type. A match writes no journal entry.
    EXPECT_EQ(ok(repo.ensurePropertyType(QStringLiteral(" Villa "))), QStringLiteral("pt-villa"));
    EXPECT_EQ(ok(repo.ensurePropertyType(QStringLiteral("فيلا"))), QStringLiteral("pt-villa"));
    EXPECT_EQ(journalCount(), 0);
    const QString lower = ok(repo.ensurePropertyType(QStringLiteral("villa")));
    // A generated id is longer than the 8 characters of "pt-villa", which shows that the
    // differently cased name made a new type.
    EXPECT_TRUE(lower.size() > 10);
    EXPECT_EQ(text(QStringLiteral("SELECT name_ar || '|' || COALESCE(name_en, 'null') || '|' || is_system FROM property_types WHERE id = ?1"), {lower}),
              QStringLiteral("villa|null|0"));
    EXPECT_EQ(lastJournal(), QStringLiteral("I|property_types|-|-"));

    // An archived type is no longer matched nor offered, but the settings list keeps it.
    ok(repo.archivePropertyType(QStringLiteral("pt-villa")));
    // Sets the two added types a second apart, as the pickers are expected to list them oldest
    // first.
    clock->advanceMs(1000);
    const QString second = ok(repo.ensurePropertyType(QStringLiteral("Villa")));
    EXPECT_NE(second, QStringLiteral("pt-villa"));
    auto pickers = repo.watchPropertyTypes();
    auto settings = repo.watchPropertyTypesAll();
    QStringList picked, listed;
    for (const auto& t : dataOf(*pickers)) picked << t.id;
    for (const auto& t : dataOf(*settings)) listed << t.id;
    EXPECT_FALSE(picked.contains(QStringLiteral("pt-villa")));
    EXPECT_EQ(picked.mid(picked.size() - 2), (QStringList{lower, second}));
    // The two types added here and nine that were there before, the archived one included.
    EXPECT_EQ(listed.size(), 11);
    EXPECT_LT(listed.indexOf(QStringLiteral("pt-villa")), listed.indexOf(lower));  // system types first

    // A refused deletion is a successful call that returns false, not a failure.
    EXPECT_FALSE(ok(repo.deleteNodeType(QStringLiteral("nt-floor"))));
    const QString cellar = ok(repo.ensureNodeType(QStringLiteral("قبو")));
    const auto p = addPropertyWithUnits(*db, {.units = 0});
    const QString node = ok(repo.addNode(p.propertyId, std::nullopt, cellar, QStringLiteral("القبو"), false));
    auto usage = repo.watchNodeTypeUsage();
    EXPECT_EQ(dataOf(*usage).value(cellar), 1);
    const std::int64_t before = journalCount();
    EXPECT_FALSE(ok(repo.deleteNodeType(cellar)));
    EXPECT_FALSE(ok(repo.deleteNodeType(QStringLiteral("nt-none"))));
    EXPECT_EQ(journalCount(), before);
    // An archived node no longer keeps its type in use, so the same deletion now succeeds.
    ok(repo.archiveNode(node));
    EXPECT_TRUE(ok(repo.deleteNodeType(cellar)));
    EXPECT_EQ(lastJournal(), QStringLiteral("D|node_types|-|-"));

    // A system type may be renamed; the Arabic name changes and the English one stays.
    ok(repo.renameNodeType(QStringLiteral("nt-room"), QStringLiteral(" حجرة ")));
    EXPECT_EQ(text(QStringLiteral("SELECT name_ar || '|' || name_en FROM node_types WHERE id = 'nt-room'")),
              QStringLiteral("حجرة|Room"));
}

// Pickers list a building's units as its tree does: floor by floor, then each
// floor's apartments in order, whatever order the rows happen to be read in. A
// preset made while the interface is English is named in English.
TEST_F(UnitTreeTest, RentableUnitsComeInTreeOrderAndPresetsAreNamedInTheInterfaceLanguage) {
    CurrentLanguage::set(QStringLiteral("en"));
    const QString id = building(3, 4);
    // Set back before the second preset, whose Arabic names are counted at the end.
    CurrentLanguage::set(QStringLiteral("ar"));
    // A second building read first by name must not split the first one's units.
    const QString owner = text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
    ok(repo.createWithPreset(QStringLiteral("أ برج"), QStringLiteral("pt-building"), owner, 1, 2, {}));
    // Names that sort as text in another order: "Apt 10" before "Apt 2".
    auto units = repo.watchRentableUnitsWithProperty();
    QStringList names;
    for (const auto& [node, property] : dataOf(*units))
        if (node.propertyId == id) names << node.name;
    QStringList expected;
    // Three floors of four give Apt 1 to Apt 12, numbered on across the floors.
    for (int n = 1; n <= 12; ++n) expected << QStringLiteral("Apt %1").arg(n);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM property_nodes WHERE property_id = ?1 "
                                  "AND parent_id IS NULL ORDER BY sort_order)"), {id}),
              QStringLiteral("Floor 1,Floor 2,Floor 3"));
    // Both come from the second building, 1 x 2; the one made in English adds none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM property_nodes WHERE name LIKE 'شقة%'")), 2);
}
