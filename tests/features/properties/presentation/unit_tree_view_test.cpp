// The Units tab of a property's page: the tree, its menu, the edit dialog and
// the unit dialog, on the feature seam in English.
#include "core/db/app_database.h"
#include "core/domain/failure_text.h"
#include "core/db/db_session.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/domain/node_tree_order.h"
#include "features/properties/presentation/add_child_dialog.h"
#include "features/properties/presentation/node_edit_dialog.h"
#include "features/properties/presentation/node_tree.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/properties/presentation/property_units_tab.h"
#include "features/properties/presentation/unit_detail_dialog.h"
#include "features/properties/presentation/unit_tree_model.h"
#include "features/properties/properties_feature.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/attachment_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/elided_label.h"
#include "ui/components/tap_area.h"
#include "ui/form/amount_field.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Expected for an empty name and also for an area that cannot be read as a number.
const QString kRequired = QStringLiteral("This field is required");

// Drives the Units tab the way the app reaches it, through the property's route, with custom
// fields and attachments provided next to the properties feature. Tests write through the
// repository, the fixtures or the dialogs. They check the tree by node id and the tables by SQL.
// Nodes, statuses and tenancies reach the tree separately, so a test waits for the piece it is
// about to read.
class UnitTreeViewTest : public ::testing::Test {
protected:
    UnitTreeViewTest() {
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerCustomFieldsFeature);
        f.add(registerPropertiesFeature);
        provideTestAttachments(f, picker, attachments);
    }
    ~UnitTreeViewTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    // Every later update of a node fails inside its transaction.
    void failUpdates() {
        // A TEMP trigger belongs to the connection that created it, so it acts on later writes
        // made over that connection and goes away with it. ABORT undoes the failing statement and
        // reports an error, while reads and inserts still work. Call this after the setup that
        // needs to update nodes.
        ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession& s) -> VoidResult {
                        s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER no_update BEFORE UPDATE ON property_nodes "
                                                     "BEGIN SELECT RAISE(ABORT, 'closed'); END"));
                        return Unit{};
                    })).isOk());
    }

    AppDatabase& db() { return f.database(); }
    AppDbFixture& fx() { return *f.data.owned(); }
    const PropertiesRepository& repo() { return f.get<PropertiesProviders>().propertiesRepositoryProvider(); }

    // A building of `floors` floors of `per` apartments; gives its id.
    QString preset(int floors, int per) {
        // Gives floors + floors * per nodes: preset(4, 3) makes 4 + 12 = 16. Apartment numbers run
        // on from floor to floor, so Floor 2 there starts with Apt 4 and each name is unique
        // within the property. nodeId() relies on that.
        const QString owner = fx().text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
        return awaitResult(repo().createWithPreset(QStringLiteral("برج"), QStringLiteral("pt-building"), owner, floors, per, std::nullopt)).value();
    }
    QString nodeId(const QString& propertyId, const QString& name) {
        return fx().text(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1 AND name = ?2"), {propertyId, name});
    }

    // The page on its Units tab, its tree drawn with statuses.
    NodeTree* tree(const QString& propertyId) {
        // The cast gives null if the route opens some other screen, and the check below reports
        // it.
        auto* page = dynamic_cast<PropertyDetailScreen*>(f.show(f.open(QStringLiteral("/properties/") + propertyId + QStringLiteral("?tab=units"))));
        EXPECT_NE(page, nullptr);
        // The tab body can be asked for only once the property has loaded.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->hasProperty() && page->tabBody(); }, test::kAwaitLimitMs));
        auto* tab = qobject_cast<PropertyUnitsTab*>(page->tabBody());
        EXPECT_NE(tab, nullptr);
        // The empty icon also shows while the nodes are still loading: wait for the property's own count.
        const std::int64_t nodes = fx().scalar(
            QStringLiteral("SELECT count(*) FROM property_nodes WHERE property_id = ?1 AND deleted_at IS NULL"), {propertyId});
        EXPECT_TRUE(QTest::qWaitFor([&] {
            NodeTree* t = tab->tree();
            // Folded children are not counted in lines(), so this equality also needs a tree that
            // starts fully unfolded. A property without nodes is recognised by the icon instead.
            return nodes == 0 ? t->showsEmptyIcon() : std::int64_t(t->lines().size()) == nodes;
        }, test::kAwaitLimitMs));
        return tab->tree();
    }
    // Waits for the expected text but returns whatever is shown in the end. A failed comparison in
    // the caller then prints the actual message, where a plain bool would hide it.
    QString snack(const QString& expected) {
        (void)QTest::qWaitFor([&] { return snackText() == expected; }, test::kAwaitLimitMs);
        return snackText();
    }
    QString snackText() {
        DvSnackBar* bar = f.snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    // Finds the button by its visible text, so it depends on the language in use. A text that
    // matches no button clicks nothing.
    static void click(QWidget* box, const QString& text) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons())
            if (b->text() == text) b->click();
    }
    static QString names(NodeTree* t, const QString& id) { return t->indexOf(id).data().toString(); }
    // A left click on a piece of a node's line, as a person would, the line first scrolled into view.
    static void clickPart(NodeTree* t, const QString& id, UnitLinePart part) {
        // The part's rectangle is in viewport coordinates, so it is read after scrolling; one read
        // before would point at the old place.
        t->scrollTo(t->indexOf(id));
        const QRect r = t->partRect(id, part);
        // An empty rectangle means that the line has no such part, as with the chips of a vacant
        // unit.
        ASSERT_FALSE(r.isEmpty()) << "no part " << int(part);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    FeatureFixture f;
    FakeFilePicker picker;
    std::unique_ptr<AttachmentServices> attachments;
};

