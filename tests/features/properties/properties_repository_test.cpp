/*
 * Runs the properties repository against a real database and checks three things after a write:
 * the returned result, the stored rows and the change journal. Many tests take the journal count
 * before a call and compare it afterwards, since a refused write must add no entry. Property codes
 * come from a number sequence, so the code of the next created property also shows whether an
 * earlier failure used up a number. Rows needed as a starting point come from the shared fixture
 * or from direct SQL, and the repository call under test follows them.
 */
#include "properties_test_fixture.h"

using namespace dv;
using namespace dv::test;

namespace {

const QString kBuilding = QStringLiteral("pt-building");
const QString kOwner = QStringLiteral("owner-default");

// Adds shortcuts for the arguments that the tests seldom vary. Both builders look up the default
// owner at call time, so they suit tests in which a single owner carries that flag.
class PropertiesRepositoryTest : public PropertiesTest {
protected:
    QString defaultOwner() { return text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1")); }
    Result<QString> preset(int floors, int units, const QString& name = QStringLiteral("برج الياسمين"),
                           const QString& type = kBuilding) {
        // Waits for the operation and returns the whole Result, so a test can look at either the
        // failure or the new id. The rent is fixed at 250000.
        return awaitResult(repo.createWithPreset(name, type, defaultOwner(), floors, units, 250000));
    }
    PropertiesRepository::PropertyEdit edit(const QString& id, const QString& code) {
        // City, district and coordinates are left unset; a test that cares about them fills them
        // in on the returned value.
        return {.id = id, .name = QStringLiteral("اسم"), .code = code, .propertyTypeId = kBuilding, .ownerId = defaultOwner()};
    }
};

}  // namespace

TEST_F(PropertiesRepositoryTest, CreateWithPresetNamesFloorsAndApartmentsAndJournalsOnce) {
    const QString id = ok(repo.createWithPreset(QStringLiteral(" برج الياسمين "), kBuilding, defaultOwner(), 4, 3, 250000));
    EXPECT_EQ(propertyCode(id), QStringLiteral("P-0001"));
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM properties")), QStringLiteral("برج الياسمين"));

    auto nodes = repo.watchNodes(id);
    const auto all = dataOf(*nodes);
    // 4 floors plus 4 × 3 apartments make 16 nodes; the property itself is not among them.
    ASSERT_EQ(all.size(), 16u);
    QStringList floors, apartments, floor2;
    QString floor2Id;
    // Floors go first in a pass of their own, because the id of the second floor must be known
    // before apartments can be matched to their parent.
    for (const auto& n : all) {
        if (n.nodeTypeId == QStringLiteral("nt-floor")) {
            floors << n.name;
            EXPECT_FALSE(n.isRentable);
            if (n.name == QStringLiteral("دور 2")) floor2Id = n.id;
        }
    }
    for (const auto& n : all) {
        if (n.nodeTypeId != QStringLiteral("nt-apartment")) continue;
        apartments << n.name;
        EXPECT_TRUE(n.isRentable);
        EXPECT_EQ(n.defaultRentMinor, 250000);
        if (n.parentId == floor2Id) floor2 << n.name + QLatin1Char('=') + n.code.value_or(QString());
    }
    EXPECT_EQ(floors, (QStringList{"دور 1", "دور 2", "دور 3", "دور 4"}));
    EXPECT_EQ(apartments.size(), 12);
    // Apartment names are numbered through the whole building rather than per floor, so 1 to 12
    // must each occur.
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(apartments.contains(QStringLiteral("شقة %1").arg(n))) << n;
    floor2.sort();
    // Codes restart on each floor while names run on: with 3 units per floor, the second floor
    // begins at apartment (2 - 1) × 3 + 1 = 4, coded F2-A1.
    EXPECT_EQ(floor2, (QStringList{"شقة 4=F2-A1", "شقة 5=F2-A2", "شقة 6=F2-A3"}));

    // The whole preset is journaled as a single entry on the property, with the sizes as its
    // payload, and not once per node.
    EXPECT_EQ(journalCount(), 1);
    EXPECT_EQ(lastJournal(), QStringLiteral("I|properties|{\"floors\":4,\"unitsPerFloor\":3}|property_preset_created"));
}

TEST_F(PropertiesRepositoryTest, CreateWithPresetRefusesOutOfRangeSizesAndAFailureConsumesNoCode) {
    const AppFailure invalidRange = ValidationFailure::of(QStringLiteral("preset"), QStringLiteral("invalidRange"));
    const struct {
        // Both sizes must lie between 1 and 200. The pairs break one bound at a time, and the last
        // breaks both.
        int floors, units;
    } outOfRange[] = {{0, 3}, {201, 3}, {3, 0}, {3, 201}, {-1, -1}};
    for (const auto& c : outOfRange) {
        const auto r = preset(c.floors, c.units);
        ASSERT_TRUE(r.isErr()) << c.floors << "x" << c.units;
        EXPECT_EQ(r.failure(), invalidRange);
    }
    // With valid sizes, a name of only spaces is refused as missing.
    EXPECT_EQ(preset(4, 3, QStringLiteral("  ")).failure(), kNameRequired);
    // A type that names no row fails inside the transaction: everything rolls back.
    EXPECT_TRUE(preset(2, 2, QStringLiteral("بناية"), QStringLiteral("pt-none")).failure().is<UnexpectedFailure>());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM properties")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM property_nodes")), 0);
    EXPECT_EQ(journalCount(), 0);

    // The upper bound is inclusive: 200 × 200 gives 40000 rentable units, the last being
    // F200-A200. The code is still P-0001, so the rolled-back attempt gave its number back.
    const auto big = preset(200, 200);
    ASSERT_TRUE(big.isOk());
    EXPECT_EQ(propertyCode(big.value()), QStringLiteral("P-0001"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM property_nodes WHERE is_rentable = 1")), 40000);
    EXPECT_EQ(text(QStringLiteral("SELECT code FROM property_nodes WHERE name = 'شقة 40000'")), QStringLiteral("F200-A200"));
    EXPECT_EQ(journalCount(), 1);
}

TEST_F(PropertiesRepositoryTest, CreateWithUnitChecksBothNamesAndJournalsPropertyThenNode) {
    // The property name and the unit name are each required; a blank in either gives the same
    // failure and leaves the journal empty.
    EXPECT_EQ(failed(repo.createWithUnit(QStringLiteral("فيلا الورد"), kBuilding, std::nullopt, QStringLiteral(" "), 100)),
              kNameRequired);
    EXPECT_EQ(failed(repo.createWithUnit(QString(), kBuilding, std::nullopt, QStringLiteral("وحدة"), 100)), kNameRequired);
    EXPECT_EQ(journalCount(), 0);

    // Without an owner the default one is used, and without a rent the column stays null instead
    // of becoming 0. The unit name is trimmed, but its Arabic digit is stored as typed.
    const QString id = ok(repo.createWithUnit(QStringLiteral("فيلا الورد"), QStringLiteral("pt-villa"), std::nullopt,
                                              QStringLiteral(" الوحدة ١ "), std::nullopt));
    EXPECT_EQ(propertyCode(id), QStringLiteral("P-0001"));  // the failures consumed no number
    EXPECT_EQ(text(QStringLiteral("SELECT owner_id || '|' || status FROM properties")), defaultOwner() + "|active");
    EXPECT_EQ(text(QStringLiteral("SELECT node_type_id || '|' || name || '|' || is_rentable || '|' || "
                                  "COALESCE(default_rent_minor, 'null') || '|' || sort_order FROM property_nodes")),
              QStringLiteral("nt-unit|الوحدة ١|1|null|0"));
    // The inner ORDER BY feeds group_concat in journal order, which makes the expected string show
    // that the property is logged before its unit. Unlike a preset, this operation writes two
    // entries.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(op || ':' || entity_table, ',') FROM "
                                  "(SELECT * FROM change_log ORDER BY seq)")),
              QStringLiteral("I:properties,I:property_nodes"));
    // The second property takes the next number, whichever operation makes it.
    EXPECT_EQ(propertyCode(preset(1, 1).value()), QStringLiteral("P-0002"));
}

