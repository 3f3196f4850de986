/*
 * Runs the branding and document cards over repositories on the fixture's database, with a fake
 * file picker and a recording system opener. Edits go from a card to the repository, and the cards
 * then show what the stored brand says; a change made directly in the repository reaches them the
 * same way. Checks after an edit therefore wait for that return trip. The last test writes the
 * sample PDF and reads its text back.
 */
#include "features/settings_branding/presentation/branding_card.h"
#include "features/settings_branding/presentation/doc_brand_card.h"

#include "../branding_test_support.h"
#include "core/os/system_opener.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/brand_swatch.h"
#include "features/settings_branding/presentation/branding_widgets.h"
#include "features/settings_branding/presentation/doc_preview.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "support/fixtures/feature_fixture.h"
#include "support/pdf_probe.h"
#include "l10n/bi_text.h"
#include "ui/form/dv_form_dialog.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

// The two cards as the Organization tab holds them, over a fixture's services.
class BrandCardsTest : public testing::Test {
protected:
    // The features are registered and the organization is created before the cards are built, so
    // there are names for them to show. Checks here use EXPECT, as the fatal ASSERT macros return
    // from the function and cannot be used in a constructor.
    BrandCardsTest() {
        fx.add(registerSettingsBrandingFeature);
        provideDocBranding(fx.registry(), [this](FeatureServices&) -> AttachmentsRepository& { return attachments; });
        EXPECT_TRUE(awaitResult(fx.get<OrganizationRepository>().createOrg(
                                    QStringLiteral("hijri"), QStringLiteral("ar"), QStringLiteral("مكتب الدار"),
                                    QStringLiteral("Dar Office"), 1500))
                        .isOk());
        auto cards = makeOrganizationBrandCards(fx, picker);
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        for (QWidget* c : cards) column->addWidget(c);
        // The cards come in a fixed order, branding first; a cast to the wrong class would give
        // null.
        branding = qobject_cast<BrandingCard*>(cards.at(0));
        doc = qobject_cast<DocBrandCard*>(cards.at(1));
        fx.show(page);
        EXPECT_TRUE(QTest::qWaitFor([&] { return branding->isVisible() && doc->isVisible(); }, test::kAwaitLimitMs));
    }
    DocBrandState& state() { return fx.get<DocBrandState>(); }
    // Waits on the shared brand state and not on a widget, which may be updated a little later.
    bool waitBrand(const std::function<bool(const DocBrand&)>& ready) {
        return QTest::qWaitFor([&] { return ready(state().brand()); }, test::kAwaitLimitMs);
    }

    // Members are built from top to bottom and destroyed in reverse. attachments is built from
    // fx's database, store and view, so these three must stay above it.
    test::FeatureFixture fx;
    std::shared_ptr<const AttachmentStore> store =
        std::make_shared<const AttachmentStore>(test::freshDir(QStringLiteral("root")), test::attachmentKey());
    AttachmentViewFolder view{test::freshDir(QStringLiteral("tmp"))};
    AttachmentsRepository attachments{fx.database(), store, view};
    FakeFilePicker picker;
    QWidget* page = nullptr;
    BrandingCard* branding = nullptr;
    DocBrandCard* doc = nullptr;
};

TEST_F(BrandCardsTest, TheBrandingDialogShowsTheRefusalUnderTheArabicFieldAndSavesTrimmedNames) {
    EXPECT_EQ(branding->nameArLabel()->text(), QStringLiteral("مكتب الدار"));
    EXPECT_EQ(branding->nameEnLabel()->text(), QStringLiteral("Dar Office"));
    DvFormDialog* dialog = branding->openEditor();
    ASSERT_NE(dialog, nullptr);
    auto* ar = dialog->findChild<QLineEdit*>(QStringLiteral("nameArField"));
    auto* en = dialog->findChild<QLineEdit*>(QStringLiteral("nameEnField"));
    // Spaces alone count as empty: the error appears at the field and the dialog stays open.
    ar->setText(QStringLiteral("   "));
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->fieldError(QStringLiteral("nameAr"))->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(QStringLiteral("nameAr"))->text(), QStringLiteral("هذا الحقل مطلوب"));

    ar->setText(QStringLiteral(" مكتب جديد "));
    en->setText(QStringLiteral("  "));
    // A closed dialog may be deleted, which would leave the raw pointer dangling; QPointer turns
    // null instead, so the wait accepts either outcome.
    QPointer<DvFormDialog> guard(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return branding->nameArLabel()->text() == QStringLiteral("مكتب جديد"); }, test::kAwaitLimitMs));
    // An English name of blanks is stored as no name at all, not as an empty string, and its label
    // is hidden.
    EXPECT_TRUE(branding->nameEnLabel()->isHidden());
    const auto org = awaitResult(fx.get<OrganizationRepository>().getOrg()).value();
    EXPECT_FALSE(org->nameEn.has_value());
    EXPECT_EQ(org->colorPrimary, QStringLiteral("#223049"));
}