// ---- tree

TEST_F(UnitTreeViewTest, TreeOrderPutsEachNodeBeforeItsSubtreeAndLeavesOrphansOut) {
    auto node = [](const char* id, std::optional<QString> parent) {
        PropertyNode n;
        n.id = QString::fromLatin1(id);
        n.parentId = std::move(parent);
        return n;
    };
    const std::vector<PropertyNode> nodes{node("a", std::nullopt), node("b", std::nullopt), node("a1", QStringLiteral("a")),
                                          node("x1", QStringLiteral("gone")), node("a1x", QStringLiteral("a1")),
                                          node("a2", QStringLiteral("a")), node("x2", QStringLiteral("x1"))};
    // Each pair is a position in the input and a depth. a (0) is followed by a1 (2), its child a1x
    // (4) at depth 2 and then a2 (5), before b (1) starts a new root. x1 (3) names a parent that
    // is not in the list, and x2 (6) hangs below x1, so both are left out. Siblings keep their
    // input order.
    EXPECT_EQ(nodeTreeOrder(nodes), (std::vector<NodeTreeLine>{{0, 0}, {2, 1}, {4, 2}, {5, 1}, {1, 0}}));
}

TEST_F(UnitTreeViewTest, APresetShowsEachFloorFollowedByItsApartmentsOneLevelInWithPillsOnUnitsOnly) {
    const QString id = preset(4, 3);
    NodeTree* t = tree(id);
    // 4 floors and 4 * 3 apartments make 16 lines. The pill is waited for as well, because
    // statuses arrive apart from the nodes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->lines().size() == 16 && t->pill(nodeId(id, QStringLiteral("Apt 1"))).has_value(); }, test::kAwaitLimitMs));
    QStringList shown;
    // Puts the depth in front of the name, so one list checks order and nesting together: "1Apt 4"
    // is Apt 4 one level in.
    for (const auto& [node, depth] : t->lines()) shown << QString::number(depth) + names(t, node);
    EXPECT_EQ(shown, (QStringList{"0Floor 1", "1Apt 1", "1Apt 2", "1Apt 3", "0Floor 2", "1Apt 4", "1Apt 5", "1Apt 6",
                                  "0Floor 3", "1Apt 7", "1Apt 8", "1Apt 9", "0Floor 4", "1Apt 10", "1Apt 11", "1Apt 12"}));
    // A floor of the preset is not rentable, so it gets no pill even after the statuses have
    // arrived.
    EXPECT_FALSE(t->pill(nodeId(id, QStringLiteral("Floor 1"))));
    EXPECT_EQ(t->pill(nodeId(id, QStringLiteral("Apt 1")))->label, QStringLiteral("Vacant"));
    // The apartment's line starts 24 px further in than its floor's.
    const QString floor = nodeId(id, QStringLiteral("Floor 1")), flat = nodeId(id, QStringLiteral("Apt 1"));
    auto nameX = [&](const QString& n) { return t->partRect(n, UnitLinePart::Name).x(); };
    EXPECT_EQ(nameX(flat) - nameX(floor), 24);
}