TEST_F(PropertiesRepositoryTest, CodesStayTakenByArchivedPropertiesAndCreationSkipsTakenCodes) {
    const auto first = property();   // P-0001
    const auto second = property();  // P-0002
    // Archiving keeps the code reserved, which the refused edit below relies on.
    ASSERT_TRUE(awaitResult(repo.archiveProperty(second.propertyId)).isOk());
    const std::int64_t before = journalCount();

    // The code is trimmed before the comparison, so padding does not get around the conflict, and
    // the failure carries the trimmed value.
    EXPECT_EQ(failed(repo.editProperty(edit(first.propertyId, QStringLiteral(" P-0002 ")))),
              AppFailure(ConflictFailure{QStringLiteral("propertyCodeTaken"), QStringLiteral("P-0002")}));
    EXPECT_EQ(journalCount(), before);
    // The uniqueness check must leave out the property being edited, or saving it with an
    // unchanged code would fail.
    ok(repo.editProperty(edit(first.propertyId, QStringLiteral("P-0001"))));  // its own code

    ASSERT_TRUE(awaitResult(repo.deleteProperty(second.propertyId)).isOk());
    ok(repo.editProperty(edit(first.propertyId, QStringLiteral("P-0002"))));  // a deleted one's code is free
    EXPECT_EQ(lastJournal(), QStringLiteral("U|properties|{\"name\":\"اسم\",\"code\":\"P-0002\"}|-"));

    // The sequence stands at 3; recode so the next number is held, and creation moves past it.
    ok(repo.editProperty(edit(first.propertyId, QStringLiteral("P-0003"))));
    // The sequence offers 3, but P-0003 is held, so creation takes 4 and leaves next_value at 5.
    const QString made = ok(repo.createWithUnit(QStringLiteral("مبنى"), kBuilding, std::nullopt, QStringLiteral("وحدة"), {}));
    EXPECT_EQ(propertyCode(made), QStringLiteral("P-0004"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT next_value FROM number_sequences WHERE seq_key = 'property'")), 5);
}

TEST_F(PropertiesRepositoryTest, ARecodedFirstPropertyMakesTheNextCreationSkipItsCode) {
    const QString id = ok(repo.createWithUnit(QStringLiteral("أ"), kBuilding, std::nullopt, QStringLiteral("وحدة"), {}));
    // One creation has moved the sequence on to 2, and this edit occupies exactly that number.
    ok(repo.editProperty(edit(id, QStringLiteral("P-0002"))));
    EXPECT_EQ(propertyCode(ok(repo.createWithPreset(QStringLiteral("ب"), kBuilding, defaultOwner(), 1, 1, {}))),
              QStringLiteral("P-0003"));
    EXPECT_EQ(journalCount(), 4);  // property and unit, the edit, the preset
}

TEST_F(PropertiesRepositoryTest, WithoutAnOwnerCreationNeedsExactlyOneDefaultOwner) {
    // Adds a second owner flagged as default next to the existing one, so the default is
    // ambiguous.
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("INSERT INTO owners (id, created_at, updated_at, name, is_default) "
                                             "VALUES ('second', 0, 0, 'ثان', 1)"));
                    return Unit{};
                })).isOk());
    // Creation without an owner fails here instead of picking one of the two.
    EXPECT_TRUE(failed(repo.createWithUnit(QStringLiteral("أ"), kBuilding, std::nullopt, QStringLiteral("و"), {}))
                    .is<UnexpectedFailure>());
    // Naming the owner avoids the lookup. The code P-0001 shows that the failed attempt consumed
    // no number, and the two journal entries are the property and its unit.
    const QString id = ok(repo.createWithUnit(QStringLiteral("أ"), kBuilding, QStringLiteral("second"), QStringLiteral("و"), {}));
    EXPECT_EQ(propertyCode(id), QStringLiteral("P-0001"));
    EXPECT_EQ(journalCount(), 2);
}

