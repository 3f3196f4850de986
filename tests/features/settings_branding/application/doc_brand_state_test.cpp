/*
 * The tests build the settings feature in a registry and check that the DocumentBranding taken
 * from it shows what is stored. The first test changes the brand by several routes, through the
 * organisation repository, the brand state's own repository and the attachments, and waits for
 * each change to appear. The second starts several reads before anything has loaded and checks
 * that each one gets the loaded values.
 */
#include "features/settings_branding/application/doc_brand_state.h"

#include "../branding_test_support.h"
#include "core/async/continue_on.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "support/fixtures/feature_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

// The settings feature with the run's brand state over attachments of its own.
struct BrandStateFixture {
    // The callback hands out the fixture's own attachments repository, so images that a test adds
    // through it are the ones the brand state sees. It may capture this here because the members
    // are already built when the constructor body runs.
    BrandStateFixture() {
        fx.add(registerSettingsBrandingFeature);
        provideDocBranding(fx.registry(), [this](FeatureServices&) -> AttachmentsRepository& { return attachments; });
    }
    // fx comes first because attachments is built from its database, and store and view come
    // before attachments for the same reason.
    test::FeatureFixture fx;
    std::shared_ptr<const AttachmentStore> store =
        std::make_shared<const AttachmentStore>(test::freshDir(QStringLiteral("root")), test::attachmentKey());
    AttachmentViewFolder view{test::freshDir(QStringLiteral("tmp"))};
    AttachmentsRepository attachments{fx.database(), store, view};
};

// The payment documents' DocumentBranding follows the stored brand: the store's
// writes, the organisation row and its images rebuild it.
TEST(DocBrandStateTest, DocumentBrandingFollowsTheStoreOrganisationAndImages) {
    BrandStateFixture f;
    test::FeatureFixture& fx = f.fx;
    AttachmentsRepository& attachments = f.attachments;

    DocumentBranding& branding = fx.get<DocumentBranding>();
    DocBrandState& state = fx.get<DocBrandState>();
    auto& orgs = fx.get<OrganizationRepository>();
    ASSERT_TRUE(awaitResult(orgs.createOrg(QStringLiteral("hijri"), QStringLiteral("ar"), QStringLiteral("مكتب"),
                                           std::nullopt, 1500))
                    .isOk());
    // awaitResult covers only the write. The brand is rebuilt afterwards, so the new value has to
    // be polled for while events run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().nameAr == QStringLiteral("مكتب"); }, test::kAwaitLimitMs));

    ASSERT_TRUE(awaitResult(state.repository().setAccent(QStringLiteral("#1b6e53"))).isOk());
    // The first flag is the signature and the second the stamp, so this turns only the stamp off.
    // The accent and the flags are then waited for separately, with no assumption about which
    // arrives first.
    ASSERT_TRUE(awaitResult(state.repository().saveExportDefaults({true, false})).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().accentHex == QStringLiteral("#1b6e53"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !branding.exportDefaults().includeStamp; }, test::kAwaitLimitMs));

    ASSERT_TRUE(awaitResult(orgs.updateBranding(QStringLiteral("#000000"), QStringLiteral("مكتب جديد"), std::nullopt)).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().nameAr == QStringLiteral("مكتب جديد"); }, test::kAwaitLimitMs));

    // An image added beside the store (the attachments gallery) reaches the brand too.
    const QByteArray sig = test::pngBytes({40, 20});
    const QString orgId = awaitResult(orgs.getOrg()).value()->id;
    const QString path = test::writeSourceFile(test::freshDir(QStringLiteral("src")), QStringLiteral("s.png"), sig);
    // This goes past the brand repository's setImage. The organisation's id, its table name and
    // the signature category are what make the file part of the brand.
    ASSERT_TRUE(awaitResult(attachments.addFromPath(orgId, QStringLiteral("organizations"), path,
                                                    DocBrandRepository::kSignature))
                    .isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branding.brand().signature == sig; }, test::kAwaitLimitMs));
}

// Readers that ask before the first load has finished each get the loaded
// brand; none of them takes the others' answer (or the state's own) away.
TEST(DocBrandStateTest, EveryEarlyReaderAwaitsTheLoadedBrand) {
    BrandStateFixture f;
    test::FeatureFixture& fx = f.fx;
    ASSERT_TRUE(awaitResult(fx.get<OrganizationRepository>().createOrg(QStringLiteral("hijri"), QStringLiteral("ar"),
                                                                       QStringLiteral("مكتب الدار"), std::nullopt, 1500))
                    .isOk());
    ASSERT_TRUE(awaitResult(fx.get<OrganizationRepository>().setSetting(settings_keys::kPdfShowStamp, QStringLiteral("0"))).isOk());

    DocumentBranding& branding = fx.get<DocumentBranding>();
    DocBrandState& state = fx.get<DocBrandState>();
    // This check has to come before any awaitResult below, since waiting runs events and could let
    // the load finish.
    EXPECT_FALSE(branding.brand().nameAr.has_value()) << "nothing loaded yet";
    auto first = state.brandFuture();
    auto second = state.brandFuture();
    auto defaults = state.exportDefaultsFuture();
    std::optional<DocBrand> seenAfterLoad;
    std::optional<DocExportOptions> defaultsAfterLoad;
    // The continuation copies the values at the moment loaded() finishes, which shows that they
    // are already in place by then. It writes to locals by reference, so the test waits for it
    // before reading them.
    auto loaded = continueOn(branding.loaded(), &state, [&] {
        seenAfterLoad = branding.brand();
        defaultsAfterLoad = branding.exportDefaults();
    });
    EXPECT_EQ(awaitResult(first).value().nameAr, QStringLiteral("مكتب الدار"));
    EXPECT_EQ(awaitResult(second).value().nameAr, QStringLiteral("مكتب الدار"));
    EXPECT_FALSE(awaitResult(defaults).value().includeStamp);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, test::kAwaitLimitMs));
    // The optional is dereferenced next, so a missing value must end the test here. The defaults
    // are set in the same continuation.
    ASSERT_TRUE(seenAfterLoad.has_value());
    EXPECT_EQ(seenAfterLoad->nameAr, QStringLiteral("مكتب الدار"));
    EXPECT_FALSE(defaultsAfterLoad->includeStamp);
}

}  // namespace
}  // namespace dv