TEST_F(UnitTreeViewTest, ARentableNodeMissingFromTheStatusMapShowsNoPillAndAnEmptyTreeOnlyItsIcon) {
    // The tree stands alone here, without a page or a database, and is never shown. Its lines and
    // pills must therefore be known from the inputs, not from painting.
    NodeTree t(f, [](const QString&) {});
    t.setInputs({}, {}, {});
    EXPECT_TRUE(t.showsEmptyIcon());
    EXPECT_TRUE(t.lines().empty());
    PropertyNode unit;
    unit.id = QStringLiteral("u");
    unit.name = QStringLiteral("Shop");
    unit.isRentable = true;
    // The status map is empty, as it can be while the statuses are still loading. The unit must
    // then show no pill rather than a guessed status such as Vacant.
    t.setInputs({unit}, {}, {});
    EXPECT_FALSE(t.showsEmptyIcon());
    EXPECT_FALSE(t.pill(QStringLiteral("u")));
    t.setInputs({unit}, {{QStringLiteral("u"), NodeStatus::Maintenance}}, {});
    ASSERT_TRUE(t.pill(QStringLiteral("u")));
    EXPECT_EQ(t.pill(QStringLiteral("u"))->tone, DvPillTone::bad);
}

TEST_F(UnitTreeViewTest, ALetUnitsChipsLeadToItsTenantAndContract) {
    // The second unit stays without a contract, to show that a vacant line has no tenant chip.
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 2});
    const ContractFixtureIds c = addContract(db(), {.unitIds = {p.unitIds[0]}, .contractNo = QStringLiteral("C-2026-0004")});
    NodeTree* t = tree(p.propertyId);
    // The chips and the pill come from queries of their own: wait for each.
    const QString let = p.unitIds[0];
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !t->partRect(let, UnitLinePart::ContractChip).isEmpty() && t->pill(let) && t->pill(let)->label == QStringLiteral("Occupied");
    }, test::kAwaitLimitMs));
    // The fixture chooses the tenant's name, so the expected text takes it from the table.
    const QString tenant = fx().text(QStringLiteral("SELECT full_name_ar FROM tenants WHERE id = ?1"), {c.tenantIds[0]});
    // A screen reader gets the line's parts joined by commas: name, status, tenant, contract
    // number.
    EXPECT_EQ(t->indexOf(let).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("شقة 1, Occupied, ") + tenant + QStringLiteral(", C-2026-0004"));
    EXPECT_EQ(t->tipAt(t->partRect(let, UnitLinePart::TenantChip).center()), QStringLiteral("Tenant"));
    EXPECT_EQ(t->tipAt(t->partRect(let, UnitLinePart::ContractChip).center()), QStringLiteral("Contract"));
    EXPECT_TRUE(t->partRect(p.unitIds[1], UnitLinePart::TenantChip).isEmpty());
    // The chips sit after the pill, the contract's after the tenant's, none under the menu button.
    const QRect pill = t->partRect(let, UnitLinePart::Pill), tenantChip = t->partRect(let, UnitLinePart::TenantChip),
                contract = t->partRect(let, UnitLinePart::ContractChip), menu = t->partRect(let, UnitLinePart::Menu);
    // QRect::right() is the last pixel inside the rectangle, so a strict comparison with the next
    // left() proves that the two do not overlap.
    EXPECT_LT(pill.right(), tenantChip.left());
    EXPECT_LT(tenantChip.right(), contract.left());
    EXPECT_LT(contract.right(), menu.left());
    clickPart(t, let, UnitLinePart::TenantChip);
    clickPart(t, let, UnitLinePart::ContractChip);
    // The navigator records the calls in order and the tree stays in place, so both chips could be
    // clicked one after the other.
    EXPECT_EQ(f.navigatorCalls().calls, (QStringList{QStringLiteral("go /tenants/") + c.tenantIds[0], QStringLiteral("go /contracts/") + c.contractId}));
    EXPECT_EQ(t->findChild<UnitDetailDialog*>(), nullptr);  // a chip leads away, it does not open the unit
}

