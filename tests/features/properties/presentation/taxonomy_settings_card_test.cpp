// The settings card of property and unit types on the feature seam.
#include "core/db/app_database.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/presentation/taxonomy_settings_card.h"
#include "features/properties/properties_feature.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_pill.h"
#include "ui/components/elided_label.h"
#include "ui/form/dv_form_dialog.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

using Kind = TaxonomySettingsCard::Kind;

// Each test gets a database and a feature setup of its own. Changes go through the repository or
// the card's own buttons, and SQL through fx() then checks what was stored. English is set before
// anything is built, because the tests compare visible texts and find message box buttons by them.
// The language is static state that outlives a test, so the destructor sets Arabic again.
class TaxonomySettingsCardTest : public ::testing::Test {
protected:
    TaxonomySettingsCardTest() {
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerPropertiesFeature);
    }
    ~TaxonomySettingsCardTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    const PropertiesRepository& repo() { return f.get<PropertiesProviders>().propertiesRepositoryProvider(); }
    AppDbFixture& fx() { return *f.data.owned(); }

    // Shows a new card and waits until both lists have rows, since they are filled after the card
    // is built. The wait counts on the database holding at least one type of each kind, which the
    // seeded ones provide. A timeout is reported, but the card is still returned.
    TaxonomySettingsCard* card() {
        auto* c = new TaxonomySettingsCard(f.get<PropertiesProviders>());
        f.show(c);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c->rows(Kind::Property).isEmpty() && !c->rows(Kind::Unit).isEmpty(); }, test::kAwaitLimitMs));
        return c;
    }
    // Rows carry the object name "type-" plus the type's id. Null means the type is not listed, so
    // a wait can poll for a row that is still to come or to go. Looking the row up again after a
    // change avoids relying on the card keeping the same widget.
    static QWidget* rowOf(TaxonomySettingsCard* c, Kind kind, const QString& id) {
        for (QWidget* r : c->rows(kind))
            if (r->objectName() == QStringLiteral("type-") + id) return r;
        return nullptr;
    }
    static QString usage(QWidget* row) { return row->findChild<ElidedLabel*>(QStringLiteral("usage"))->text(); }
    static bool has(QWidget* row, const char* button) { return row->findChild<QPushButton*>(QString::fromLatin1(button)) != nullptr; }

    FeatureFixture f;
};

TEST_F(TaxonomySettingsCardTest, ANewDatabaseListsTheSeededTypesAsSystemWithoutButtons) {
    TaxonomySettingsCard* c = card();
    // The expected number is read from both tables, so seeding another type does not break the
    // test.
    const std::int64_t seeded = fx().scalar(QStringLiteral("SELECT count(*) FROM property_types")) +
                                fx().scalar(QStringLiteral("SELECT count(*) FROM node_types"));
    EXPECT_EQ(c->rows(Kind::Property).size() + c->rows(Kind::Unit).size(), seeded);
    for (Kind kind : {Kind::Property, Kind::Unit})
        for (QWidget* row : c->rows(kind)) {
            ASSERT_NE(row->findChild<DvPill*>(), nullptr) << row->objectName().toStdString();
            EXPECT_EQ(row->findChild<DvPill*>()->label(), QStringLiteral("System"));
            EXPECT_TRUE(row->findChildren<QPushButton*>().isEmpty()) << row->objectName().toStdString();
        }
}

