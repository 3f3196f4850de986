/*
 * Drives the document template designer as a user would, with mouse presses on its canvas and
 * clicks on its buttons, then compares canvas geometry and stored settings. Placements are
 * fractions (x, y, w) while boxes are in pixels, so the drags check the conversion between them. A
 * test stores a logo with withLogo where it needs one, calls open, reads a box and passes a point
 * from it to drag. Moves stay in the designer until Save, whereas an uploaded image is stored at
 * once.
 */
#include "features/settings_branding/presentation/doc_template_designer.h"

#include "../branding_test_support.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/settings_branding/domain/doc_layout.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

class DocTemplateDesignerTest : public testing::Test, protected test::BrandingFixture {
protected:
    DocTemplateDesignerTest() { createOrg(); }

    // An ASSERT returns from this helper alone, so the calling test goes on after a failed step.
    // The layout is written before markStale so that the reloaded brand can pick it up.
    void withLogo(const QString& style, const QString& layout = {}) {
        ASSERT_TRUE(upload(DocBrandRepository::kLogo, test::pngBytes({200, 100})).isOk());
        ASSERT_TRUE(awaitResult(state.repository().setHeaderStyle(style)).isOk());
        if (!layout.isEmpty()) {
            ASSERT_TRUE(awaitResult(orgs.setSetting(settings_keys::kPdfLayout, layout)).isOk());
        }
        state.markStale();
        ASSERT_TRUE(waitBrand([&](const DocBrand& b) { return b.logo && b.headerStyle == style; }));
    }
    DocTemplateDesigner& open(Qt::LayoutDirection direction = Qt::LeftToRight) {
        designer = std::make_unique<DocTemplateDesigner>(state, picker);
        designer->setLayoutDirection(direction);
        designer->show();
        // The box height follows the measured image proportions, so geometry is read after the
        // images are in.
        EXPECT_TRUE(QTest::qWaitFor([&] { return designer->canvas()->isVisible() && designer->canvas()->imagesMeasured(); }, test::kAwaitLimitMs));
        return *designer;
    }
    // Presses at `from`, moves by `by` (in two steps unless `oneStep`) and releases.
    void drag(QPointF from, QPointF by, bool oneStep = false) {
        DocTemplateCanvas* c = designer->canvas();
        const QPoint start = from.toPoint();
        QTest::mousePress(c, Qt::LeftButton, {}, start);
        // With a half-way move in between, a drag that added up its offsets wrongly would miss the
        // end point.
        if (!oneStep) QTest::mouseMove(c, start + (by / 2).toPoint());
        QTest::mouseMove(c, start + by.toPoint());
        QTest::mouseRelease(c, Qt::LeftButton, {}, start + by.toPoint());
    }

    FakeFilePicker picker;
    // Declared after picker and built on the inherited state, so it is destroyed before both.
    std::unique_ptr<DocTemplateDesigner> designer;
};

TEST_F(DocTemplateDesignerTest, ADragMovesTheItemWithThePointerInBothDirections) {
    withLogo(QStringLiteral("logo"), QStringLiteral(R"({"logo":{"x":0.5,"y":0.5,"w":0.16}})"));
    // No drag is saved, so the second round starts from the stored 0.5 again. x counts from the
    // reading start: moving 40 pixels right raises it in left-to-right and lowers it in
    // right-to-left, while the left edge of the box moves by +40 in both.
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "ltr" : "rtl");
        DocTemplateCanvas* c = open(direction).canvas();
        const QRectF before = c->box(DesignerItem::Logo);
        EXPECT_NEAR(c->aspect(DesignerItem::Logo), 0.5, 1e-9);  // measured from the image
        drag(before.center(), {40, 0});
        EXPECT_EQ(c->selected(), DesignerItem::Logo);
        const DocPlacement after = c->effective(DesignerItem::Logo);
        if (direction == Qt::LeftToRight) EXPECT_GT(after.x, 0.5);
        else EXPECT_LT(after.x, 0.5);
        EXPECT_NEAR(c->box(DesignerItem::Logo).left() - before.left(), 40, 0.5);
        EXPECT_DOUBLE_EQ(after.w, 0.16);
    }
}