TEST_F(UnitTreeViewTest, ALineOpensItsUnitOnATapOrEnterShowsItsMenuAndFoldsFromItsArrowOrTheKeyboard) {
    const QString id = preset(2, 2);
    NodeTree* t = tree(id);
    const QString floor = nodeId(id, QStringLiteral("Floor 1")), flat = nodeId(id, QStringLiteral("Apt 1"));
    clickPart(t, flat, UnitLinePart::Name);
    QPointer<UnitDetailDialog> d = t->findChild<UnitDetailDialog*>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nameLabel()->text(), QStringLiteral("Apt 1"));
    // The click also makes the line current, which is where the keyboard goes on from.
    EXPECT_EQ(t->currentIndex(), t->indexOf(flat));
    d->close();
    // Waiting for the dialog to be deleted matters further down: the checks that no dialog was
    // opened search the tree's children and would otherwise find this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));

    clickPart(t, floor, UnitLinePart::Menu);
    auto* menu = t->findChild<QMenu*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, test::kAwaitLimitMs));
    QStringList entries;
    for (QAction* a : menu->actions()) entries << a->text();
    // The real menu must match menuTexts(), which other tests read without opening a menu.
    EXPECT_EQ(entries, t->menuTexts(floor));
    // Delete is drawn in red, as on every menu.
    auto* remove = qobject_cast<QWidgetAction*>(menu->actions().last());
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->defaultWidget()->property("dvTone").toString(), QStringLiteral("danger"));
    EXPECT_EQ(t->findChild<UnitDetailDialog*>(), nullptr);  // the button is not the line
    menu->close();

    // The floor's arrow folds it without opening anything; Right unfolds it, Down and Enter open an apartment.
    const QRect line = t->visualRect(t->indexOf(floor));
    // visualRect() leaves out the indentation, where the arrow is drawn. One level is 24 px wide,
    // so 12 px to the left of the line hits the middle of it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(line.left() - 12, line.center().y()));
    EXPECT_FALSE(t->isExpanded(t->indexOf(floor)));
    // 2 floors and 4 apartments make 6 lines, and folding Floor 1 hides 2 of them.
    EXPECT_EQ(t->lines().size(), 4u);
    EXPECT_EQ(t->findChild<UnitDetailDialog*>(), nullptr);
    t->setFocus();
    // Sets the starting line explicitly, so the keys below do not depend on what the clicks left
    // current.
    t->setCurrentIndex(t->indexOf(floor));
    QTest::keyClick(t, Qt::Key_Right);
    EXPECT_EQ(t->lines().size(), 6u);
    // With Floor 1 unfolded again, the next line down is its first apartment, Apt 1.
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
    d = t->findChild<UnitDetailDialog*>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nameLabel()->text(), QStringLiteral("Apt 1"));
}