TEST_F(PropertiesRepositoryTest, WritesOnUnknownIdsAreNotFoundAndJournalNothing) {
    // A real property exists, so the failures come from the unknown id and not from empty tables.
    property();
    const std::int64_t before = journalCount();
    const QString ghost = QStringLiteral("ghost-id");
    // All the calls are issued while this array is built; the loop only collects their results.
    // The count taken above therefore has to come first.
    const struct {
        const char* what;
        QFuture<VoidResult> call;
        QString table;
    } cases[] = {
        {"editProperty", repo.editProperty(edit(ghost, QStringLiteral("X-1"))), QStringLiteral("properties")},
        {"archiveProperty", repo.archiveProperty(ghost), QStringLiteral("properties")},
        {"restoreProperty", repo.restoreProperty(ghost), QStringLiteral("properties")},
        {"deleteProperty", repo.deleteProperty(ghost), QStringLiteral("properties")},
        {"updateNode", repo.updateNode({.nodeId = ghost, .name = QStringLiteral("ن")}), QStringLiteral("property_nodes")},
        {"renameNode", repo.renameNode(ghost, QStringLiteral("ن")), QStringLiteral("property_nodes")},
        {"setRentable", repo.setRentable(ghost, false), QStringLiteral("property_nodes")},
        {"archiveNode", repo.archiveNode(ghost), QStringLiteral("property_nodes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure names the table that was searched along with the id, so property and node
        // operations differ in it.
        EXPECT_EQ(failed(c.call), AppFailure(NotFoundFailure{c.table, ghost}));
    }
    EXPECT_EQ(journalCount(), before);
}

// A live active contract blocks whatever its dates; a renewed one keeps its
// units, and blocks, until its own end.
TEST_F(PropertiesRepositoryTest, OnlyALiveContractThatHoldsItsUnitsBlocksArchiving) {
    // The two renewed rows differ only in their dates: the one running to 2027-03-31 still blocks,
    // while the one that ended on 2026-02-28 does not. A deleted contract does not block even when
    // its status is active.
    const struct {
        const char* status;
        bool deleted;
        bool blocks;
        const char* start = "2026-04-01";  // next month: not in force today, still binding
        const char* end = "2027-03-31";
    } cases[] = {{"active", false, true},     {"draft", false, false},      {"expired", false, false},
                 {"terminated", false, false}, {"renewed", false, true},   {"active", true, false},
                 {"renewed", false, false, "2025-03-01", "2026-02-28"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.deleted ? " deleted" : "") + " to " + c.end);
        // Each case gets its own property, so a contract left by an earlier round cannot affect
        // the outcome.
        const auto p = property();
        const auto contract = addContract(*db, {.unitIds = {p.unitIds.front()}, .status = QString::fromLatin1(c.status),
                                                .startDate = QString::fromLatin1(c.start),
                                                .endDate = QString::fromLatin1(c.end), .deleted = c.deleted});
        // Counted after the setup, so only the archive call can change it.
        const std::int64_t before = journalCount();
        const auto r = awaitResult(repo.archiveProperty(p.propertyId));
        if (c.blocks) {
            ASSERT_TRUE(r.isErr());
            // The conflict carries the contract number, which identifies the contract standing in
            // the way.
            EXPECT_EQ(r.failure(), AppFailure(ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), contract.contractNo}));
            EXPECT_EQ(journalCount(), before);
            EXPECT_EQ(text(QStringLiteral("SELECT status FROM properties WHERE id = ?1"), {p.propertyId}), QStringLiteral("active"));
        } else {
            ASSERT_TRUE(r.isOk());
            EXPECT_EQ(journalCount(), before + 1);
            EXPECT_EQ(lastJournal(), QStringLiteral("U|properties|-|property_archived"));
            ASSERT_TRUE(awaitResult(repo.restoreProperty(p.propertyId)).isOk());
            EXPECT_EQ(lastJournal(), QStringLiteral("U|properties|-|property_restored"));
        }
    }
}

