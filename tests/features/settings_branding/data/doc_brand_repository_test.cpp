/*
 * The tests run DocBrandRepository over a real database, an encrypted attachment store in a fresh
 * folder and a memory log sink. A brand is put together from the organisation row, the texts in
 * app_settings and the stored images, so the tests write through one of these and read the result
 * back with loadBrand. Raw selects check what the brand alone cannot show, such as the logo
 * reference and the number of live attachments. The changes counter records how often the
 * repository ran its changed action.
 */
#include "features/settings_branding/data/doc_brand_repository.h"

#include "../branding_test_support.h"
#include "core/export/tabular_pdf.h"
#include "core/logging/log_sinks.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/data/settings_keys.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

class DocBrandRepositoryTest : public testing::Test {
protected:
    // The logger in repo is made from logs before this runs. The sink can be passed here, although
    // it is declared after logs, because the body starts once all members exist.
    DocBrandRepositoryTest() { logs.init(true, {sink}); }

    QString createOrg() {
        auto r = awaitResult(orgs.createOrg(QStringLiteral("hijri"), QStringLiteral("ar"), QStringLiteral("مكتب"),
                                            QStringLiteral("Office"), 1500));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : QString();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void set(const QString& key, const QString& value) { ASSERT_TRUE(awaitResult(orgs.setSetting(key, value)).isOk()); }
    DocBrand brand() {
        auto r = awaitResult(repo.loadBrand());
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : DocBrand{};
    }
    Result<QString> upload(const QString& category, const QByteArray& bytes) {
        return awaitResult(repo.setImage(category, test::writeSourceFile(src, QStringLiteral("img.png"), bytes)));
    }
    // Rows marked as deleted are not counted, so a replaced or removed image does not show up here
    // even if its row is kept.
    std::int64_t liveCount(const QString& category) {
        return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments WHERE category = ?1 AND deleted_at IS NULL"),
                         {category});
    }
    QString logoId() { return fx.text(QStringLiteral("SELECT logo_attachment_id FROM organizations")); }

    // The order of the members matters: the database comes first, then the store, view and
    // repositories built on it, and repo last because it takes orgs, attachments, logs and the
    // counter. Destruction runs the other way round.
    test::AppDbFixture fx;
    QString src = test::freshDir(QStringLiteral("src"));
    QString root = test::freshDir(QStringLiteral("root")) + QStringLiteral("/attachments");
    std::shared_ptr<const AttachmentStore> store = std::make_shared<const AttachmentStore>(root, test::attachmentKey());
    AttachmentViewFolder view{test::freshDir(QStringLiteral("tmp"))};
    AttachmentsRepository attachments{*fx.db, store, view};
    OrganizationRepository orgs{*fx.db};
    LogRoot logs;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    int changes = 0;
    DocBrandRepository repo{*fx.db, orgs, attachments, [this] { ++changes; },
                            AppLogger(QStringLiteral("branding"), logs)};
};

TEST_F(DocBrandRepositoryTest, WithoutAnOrganisationTheDefaultBrandAndNoImageWrite) {
    const DocBrand b = brand();
    // These are optionals, so the test asks whether a value is present at all, not what it holds.
    EXPECT_FALSE(b.nameAr || b.accentHex || b.logo);
    // With no organisation to own the image the upload fails as not found, and the count below
    // shows that no attachment row was left behind.
    const Result<QString> r = upload(DocBrandRepository::kLogo, "png");
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<NotFoundFailure>());
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments")), 0);
    // Removing an image that is not there succeeds, but as nothing changed the changed action does
    // not run.
    ASSERT_TRUE(awaitResult(repo.removeImage(DocBrandRepository::kLogo)).isOk());
    EXPECT_EQ(changes, 0);
}