TEST_F(UnitTreeViewTest, FoldedFloorsAndTheChosenLineOutliveCommitsAndATallTreeScrollsInsideThePage) {
    const QString id = preset(20, 10);  // 220 lines, far taller than the window
    NodeTree* t = tree(id);
    const QString floor2 = nodeId(id, QStringLiteral("Floor 2")), floor3 = nodeId(id, QStringLiteral("Floor 3")),
                  flat = nodeId(id, QStringLiteral("Apt 1"));
    QScrollArea* page = nullptr;
    // Climbs from the tree to the nearest scroll area around it, which is the page's own.
    for (QWidget* w = t->parentWidget(); w && !page; w = w->parentWidget()) page = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->verticalScrollBar()->maximum() > 0; }, test::kAwaitLimitMs));
    // The tree gets less height than its contents ask for, so it must scroll by itself. If it were
    // given its full height, the page would scroll instead and its maximum would not be 0.
    EXPECT_LT(t->height(), t->sizeHint().height());
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0);  // the page does not scroll a tree laid out whole

    t->collapse(t->indexOf(floor2));
    // Makes the line current and selects its whole row, replacing any earlier selection.
    t->selectionModel()->setCurrentIndex(t->indexOf(flat), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A rename keeps the same set of nodes and changes one text, so neither folding nor the
    // current line has a reason to move.
    ASSERT_TRUE(awaitResult(repo().renameNode(flat, QStringLiteral("الشقة الأولى"))).isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(t, flat) == QStringLiteral("الشقة الأولى"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(t->isExpanded(t->indexOf(floor2)));
    EXPECT_EQ(t->currentIndex(), t->indexOf(flat));

    // Another set of nodes: the folded floor and the chosen line are found again by id.
    ASSERT_TRUE(awaitResult(repo().archiveNode(floor3)).isOk());
    // From 220 lines, the 10 apartments hidden under the folded Floor 2 go off, and so do Floor 3
    // and its 10 apartments, which leaves 199. Had the archive unfolded Floor 2, the count would
    // be 209 and the wait would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->lines().size() == 220u - 10u - 11u; }, test::kAwaitLimitMs));
    EXPECT_FALSE(t->isExpanded(t->indexOf(floor2)));
    EXPECT_TRUE(t->isExpanded(t->indexOf(nodeId(id, QStringLiteral("Floor 4")))));
    // Compared by node id, because the rows may have moved when the set of nodes changed.
    EXPECT_EQ(t->currentIndex().data(UnitTreeModel::NodeIdRole).toString(), flat);
}

TEST_F(UnitTreeViewTest, RightToLeftTheLineIsMirroredAndItsChipsStillLeadWhereTheyAreDrawn) {
    NodeTree t(f, [](const QString&) {});
    // Set on this widget alone, so the mirroring does not depend on the language, which is English
    // here.
    t.setLayoutDirection(Qt::RightToLeft);
    t.resize(900, 300);
    PropertyNode floor, unit;
    floor.id = QStringLiteral("f");
    floor.name = QStringLiteral("دور 1");
    unit.id = QStringLiteral("u");
    unit.parentId = floor.id;
    unit.name = QStringLiteral("شقة 1");
    unit.code = QStringLiteral("F1-A1");
    unit.isRentable = true;
    // Statuses and tenancies are keyed by the unit's id. The floor appears in neither map.
    t.setInputs({floor, unit}, {{unit.id, NodeStatus::Occupied}},
                {{unit.id, UnitTenancy{.contractId = QStringLiteral("c"), .contractNo = QStringLiteral("C-2026-0001"),
                                       .tenantId = QStringLiteral("t"), .tenantName = QStringLiteral("سالم")}}});
    t.show();
    // The rectangles below are compared as drawn, so the window has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    const QRect floorName = t.partRect(floor.id, UnitLinePart::Name), name = t.partRect(unit.id, UnitLinePart::Name);
    // Mirrored lines start at the right, so the indent is measured between right edges, where the
    // English test measures left ones.
    EXPECT_EQ(floorName.right() - name.right(), 24);  // a level further in, from the right
    // From the right: name, code, pill, tenant, contract, and the menu button at the left end.
    const QRect code = t.partRect(unit.id, UnitLinePart::Code), pill = t.partRect(unit.id, UnitLinePart::Pill),
                tenant = t.partRect(unit.id, UnitLinePart::TenantChip), contract = t.partRect(unit.id, UnitLinePart::ContractChip),
                menu = t.partRect(unit.id, UnitLinePart::Menu);
    EXPECT_GT(name.left(), code.right());
    EXPECT_GT(code.left(), pill.right());
    EXPECT_GT(pill.left(), tenant.right());
    EXPECT_GT(tenant.left(), contract.right());
    EXPECT_GT(contract.left(), menu.right());
    // Clicking where the mirrored chips are drawn shows that hit testing uses the same rectangles
    // as painting. Swapped or unmirrored areas would lead to the wrong screen.
    clickPart(&t, unit.id, UnitLinePart::ContractChip);
    clickPart(&t, unit.id, UnitLinePart::TenantChip);
    EXPECT_EQ(f.navigatorCalls().calls, (QStringList{QStringLiteral("go /contracts/c"), QStringLiteral("go /tenants/t")}));
}

TEST_F(UnitTreeViewTest, DeletingAFloorIsRefusedUnderAnActiveContractAndOtherwiseTakesItsApartments) {
    // 2 floors and 6 apartments make the 8 live nodes counted below.
    const QString id = preset(2, 3);
    addContract(db(), {.unitIds = {nodeId(id, QStringLiteral("Apt 2"))}, .contractNo = QStringLiteral("C-2025-0001"),
                       .startDate = QStringLiteral("2026-06-01")});
    NodeTree* t = tree(id);
    // Apt 2 lies on Floor 1, so that floor holds the contract. Floor 2 holds Apt 4 to Apt 6 and is
    // free.
    const QString let = nodeId(id, QStringLiteral("Floor 1")), free = nodeId(id, QStringLiteral("Floor 2"));
    // The action's key is "archive", although the menu and the button say Delete. It returns the
    // confirmation box without waiting for an answer.
    QWidget* box = t->runAction(let, QStringLiteral("archive"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(spokenText(qobject_cast<QMessageBox*>(box)->text()),
              QStringLiteral("\"Floor 1\" and everything inside it will be deleted. This cannot be undone."));
    click(box, QStringLiteral("Delete"));
    EXPECT_EQ(snack(QStringLiteral("Unit already under active contract: C-2025-0001")), QStringLiteral("Unit already under active contract: C-2025-0001"));
    // The contract is on one apartment, yet the whole floor is refused: all 8 nodes stay,
    // including the apartments without a contract.
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE deleted_at IS NULL")), 8);

    click(t->runAction(free, QStringLiteral("archive")), QStringLiteral("Delete"));
    EXPECT_EQ(snack(QStringLiteral("Deleted")), QStringLiteral("Deleted"));
    // Floor 2 goes together with its 3 apartments, and 8 - 4 leaves 4.
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE deleted_at IS NULL")), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t->lines().size() == 4; }, test::kAwaitLimitMs));
}

TEST_F(UnitTreeViewTest, RenamingToAnEmptyNameCallsNothingAndARenameSaves) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    NodeTree* t = tree(p.propertyId);
    // The size of the change log serves as proof that a refused rename wrote nothing.
    const std::int64_t journal = fx().scalar(QStringLiteral("SELECT count(*) FROM change_log"));
    QPointer<DvFormDialog> d = qobject_cast<DvFormDialog*>(t->runAction(p.unitIds[0], QStringLiteral("rename")));
    ASSERT_TRUE(d);
    auto* field = d->findChild<QLineEdit*>();
    EXPECT_EQ(field->text(), QStringLiteral("شقة 1"));
    // Spaces alone count as an empty name, because the text is trimmed before it is checked.
    field->setText(QStringLiteral("   "));
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("name"))->text(), kRequired);
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT count(*) FROM change_log")), journal);
    field->setText(QStringLiteral(" محل 1 "));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    // The dialog closes after the save, so the trimmed name is already in the table here. The tree
    // follows with its own refresh, hence the wait below.
    EXPECT_EQ(fx().text(QStringLiteral("SELECT name FROM property_nodes WHERE id = ?1"), {p.unitIds[0]}), QStringLiteral("محل 1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(t, p.unitIds[0]) == QStringLiteral("محل 1"); }, test::kAwaitLimitMs));
}

TEST_F(UnitTreeViewTest, TheRentableEntryIsTickedOnAUnitAndSwitchingItOffTakesThePill) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    NodeTree* t = tree(p.propertyId);
    const QString unit = p.unitIds[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->pill(unit).has_value(); }, test::kAwaitLimitMs));
    // The tick is part of the entry's text, so switching the unit off changes the string itself.
    EXPECT_EQ(t->menuTexts(unit), (QStringList{"Edit", "Add child", "Rename", "✓ Rentable", "Delete"}));
    // Takes effect at once, with no dialog to confirm.
    t->runAction(unit, QStringLiteral("rentable"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->pill(unit); }, test::kAwaitLimitMs));
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT is_rentable FROM property_nodes WHERE id = ?1"), {unit}), 0);
    EXPECT_EQ(t->menuTexts(unit).at(3), QStringLiteral("Rentable"));
}