TEST_F(PropertiesRepositoryTest, AnyContractLinkOrLiveExpenseBlocksDeletion) {
    const auto linked = property();
    // The contract ended in 2020, so its dates and status no longer hold the unit; only the link
    // to it remains as history.
    const auto contract = addContract(*db, {.unitIds = {linked.unitIds.front()}, .status = QStringLiteral("expired"),
                                            .startDate = QStringLiteral("2020-01-01"), .endDate = QStringLiteral("2020-12-31")});
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    // Marks the link itself as deleted, and it must still block. The update has no
                    // WHERE clause and runs before the other properties are created, so it is
                    // aimed at this contract alone.
                    s.execute(QStringLiteral("UPDATE contract_units SET deleted_at = 1"));
                    return Unit{};
                })).isOk());
    const auto withExpense = property();
    // Attached to a unit rather than to the property, so the check has to look at expenses through
    // the nodes as well.
    addExpense(*db, {.nodeId = withExpense.unitIds.back()});
    const auto withDeletedExpense = property();
    // A deleted expense does not count as history, so this property can be deleted.
    addExpense(*db, {.propertyId = withDeletedExpense.propertyId, .deleted = true});
    addTicket(*db, {.propertyId = withDeletedExpense.propertyId});  // tickets are not looked at

    const std::int64_t before = journalCount();
    const AppFailure history = ConflictFailure{QStringLiteral("propertyHasHistory"), std::nullopt};
    EXPECT_EQ(failed(repo.deleteProperty(linked.propertyId)), history);
    EXPECT_EQ(failed(repo.deleteProperty(withExpense.propertyId)), history);
    EXPECT_EQ(journalCount(), before);

    auto all = repo.watchAll();
    auto one = repo.watchOne(withDeletedExpense.propertyId);
    // Reading both live queries once here gives them their first data before the spies attach, so
    // the spies record only later changes.
    EXPECT_EQ(dataOf(*all).size(), 3u);
    ASSERT_TRUE(dataOf(*one).has_value());

    QSignalSpy allRuns(all.get(), &LiveQueryBase::changed), oneRuns(one.get(), &LiveQueryBase::changed);
    // Moves time forward so that the deletion stamp cannot be confused with the time at which the
    // rows were created.
    clock->advanceMs(1000);
    ASSERT_TRUE(awaitResult(repo.deleteProperty(withDeletedExpense.propertyId)).isOk());
    EXPECT_EQ(journalCount(), before + 1);
    EXPECT_EQ(lastJournal(), QStringLiteral("D|properties|-|property_deleted"));
    // Both nodes carry the same stamp as the property, which shows that the deletion reaches down
    // to them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM property_nodes WHERE property_id = ?1 AND deleted_at = ?2"),
                     {withDeletedExpense.propertyId, clock->nowMs()}),
              2);

    // The list drops from 3 to 2 because watchAll leaves deleted properties out.
    const auto listed = nextDataOf(*all, allRuns, 0);
    EXPECT_EQ(listed.size(), 2u);
    for (const auto& p : listed) EXPECT_NE(p.id, withDeletedExpense.propertyId);
    // In contrast, watchOne keeps delivering the deleted property with deletedAt set, so an open
    // detail view can tell that it is gone.
    const auto detail = nextDataOf(*one, oneRuns, 0);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->first.deletedAt, clock->nowMs());
    EXPECT_EQ(detail->second.name, QStringLiteral("منشأتي"));
    Q_UNUSED(contract)

    // Restoring a deleted property rewrites its status but it stays deleted.
    ASSERT_TRUE(awaitResult(repo.restoreProperty(withDeletedExpense.propertyId)).isOk());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM properties WHERE id = ?1 AND deleted_at IS NOT NULL"),
                     {withDeletedExpense.propertyId}),
              1);
}

TEST_F(PropertiesRepositoryTest, EditPropertyStoresTrimmedFieldsAndBlanksAsNull) {
    // Begins as archived because an edit must not touch the status; the expected row below still
    // ends in "archived".
    const auto p = property({.status = QStringLiteral("archived")});
    auto e = edit(p.propertyId, QStringLiteral(" P-0009 "));
    e.name = QStringLiteral(" برج ");
    e.city = QStringLiteral(" الرياض ");
    // Spaces alone are stored as null, not as an empty string. gpsLng stays unset and must also
    // end up null, independently of the latitude.
    e.district = QStringLiteral("   ");
    e.gpsLat = 24.7;
    ok(repo.editProperty(e));
    EXPECT_EQ(text(QStringLiteral("SELECT name || '|' || code || '|' || city || '|' || COALESCE(district, 'null') || '|' || "
                                  "gps_lat || '|' || COALESCE(gps_lng, 'null') || '|' || status FROM properties")),
              QStringLiteral("برج|P-0009|الرياض|null|24.7|null|archived"));
    // A blank code is refused with the same failure as a blank name.
    e.code = QStringLiteral(" ");
    EXPECT_EQ(failed(repo.editProperty(e)), kNameRequired);
}