TEST_F(DocBrandRepositoryTest, FreshOrganisationAndStoredChoices) {
    createOrg();
    DocBrand b = brand();
    EXPECT_EQ(b.nameAr, QStringLiteral("مكتب"));
    EXPECT_EQ(b.nameEn, QStringLiteral("Office"));
    // No accent has been stored yet; this is the same colour that createOrg puts in a new
    // organisation's row.
    EXPECT_EQ(b.accentHex, QStringLiteral("#223049"));
    EXPECT_EQ(b.headerStyle, QStringLiteral("name"));
    EXPECT_TRUE(b.namePlacementIsDefault());
    EXPECT_FALSE(b.logo || b.signature || b.stamp);
    auto defaults = awaitResult(repo.loadExportDefaults());
    ASSERT_TRUE(defaults.isOk());
    EXPECT_TRUE(defaults.value().includeSignature && defaults.value().includeStamp);

    set(settings_keys::kPdfAccentColor, QString());  // empty counts as absent
    set(settings_keys::kPdfShowSignature, QStringLiteral("false"));
    set(settings_keys::kPdfShowStamp, QStringLiteral("0"));
    set(settings_keys::kPdfHeaderStyle, QString());  // a stored empty style stays empty
    b = brand();
    EXPECT_EQ(b.accentHex, QStringLiteral("#223049"));
    EXPECT_EQ(b.headerStyle, QString());
    defaults = awaitResult(repo.loadExportDefaults());
    // The text "false" still reads as on, while "0" reads as off. saveExportDefaults writes "0"
    // and "1", so those are the texts to use when a flag is set by hand.
    EXPECT_TRUE(defaults.value().includeSignature);
    EXPECT_FALSE(defaults.value().includeStamp);
}