TEST_F(UnitTreeViewTest, AddChildFromTheMenuOpensThePagesDialogUnderTheNode) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    NodeTree* t = tree(p.propertyId);
    t->runAction(p.unitIds[0], QStringLiteral("add"));
    // Searched from the window and not from the tree, since the dialog belongs to the page around
    // it.
    auto* add = t->window()->findChild<AddChildDialog*>();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->rentableBox()->isChecked());  // under a node: an apartment, rentable
}

// ---- edit dialog

TEST_F(UnitTreeViewTest, EditDialogRefusesUnreadableNumbersAndSavesWhatItReads) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    const QString unit = p.unitIds[0];
    // Gives all three fields a value, so the last step can show that clearing them really empties
    // the columns. The rent is stored in minor units: 150000 is shown as 1500.00.
    ASSERT_TRUE(awaitResult(repo().updateNode({.nodeId = unit, .name = QStringLiteral("شقة 1"), .areaSqm = 120.0,
                                               .defaultRentMinor = 150000, .manualStatus = QStringLiteral("maintenance")}))
                    .isOk());
    NodeTree* t = tree(p.propertyId);
    // Without a contract the manual status decides the pill, so Maintenance shows that the update
    // has reached the tree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->pill(unit) && t->pill(unit)->label == QStringLiteral("Maintenance"); }, test::kAwaitLimitMs));
    QPointer<NodeEditDialog> d = qobject_cast<NodeEditDialog*>(t->runAction(unit, QStringLiteral("edit")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->areaField()->text(), QStringLiteral("120.0"));
    EXPECT_EQ(d->rentField()->text(), QStringLiteral("1500.00"));
    // The list keeps the stored key as item data, apart from the label the user reads.
    EXPECT_EQ(d->statusField()->currentData().toString(), QStringLiteral("maintenance"));
    // isHidden() reads the note's own flag, so the answer does not depend on the dialog being on
    // screen.
    EXPECT_TRUE(d->rentedNote()->isHidden());

    // Each case breaks one field and leaves the other empty, which is allowed, so the error can
    // come from the broken field alone. 12a is not a number, and 1.234 has more than two decimals.
    const struct {
        const char* area;
        const char* rent;
        const char* field;
        QString error;
    } refused[] = {{"12a", "", "area", kRequired},
                   {"", "1.234", "rent", QStringLiteral("Enter the amount with . as the decimal mark, e.g. 2000.50")}};
    for (const auto& c : refused) {
        d->areaField()->setText(QString::fromUtf8(c.area));
        d->rentField()->setText(QString::fromUtf8(c.rent));
        // A refused confirm leaves the dialog open, so the same one serves for the next case.
        d->confirmButton()->click();
        EXPECT_EQ(d->fieldError(QString::fromLatin1(c.field))->text(), c.error) << c.field;
    }
    d->areaField()->setText(QStringLiteral("٨٥٫"));  // the Arabic decimal sign is not a number
    d->rentField()->setText({});
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("area"))->text(), kRequired);

    // Arabic digits are read when the decimal mark is a full stop, so this is 85.5.
    d->areaField()->setText(QStringLiteral("٨٥.5"));
    // The Arabic thousands separator is skipped: the text reads as 1500, stored as 150000 minor
    // units.
    d->rentField()->setText(QStringLiteral("١٬٥٠٠"));
    d->statusField()->setCurrentIndex(0);  // Automatic (from contracts)
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(fx().text(QStringLiteral("SELECT CAST(area_sqm AS TEXT) FROM property_nodes WHERE id = ?1"), {unit}), QStringLiteral("85.5"));
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT default_rent_minor FROM property_nodes WHERE id = ?1"), {unit}), 150000);
    // The helper gives the text <null> for an SQL NULL. The automatic choice is therefore stored
    // as no status at all, not as a key of its own.
    EXPECT_EQ(fx().text(QStringLiteral("SELECT manual_status FROM property_nodes WHERE id = ?1"), {unit}), QStringLiteral("<null>"));

    d = qobject_cast<NodeEditDialog*>(t->runAction(unit, QStringLiteral("edit")));
    d->areaField()->setText({});
    // A blank rent means that no rent is set, so it is saved as NULL and not as 0.
    d->rentField()->setText(QStringLiteral("  "));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    // The count is 1 only if the row exists and both columns are NULL, so one query checks all of
    // it.
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE id = ?1 AND area_sqm IS NULL AND default_rent_minor IS NULL"), {unit}), 1);
}

