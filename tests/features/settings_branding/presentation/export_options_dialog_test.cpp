/*
 * Exercises askDocExportOptions, which answers at once when there is no signature or stamp image
 * and otherwise opens a dialog whose switches start from the stored settings. ask starts a request
 * and hands back the open dialog, or null when the callback has already run. The tests then act on
 * the dialog, wait for answered, and compare both the answer and the settings left behind.
 */
#include "features/settings_branding/presentation/export_options_dialog.h"

#include "../branding_test_support.h"
#include "features/settings_branding/data/settings_keys.h"
#include "support/test_env.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

class ExportOptionsDialogTest : public testing::Test, protected test::BrandingFixture {
protected:
    ExportOptionsDialogTest() {
        createOrg();
        host.resize(400, 300);
        host.show();
    }
    // Asks and gives the open dialog (or none when the answer came at once).
    ExportOptionsDialog* ask() {
        answered = false;
        askDocExportOptions(&host, state, [this](Result<std::optional<DocExportOptions>> r) {
            answered = true;
            // A failed result and a cancelled dialog both become an empty answer, so nullopt alone
            // does not tell them apart.
            answer = r.isOk() ? r.value() : std::nullopt;
        });
        ExportOptionsDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // A closed dialog stays a child of host until it is deleted, so findChild may return
            // the previous one; the visibility check keeps the wait going until the new one shows.
            dialog = host.findChild<ExportOptionsDialog*>();
            return answered || (dialog && dialog->isVisible());
        }, test::kAwaitLimitMs));
        return answered ? nullptr : dialog;
    }

    QWidget host;
    bool answered = false;
    std::optional<DocExportOptions> answer;
};

TEST_F(ExportOptionsDialogTest, WithoutImagesTheStoredDefaultsComeBackAtOnce) {
    ASSERT_TRUE(awaitResult(orgs.setSetting(settings_keys::kPdfShowStamp, QStringLiteral("0"))).isOk());
    state.markStale();
    EXPECT_EQ(ask(), nullptr);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->includeSignature);
    EXPECT_FALSE(answer->includeStamp);
    // The immediate path takes an unset signature setting as on and does not write that default
    // back.
    EXPECT_EQ(setting(settings_keys::kPdfShowSignature), QStringLiteral("<none>"));
}

TEST_F(ExportOptionsDialogTest, StampOnlyOffersTheStampAndOpenWritesBoth) {
    ASSERT_TRUE(awaitResult(orgs.setSetting(settings_keys::kPdfShowSignature, QStringLiteral("0"))).isOk());
    ASSERT_TRUE(upload(DocBrandRepository::kStamp, test::pngBytes({40, 20})).isOk());
    ExportOptionsDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    // Without a signature image there is no switch for it, so its stored 0 passes unchanged into
    // the answer.
    EXPECT_EQ(dialog->signatureSwitch(), nullptr);
    ASSERT_NE(dialog->stampSwitch(), nullptr);
    EXPECT_TRUE(dialog->stampSwitch()->isChecked());
    // Focus depends on the window being active, so being the default button is accepted too.
    EXPECT_TRUE(dialog->confirmButton()->hasFocus() || dialog->confirmButton()->isDefault());
    dialog->stampSwitch()->click();
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, test::kAwaitLimitMs));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->includeSignature);
    EXPECT_FALSE(answer->includeStamp);
    EXPECT_EQ(setting(settings_keys::kPdfShowSignature), QStringLiteral("0"));
    EXPECT_EQ(setting(settings_keys::kPdfShowStamp), QStringLiteral("0"));

    // The next export starts from the confirmed choice.
    dialog = ask();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->stampSwitch()->isChecked());
    dialog->reject();
}

TEST_F(ExportOptionsDialogTest, CancelAndEscapeWriteNothing) {
    ASSERT_TRUE(upload(DocBrandRepository::kSignature, test::pngBytes({40, 20})).isOk());
    ASSERT_TRUE(upload(DocBrandRepository::kStamp, test::pngBytes({30, 30})).isOk());
    for (bool escape : {false, true}) {
        ExportOptionsDialog* dialog = ask();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->signatureSwitch(), nullptr);
        // The flip gives the cancel something to discard; the settings must still be unset after
        // it in both rounds.
        dialog->signatureSwitch()->click();
        if (escape) QTest::keyClick(dialog, Qt::Key_Escape);
        else dialog->cancelButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, test::kAwaitLimitMs));
        EXPECT_FALSE(answer);
        EXPECT_EQ(setting(settings_keys::kPdfShowSignature), QStringLiteral("<none>"));
        EXPECT_EQ(setting(settings_keys::kPdfShowStamp), QStringLiteral("<none>"));
        QTest::qWait(50);  // the closed dialog is deleted
    }
}

TEST_F(ExportOptionsDialogTest, ATapOutsideCancelsWhileItsOwnSwitchesAreInside) {
    ASSERT_TRUE(upload(DocBrandRepository::kSignature, test::pngBytes({40, 20})).isOk());
    ExportOptionsDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->signatureSwitch(), nullptr);
    QTest::mouseClick(dialog->signatureSwitch(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answered);
    // Without a position QTest clicks the centre of the widget. Sent to host itself, the click
    // counts as outside the dialog and ends in an empty answer.
    QTest::mouseClick(&host, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, test::kAwaitLimitMs));
    EXPECT_FALSE(answer);
    EXPECT_EQ(setting(settings_keys::kPdfShowSignature), QStringLiteral("<none>"));
}

}  // namespace
}  // namespace dv