TEST_F(BrandCardsTest, SwatchesSegmentsAndThePreviewFollowTheBrand) {
    EXPECT_TRUE(doc->swatch(0)->isSelected());
    EXPECT_TRUE(doc->styles()->button(QStringLiteral("name"))->isChecked());
    EXPECT_FALSE(doc->styles()->button(QStringLiteral("logo"))->isEnabled());
    EXPECT_FALSE(doc->styles()->button(QStringLiteral("logo_name"))->isEnabled());
    EXPECT_EQ(doc->preview()->namePointSize(), 14);
    EXPECT_EQ(doc->preview()->recipientText(), QStringLiteral("المستلم: ______"));

    // Written straight to the repository and not through the card, so the selection changes only
    // if the card follows the stored brand.
    ASSERT_TRUE(awaitResult(state().repository().setAccent(QStringLiteral("#1b6e53"))).isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->swatch(1)->isSelected(); }, test::kAwaitLimitMs));
    EXPECT_FALSE(doc->swatch(0)->isSelected());
    doc->swatch(3)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->swatch(3)->isSelected(); }, test::kAwaitLimitMs));

    // A style stored while there was no logo comes back once a logo exists.
    ASSERT_TRUE(awaitResult(state().repository().setHeaderStyle(QStringLiteral("logo"))).isOk());
    EXPECT_TRUE(doc->styles()->button(QStringLiteral("name"))->isChecked());
    const QString dir = test::freshDir(QStringLiteral("src"));
    // The answer is swapped right after the first click, with no wait between, so the test relies
    // on a click taking the picker's answer before it returns.
    picker.answer = {test::writeSourceFile(dir, QStringLiteral("logo.png"), test::pngBytes({40, 20}))};
    doc->imageRow(0)->uploadButton()->click();
    picker.answer = {test::writeSourceFile(dir, QStringLiteral("sig.png"), test::pngBytes({60, 20}))};
    doc->imageRow(1)->uploadButton()->click();
    ASSERT_TRUE(waitBrand([](const DocBrand& b) { return b.logo && b.signature; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->styles()->button(QStringLiteral("logo"))->isChecked(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(doc->styles()->button(QStringLiteral("logo_name"))->isEnabled());
    EXPECT_TRUE(doc->preview()->logoShown());
    EXPECT_FALSE(doc->preview()->nameShown());
    EXPECT_EQ(doc->preview()->recipientText(), QStringLiteral("المستلم:"));
    EXPECT_TRUE(doc->imageRow(1)->deleteButton()->isVisibleTo(doc));

    // Deleting the logo makes the card fall back to the name style, as at the start, and hides the
    // button that deletes it.
    doc->imageRow(0)->deleteButton()->click();
    ASSERT_TRUE(waitBrand([](const DocBrand& b) { return !b.logo; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->styles()->button(QStringLiteral("name"))->isChecked(); }, test::kAwaitLimitMs));
    EXPECT_FALSE(doc->imageRow(0)->deleteButton()->isVisibleTo(doc));
}

TEST_F(BrandCardsTest, TheSamplePdfIsWrittenAndOpened) {
    CurrentLanguage::set(QStringLiteral("en"));
    // The destructor puts Arabic back even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { CurrentLanguage::set(QStringLiteral("ar")); }
    } restore;
    QString written;
    // Connected before the click so the signal cannot be missed; written stays empty until it
    // arrives and then names the file to read.
    QObject::connect(doc, &DocBrandCard::sampleWritten, doc, [&](const QString& path) { written = path; });
    doc->sampleButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, test::kAwaitLimitMs));
    const QString text = test::pdfPageTexts(written).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(test::squeezed(QStringLiteral("Sample document")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,500.00"))) << text.toStdString();
    ASSERT_EQ(fx.openerCalls().calls.size(), 1u);
    // The file handed to the system opener must be the very one the signal named.
    EXPECT_EQ(fx.openerCalls().calls[0].target, written);
}

}  // namespace
}  // namespace dv