TEST_F(DocBrandRepositoryTest, WritesStoreTheTextsAndRunTheChangedAction) {
    createOrg();
    ASSERT_TRUE(awaitResult(repo.setAccent(QStringLiteral("#1b6e53"))).isOk());
    ASSERT_TRUE(awaitResult(repo.setHeaderStyle(QStringLiteral("logo_name"))).isOk());
    ASSERT_TRUE(awaitResult(repo.saveExportDefaults({false, true})).isOk());
    ASSERT_TRUE(awaitResult(repo.saveLayout(DocBrand::defaultLogoPlacement(), DocBrand::defaultNamePlacement(),
                                            DocBrand::defaultSignaturePlacement(), {0.5, 0.5, 0.3}))
                    .isOk());
    // One run for each of the four writes above: accent, header style, export defaults and layout.
    // saveExportDefaults stores two settings but counts once.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'pdf_show_signature'")), QStringLiteral("0"));
    EXPECT_EQ(fx.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'pdf_show_stamp'")), QStringLiteral("1"));
    const DocBrand b = brand();
    EXPECT_EQ(b.accentHex, QStringLiteral("#1b6e53"));
    EXPECT_EQ(b.headerStyle, QStringLiteral("logo_name"));
    EXPECT_DOUBLE_EQ(b.stampPlacement.w, 0.3);
    // Saved from the designer, the name is a stored placement even with the default numbers.
    EXPECT_FALSE(b.namePlacementIsDefault());
}

TEST_F(DocBrandRepositoryTest, NewImageReplacesTheOldOnlyOnceStored) {
    createOrg();
    // The two logos differ in colour so that their bytes differ, and comparing the brand's bytes
    // tells which of them is in use.
    const QByteArray logo1 = test::pngBytes({40, 20}, Qt::red), logo2 = test::pngBytes({40, 20}, Qt::blue),
                     stamp = test::pngBytes({30, 30});
    const Result<QString> first = upload(DocBrandRepository::kLogo, logo1);
    ASSERT_TRUE(first.isOk());
    // An upload returns the new attachment's id, and for a logo the organisation row must point to
    // that same id.
    EXPECT_EQ(logoId(), first.value());
    EXPECT_EQ(brand().logo, logo1);

    // An empty file is refused and the old logo stays, reference included.
    const Result<QString> empty = upload(DocBrandRepository::kLogo, QByteArray());
    ASSERT_TRUE(empty.isErr());
    EXPECT_TRUE(empty.failure().is<ValidationFailure>());
    EXPECT_EQ(liveCount(DocBrandRepository::kLogo), 1);
    EXPECT_EQ(logoId(), first.value());
    EXPECT_EQ(brand().logo, logo1);

    const Result<QString> second = upload(DocBrandRepository::kLogo, logo2);
    ASSERT_TRUE(second.isOk());
    // The count stays at one because the old logo is retired when the new one is in place, and the
    // reference moves with it.
    EXPECT_EQ(liveCount(DocBrandRepository::kLogo), 1);
    EXPECT_EQ(logoId(), second.value());
    EXPECT_EQ(brand().logo, logo2);

    // A stamp leaves the logo alone and does not touch the reference.
    ASSERT_TRUE(upload(DocBrandRepository::kStamp, stamp).isOk());
    EXPECT_EQ(logoId(), second.value());
    EXPECT_EQ(brand().stamp, stamp);

    // Removing the logo has to clear both the live attachment and the reference in the
    // organisation row, and must leave the stamp alone.
    ASSERT_TRUE(awaitResult(repo.removeImage(DocBrandRepository::kLogo)).isOk());
    EXPECT_EQ(liveCount(DocBrandRepository::kLogo), 0);
    EXPECT_EQ(logoId(), QStringLiteral("<null>"));
    EXPECT_FALSE(brand().logo);
    EXPECT_EQ(liveCount(DocBrandRepository::kStamp), 1);
}

TEST_F(DocBrandRepositoryTest, NameBesideLogoRuleKeepsAStoredName) {
    createOrg();
    set(settings_keys::kPdfLayout, QStringLiteral(R"({"stamp":{"x":0.1,"y":0.2,"w":0.3}})"));
    DocBrand b = brand();
    // The stored layout names only the stamp, so the name still counts as placed by default.
    EXPECT_TRUE(b.namePlacementIsDefault());
    EXPECT_DOUBLE_EQ(b.stampPlacement.x, 0.1);
    set(settings_keys::kPdfLayout, QStringLiteral(R"({"name":{"x":0,"y":0.5,"w":0.22}})"));
    b = brand();
    // A stored name counts as stored even with x at 0; zero must not be taken for a missing value.
    ASSERT_FALSE(b.namePlacementIsDefault());
    EXPECT_DOUBLE_EQ(b.namePlacement().x, 0);
}

TEST_F(DocBrandRepositoryTest, DamagedImageIsLeftOutWithAWarning) {
    createOrg();
    const QByteArray logoBytes = test::pngBytes({40, 20}, Qt::red), signature = test::pngBytes({60, 20});
    const Result<QString> logo = upload(DocBrandRepository::kLogo, logoBytes);
    ASSERT_TRUE(logo.isOk());
    ASSERT_TRUE(upload(DocBrandRepository::kSignature, signature).isOk());
    // The upload accepts bytes that are not an image. They are dropped only when the brand is
    // loaded, which the stamp check below relies on.
    ASSERT_TRUE(upload(DocBrandRepository::kStamp, "no image at all").isOk());
    // Damage the logo's stored content only.
    const QString logoSha = AttachmentStore::sha256Hex(logoBytes);
    int damaged = 0;
    // Stored files carry the SHA-256 of the original content in their path, which is how the
    // logo's file is found among the three.
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.contains(logoSha)) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage that is not the sealed logo");
        ++damaged;
    }
    // Exactly one file must have been hit. With none the test would prove nothing, and with more
    // the signature could be damaged as well.
    ASSERT_EQ(damaged, 1);
    const DocBrand b = brand();
    EXPECT_FALSE(b.logo);
    EXPECT_EQ(b.signature, signature);
    EXPECT_FALSE(b.stamp);  // stored fine, but no image
    EXPECT_EQ(b.nameAr, QStringLiteral("مكتب"));
    // One warning has to name both the category and the attachment id, so that the log tells which
    // image was left out.
    const bool warned = std::any_of(sink->records.begin(), sink->records.end(), [&](const LogRecord& r) {
        return r.level == LogLevel::Warning && r.message.contains(QStringLiteral("org_logo")) &&
               r.message.contains(logo.value());
    });
    EXPECT_TRUE(warned);
    EXPECT_TRUE(std::any_of(sink->records.begin(), sink->records.end(),
                            [](const LogRecord& r) { return r.message.contains(QStringLiteral("pdf_stamp")); }));
    // Documents are still drawn with that brand.
    const RenderedPdf pdf = renderTabularPdf({b, {QStringLiteral("A")}, {{QStringLiteral("1")}}, std::nullopt,
                                              QStringLiteral("T"), QStringLiteral("S"), {}},
                                             QStringLiteral("ar"));
    // A PDF file begins with this marker, so the check shows that a document was produced in spite
    // of the two missing images.
    EXPECT_TRUE(pdf.bytes.startsWith("%PDF"));
}

}  // namespace
}  // namespace dv
