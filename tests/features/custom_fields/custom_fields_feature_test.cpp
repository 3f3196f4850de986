#include "features/custom_fields/custom_fields_feature.h"

#include "features/custom_fields/presentation/custom_field_editor.h"
#include "features/custom_fields/presentation/custom_fields_settings_card.h"
#include "features/custom_fields/presentation/extra_fields_card.h"
#include "support/fixtures/custom_field_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace dv;

// Both cards built from the registry as a detail view and the settings tab will build them:
// a field defined on the settings card reaches the record's card and takes a value there.
TEST(CustomFieldsFeature, CardsFromTheRegistryShareOneStore) {
    test::FeatureFixture f;
    f.add(registerCustomFieldsFeature);
    auto& providers = f.get<CustomFieldsProviders>();
    EXPECT_EQ(&providers, &f.get<CustomFieldsProviders>());

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* settings = new CustomFieldsSettingsCard(providers);
    auto* extra = new ExtraFieldsCard(providers, f.clock(), QStringLiteral("property_nodes"), QStringLiteral("u-1"));
    layout->addWidget(settings);
    layout->addWidget(extra);
    f.show(page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !extra->isShown(); }, test::kAwaitLimitMs));

    const QString def = test::addCustomFieldDef(f.database(), {.entityTable = QStringLiteral("property_nodes"),
                                                               .labelAr = QStringLiteral("رقم العداد")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->rows().size() == 1 && extra->editorFor(def); }, test::kAwaitLimitMs));
    QLineEdit* line = extra->editorFor(def)->line();
    line->setFocus();
    line->insert(QStringLiteral("7781"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return settings->rows().size() == 1 && !settings->rows().at(0)->findChild<QWidget*>(QStringLiteral("delete"));
    }, test::kAwaitLimitMs));  // one value now: no delete
}