TEST_F(TaxonomySettingsCardTest, AUsedTypeCannotBeDeletedUntilItsPropertyIsGone) {
    // A type added through the repository is a user type, which gets buttons, unlike the seeded
    // ones.
    const QString type = awaitResult(repo().ensurePropertyType(QStringLiteral("مجمع"))).value();
    // With no units, the property itself is the single use of the type, hence "1 property" below.
    const QString property = addPropertyWithUnits(f.database(), {.typeId = type, .units = 0}).propertyId;
    TaxonomySettingsCard* c = card();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(c, Kind::Property, type) && usage(rowOf(c, Kind::Property, type)) == QStringLiteral("1 property"); }, test::kAwaitLimitMs));
    QWidget* row = rowOf(c, Kind::Property, type);
    EXPECT_TRUE(has(row, "rename"));
    EXPECT_TRUE(has(row, "archive"));
    EXPECT_FALSE(has(row, "delete"));
    EXPECT_EQ(CurrentLanguage::catalogue().typeUsageProperties(1), QStringLiteral("1 property"));

    // The property is deleted through the repository and not through the card, so the open card
    // has to notice the change and redraw the row by itself.
    ASSERT_TRUE(awaitResult(repo().deleteProperty(property)).isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(c, Kind::Property, type) && usage(rowOf(c, Kind::Property, type)) == QStringLiteral("not used"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(has(rowOf(c, Kind::Property, type), "delete"));
}

TEST_F(TaxonomySettingsCardTest, ArabicUsageTextsTakeTheEndingOfTheirCount) {
    CurrentLanguage::set(QStringLiteral("ar"));
    const AppLocalizations& l = CurrentLanguage::catalogue();
    // Counts 0, 1 and 2 have wordings without a digit. From 3 on the number is written and its
    // last two digits pick the noun: 3 and 103 take the plural, 11 takes its own ending for
    // properties, and 100, 101 and 102 take the plain singular. So 102 must not reuse the dual of
    // 2.
    const struct {
        qint64 n;
        const char16_t* properties;
        const char16_t* units;
    } cases[] = {{0, u"غير مستخدم", u"غير مستخدم"}, {1, u"عقار واحد", u"وحدة واحدة"}, {2, u"عقاران", u"وحدتان"},
                 {3, u"3 عقارات", u"3 وحدات"},      {11, u"11 عقارًا", u"11 وحدة"},      {100, u"100 عقار", u"100 وحدة"},
                 {101, u"101 عقار", u"101 وحدة"},   {102, u"102 عقار", u"102 وحدة"},    {103, u"103 عقارات", u"103 وحدات"}};
    for (const auto& c : cases) {
        EXPECT_EQ(l.typeUsageProperties(c.n), QString::fromUtf16(c.properties)) << c.n;
        EXPECT_EQ(l.typeUsageUnits(c.n), QString::fromUtf16(c.units)) << c.n;
    }
}

TEST_F(TaxonomySettingsCardTest, AnArchivedTypeIsStruckThroughAndRestoresAtOnce) {
    // Archived before the card exists, so the card has to list archived types from its first load.
    const QString type = awaitResult(repo().ensureNodeType(QStringLiteral("سطح"))).value();
    ASSERT_TRUE(awaitResult(repo().archiveNodeType(type)).isOk());
    TaxonomySettingsCard* c = card();
    // card() has waited for some unit row, not for this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(c, Kind::Unit, type) != nullptr; }, test::kAwaitLimitMs));
    QWidget* row = rowOf(c, Kind::Unit, type);
    EXPECT_TRUE(row->findChild<ElidedLabel*>(QStringLiteral("name"))->struckThrough());
    EXPECT_FALSE(has(row, "rename"));
    EXPECT_TRUE(has(row, "delete"));
    // Restoring asks for no confirmation. The wait then looks the row up afresh and checks that
    // the line through its name is gone.
    row->findChild<QPushButton*>(QStringLiteral("restore"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* r = rowOf(c, Kind::Unit, type);
        return r && !r->findChild<ElidedLabel*>(QStringLiteral("name"))->struckThrough();
    }, test::kAwaitLimitMs));
    EXPECT_TRUE(has(rowOf(c, Kind::Unit, type), "archive"));
}

TEST_F(TaxonomySettingsCardTest, AddingTheNameOfALiveTypeCreatesNothingAndAnEmptyNameStays) {
    TaxonomySettingsCard* c = card();
    const std::int64_t before = fx().scalar(QStringLiteral("SELECT count(*) FROM property_types"));
    const QString villa = fx().text(QStringLiteral("SELECT name_en FROM property_types WHERE id = 'pt-villa'"));
    // The pointer turns null when the dialog is deleted, which is how the test tells a closed
    // dialog from one that stayed open.
    QPointer<DvFormDialog> d = c->openAdd(Kind::Property);
    d->confirmButton()->click();  // empty: stays
    EXPECT_FALSE(d.isNull());
    // The spaces must be trimmed before the name is compared, or this would pass as a new type and
    // raise the count.
    d->findChild<QLineEdit*>()->setText(QStringLiteral("  ") + villa + QStringLiteral(" "));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(fx().scalar(QStringLiteral("SELECT count(*) FROM property_types")), before);

    // Rename and delete an unused user type.
    const QString type = awaitResult(repo().ensurePropertyType(QStringLiteral("كشك"))).value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(c, Kind::Property, type) != nullptr; }, test::kAwaitLimitMs));
    QPointer<DvFormDialog> rename = c->openRename(Kind::Property, type, QStringLiteral("كشك"));
    EXPECT_EQ(rename->findChild<QLineEdit*>()->text(), QStringLiteral("كشك"));
    rename->findChild<QLineEdit*>()->setText(QStringLiteral(" كشك قهوة "));
    rename->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rename.isNull(); }, test::kAwaitLimitMs));
    // The table is read as soon as the dialog is gone, so the dialog may close only after the
    // rename has been saved. The stored name has lost its outer spaces.
    EXPECT_EQ(fx().text(QStringLiteral("SELECT name_ar FROM property_types WHERE id = ?1"), {type}), QStringLiteral("كشك قهوة"));
    // The row is redrawn separately from the dialog's closing, so its new name needs a wait of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* r = rowOf(c, Kind::Property, type);
        return r && r->findChild<ElidedLabel*>(QStringLiteral("name"))->text() == QStringLiteral("كشك قهوة");
    }, test::kAwaitLimitMs));
    rowOf(c, Kind::Property, type)->findChild<QPushButton*>(QStringLiteral("delete"))->click();
    // The box is looked up straight after the click, so the card has to show it without blocking
    // in exec().
    auto* box = c->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(spokenText(box->text()), QStringLiteral("Permanently delete \"كشك قهوة\"? This cannot be undone."));
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("Delete")) b->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(c, Kind::Property, type) == nullptr; }, test::kAwaitLimitMs));
}

}  // namespace