TEST_F(DocTemplateDesignerTest, TheHandleClampsTheWidthAndAFullWidthItemDragsToTheStart) {
    withLogo(QStringLiteral("logo"), QStringLiteral(R"({"logo":{"x":0.3,"y":0.5,"w":1.5}})"));
    DocTemplateCanvas* c = open().canvas();
    // A stored w of 1.5 is drawn at the full 348 pixels, the width that w = 1 stands for. No free
    // room is left beside it, so a drag to the right ends at x = 0.
    EXPECT_DOUBLE_EQ(c->box(DesignerItem::Logo).width(), 348);
    drag(c->box(DesignerItem::Logo).center(), {30, 0});
    EXPECT_DOUBLE_EQ(c->effective(DesignerItem::Logo).x, 0);

    // Worked out anew for every drag because resizing moves the corner. The press lands 2 pixels
    // outside the box, where the handle must still respond.
    const auto handle = [&] { return c->box(DesignerItem::Logo).bottomRight() + QPointF(2, 2); };
    drag(handle(), {-40, 0}, true);  // from 1.5 into range at once
    EXPECT_DOUBLE_EQ(c->effective(DesignerItem::Logo).w, 0.6);
    // 0.6 is 208.8 pixels, so taking off 340 would go below zero; the width stops at 0.05, which
    // is 0.05 * 348 = 17.4 pixels. Adding 35 then gives 52.4 / 348, about 0.151.
    drag(handle(), {-340, 0});
    EXPECT_DOUBLE_EQ(c->effective(DesignerItem::Logo).w, 0.05);
    EXPECT_DOUBLE_EQ(c->box(DesignerItem::Logo).width(), 17.4);
    drag(handle(), {35, 0});
    EXPECT_NEAR(c->effective(DesignerItem::Logo).w, 0.05 + 35.0 / 348, 1e-3);
}

TEST_F(DocTemplateDesignerTest, SaveWritesEveryEffectivePlacement) {
    withLogo(QStringLiteral("logo_name"));
    DocTemplateDesigner& d = open();
    EXPECT_TRUE(d.canvas()->shown(DesignerItem::Logo) && d.canvas()->shown(DesignerItem::Name));
    EXPECT_DOUBLE_EQ(d.canvas()->effective(DesignerItem::Name).x, 0.24);
    d.saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, test::kAwaitLimitMs));
    // Nothing was moved and no signature or stamp was uploaded, yet the saved text holds a
    // placement for all four items.
    EXPECT_EQ(setting(settings_keys::kPdfLayout),
              encodeLayout(DocBrand::defaultLogoPlacement(), {0.24, 0.5, 0.22}, DocBrand::defaultSignaturePlacement(),
                           DocBrand::defaultStampPlacement()));
}

TEST_F(DocTemplateDesignerTest, ClosingAfterAnUploadKeepsTheImageNotTheMoves) {
    DocTemplateDesigner& d = open();
    // Without a logo only "Name" is offered, and it is selected.
    EXPECT_TRUE(d.styleButton(QStringLiteral("name"))->isEnabled() && d.styleButton(QStringLiteral("name"))->isChecked());
    EXPECT_FALSE(d.styleButton(QStringLiteral("logo"))->isEnabled());
    EXPECT_FALSE(d.styleButton(QStringLiteral("logo_name"))->isEnabled());
    EXPECT_FALSE(d.canvas()->shown(DesignerItem::Logo));
    EXPECT_EQ(d.canvas()->displayName(), QStringLiteral("مكتب الدار"));

    drag(d.canvas()->box(DesignerItem::Name).center(), {60, 5});
    EXPECT_GT(d.canvas()->effective(DesignerItem::Name).x, 0);
    picker.answer = {test::writeSourceFile(src, QStringLiteral("stamp.png"), test::pngBytes({100, 100}, Qt::red))};
    d.uploadButton(DesignerItem::Stamp)->click();
    EXPECT_EQ(picker.offered, (QStringList{"png", "jpg", "jpeg", "webp"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.canvas()->shown(DesignerItem::Stamp); }, test::kAwaitLimitMs));
    EXPECT_TRUE(d.deleteButton(DesignerItem::Stamp)->isVisibleTo(&d));
    EXPECT_GT(d.canvas()->effective(DesignerItem::Name).x, 0);  // moves survive the rebuilt brand
    d.closeButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(setting(settings_keys::kPdfLayout), QStringLiteral("<none>"));
    // The stamp's row outlives the unsaved close, while the layout setting was never written.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments WHERE category = 'pdf_stamp' AND deleted_at IS NULL")), 1);
}

}  // namespace
}  // namespace dv