TEST_F(UnitTreeViewTest, TheRentedNoteShowsOnlyForAnOccupiedUnit) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    addContract(db(), {.unitIds = {p.unitIds[0]}});
    NodeTree* t = tree(p.propertyId);
    // The dialog is opened after the tree knows the unit is occupied, since the note depends on
    // that status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->pill(p.unitIds[0]) && t->pill(p.unitIds[0])->label == QStringLiteral("Occupied"); }, test::kAwaitLimitMs));
    auto* d = qobject_cast<NodeEditDialog*>(t->runAction(p.unitIds[0], QStringLiteral("edit")));
    EXPECT_FALSE(d->rentedNote()->isHidden());
    EXPECT_EQ(d->rentedNote()->text(), QStringLiteral("Currently rented — the contract takes precedence."));
}

TEST_F(UnitTreeViewTest, FailedNodeEditsAreShownInTheDialogAndInASnackBar) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    NodeTree* t = tree(p.propertyId);
    // Called once the unit exists and the tree is drawn, so the failure hits nothing but the edits
    // below.
    failUpdates();
    QPointer<NodeEditDialog> d = qobject_cast<NodeEditDialog*>(t->runAction(p.unitIds[0], QStringLiteral("edit")));
    // A valid name passes the dialog's own checks, so the save reaches the database and fails
    // there.
    d->nameField()->setText(QStringLiteral("محل"));
    d->confirmButton()->click();
    // A failure that belongs to no single field is shown under the name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->fieldError(QStringLiteral("name"))->text() == failureText(AppFailure(UnexpectedFailure{})); }, test::kAwaitLimitMs));
    EXPECT_FALSE(d.isNull());
    // The button must be usable again after the failure, so the user can retry without losing the
    // input.
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    d->close();

    QPointer<DvFormDialog> rename = qobject_cast<DvFormDialog*>(t->runAction(p.unitIds[0], QStringLiteral("rename")));
    // The name is left as it was. The rename is still sent to the database, or there would be no
    // failure to show.
    rename->confirmButton()->click();
    EXPECT_EQ(snack(failureText(AppFailure(UnexpectedFailure{}))), failureText(AppFailure(UnexpectedFailure{})));
    // Unlike the edit dialog, this one goes away even though the save failed, and the snack bar
    // carries the message. Being hidden is accepted as well as being deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rename.isNull() || !rename->isVisible(); }, test::kAwaitLimitMs));

    // The next failure has the same text, so the old message is wiped first. Otherwise snack()
    // would match it at once and prove nothing about the rentable switch.
    f.snackBarHost().current()->textLabel()->clear();
    t->runAction(p.unitIds[0], QStringLiteral("rentable"));
    EXPECT_EQ(snack(failureText(AppFailure(UnexpectedFailure{}))), failureText(AppFailure(UnexpectedFailure{})));
}

