#include "features/settings_branding/application/doc_brand_state.h"

#include "../branding_test_support.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "support/fixtures/feature_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

// The payment documents' DocumentBranding follows the stored brand: the store's
// writes, the organisation row and its images rebuild it.
TEST(DocBrandStateTest, DocumentBrandingFollowsTheStoreOrganisationAndImages) {
    test::FeatureFixture fx;
    fx.add(registerSettingsBrandingFeature);
    auto store = std::make_shared<const AttachmentStore>(test::freshDir(QStringLiteral("root")), test::attachmentKey());
    AttachmentViewFolder view{test::freshDir(QStringLiteral("tmp"))};
    AttachmentsRepository attachments{fx.database(), store, view};
    provideDocBranding(fx.registry(), [&](FeatureServices&) -> AttachmentsRepository& { return attachments; });

    DocumentBranding& branding = fx.get<DocumentBranding>();
    DocBrandState& state = fx.get<DocBrandState>();
    auto& orgs = fx.get<OrganizationRepository>();
    ASSERT_TRUE(awaitResult(orgs.createOrg(QStringLiteral("hijri"), QStringLiteral("ar"), QStringLiteral("مكتب"),
                                           std::nullopt, 1500))
                    .isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().nameAr == QStringLiteral("مكتب"); }, test::kAwaitLimitMs));

    ASSERT_TRUE(awaitResult(state.repository().setAccent(QStringLiteral("#1b6e53"))).isOk());
    ASSERT_TRUE(awaitResult(state.repository().saveExportDefaults({true, false})).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().accentHex == QStringLiteral("#1b6e53"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !branding.exportDefaults().includeStamp; }, test::kAwaitLimitMs));

    ASSERT_TRUE(awaitResult(orgs.updateBranding(QStringLiteral("#000000"), QStringLiteral("مكتب جديد"), std::nullopt)).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().nameAr == QStringLiteral("مكتب جديد"); }, test::kAwaitLimitMs));

    // An image added beside the store (the attachments gallery) reaches the brand too.
    const QByteArray sig = test::pngBytes({40, 20});
    const QString orgId = awaitResult(orgs.getOrg()).value()->id;
    const QString path = test::writeSourceFile(test::freshDir(QStringLiteral("src")), QStringLiteral("s.png"), sig);
    ASSERT_TRUE(awaitResult(attachments.addFromPath(orgId, QStringLiteral("organizations"), path,
                                                    DocBrandRepository::kSignature))
                    .isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().signature == sig; }, test::kAwaitLimitMs));
}

}  // namespace
}  // namespace dv