// ---- unit dialog

TEST_F(UnitTreeViewTest, AFloorOpensWithTheLayersIconNoPillNoTenancyAndNoContracts) {
    const QString id = preset(1, 1);
    NodeTree* t = tree(id);
    // Opens the dialog directly by node id, without a click on the line.
    auto* d = qobject_cast<UnitDetailDialog*>(t->openDetail(nodeId(id, QStringLiteral("Floor 1"))));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), QSize(760, 600));
    EXPECT_EQ(d->statusPill(), nullptr);
    EXPECT_EQ(d->tenantLink(), nullptr);
    // The contracts load after the dialog opens, so the message for an empty list needs a wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->contractsMessage() == QStringLiteral("No contracts for this unit yet"); }, test::kAwaitLimitMs));
    // Values that were never set are shown as a dash, so the rows stay in place instead of being
    // left out.
    for (const char* key : {"area", "rent", "status", "notes"}) EXPECT_EQ(d->infoValue(QString::fromLatin1(key)), QStringLiteral("—")) << key;
}

TEST_F(UnitTreeViewTest, AnOccupiedUnitUnderMaintenanceShowsOccupiedAndItsManualStatus) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 1});
    const QString unit = p.unitIds[0];
    // The manual status is set before the contract is added, so the two disagree: maintenance by
    // hand, occupied by contract.
    ASSERT_TRUE(awaitResult(repo().updateNode({.nodeId = unit, .name = QStringLiteral("شقة 1"), .areaSqm = 95.0, .defaultRentMinor = 3000000,
                                               .manualStatus = QStringLiteral("maintenance")}))
                    .isOk());
    const ContractFixtureIds c = addContract(db(), {.unitIds = {unit}, .contractNo = QStringLiteral("C-2026-0011")});
    NodeTree* t = tree(p.propertyId);
    // The statuses and the tenancies are two queries: the detail takes its pill from the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->partRect(unit, UnitLinePart::ContractChip).isEmpty() && t->pill(unit); }, test::kAwaitLimitMs));
    QPointer<UnitDetailDialog> d = qobject_cast<UnitDetailDialog*>(t->openDetail(unit));
    ASSERT_NE(d->statusPill(), nullptr);
    // In the pill the contract wins over the manual status. The info row below still shows
    // Maintenance, so the manual setting stays visible.
    EXPECT_EQ(d->statusPill()->label(), QStringLiteral("Occupied"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->infoValue(QStringLiteral("status")) == QStringLiteral("Maintenance"); }, test::kAwaitLimitMs));
    // The expected values go through inUiDirection(), as the dialog's own values do; a plain
    // string would not be a sure match.
    EXPECT_EQ(d->infoValue(QStringLiteral("area")), inUiDirection(QStringLiteral("95.0")));
    // 3000000 minor units are 30,000.00, shown with grouping and the currency.
    EXPECT_EQ(d->infoValue(QStringLiteral("rent")), inUiDirection(QStringLiteral("30,000.00 SAR")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->contractLines().size() == 1; }, test::kAwaitLimitMs));

    // A saved name shows at once in the header.
    NodeEditDialog* edit = d->openEdit();
    edit->nameField()->setText(QStringLiteral("الشقة الكبرى"));
    edit->confirmButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->nameLabel()->text() == QStringLiteral("الشقة الكبرى"); }, test::kAwaitLimitMs));

    // Following the link must close the dialog as well as navigate, or it would stay open over the
    // tenant's page.
    d->tenantLink()->tap();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(f.navigatorCalls().calls, QStringList{QStringLiteral("go /tenants/") + c.tenantIds[0]});
}

}  // namespace
