/*
 * Drives a real UpdateBanner through real downloads from the loopback server and checks its texts,
 * buttons, colours and visibility in English and Arabic. A test publishes a feed first and then
 * calls banner(), which builds the controller and so starts the check. From there the test waits
 * for a phase with reaches() and looks up the banner's parts by object name. How the served
 * response behaves decides which phase comes next.
 */
#include "features/updates/presentation/update_banner.h"

#include "features/updates/application/update_controller.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"
#include "update_fixture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv::test {
namespace {

using Response = LoopbackServer::Response;

// The banner at the top of a window-like host, in one interface language.
class UpdateBannerTest : public UpdateFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Language and layout direction hold for the whole application, so they are set before
    // banner() builds any widget.
    void SetUp() override {
        CurrentLanguage::set(GetParam());
        QApplication::setLayoutDirection(CurrentLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void TearDown() override {
        CurrentLanguage::set("ar");
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Builds the widgets on the first call, which gives the test time to publish its feed before
    // the controller starts checking. controller() and reaches() use controller_ unchecked, so
    // banner() has to be called before them.
    UpdateBanner& banner() {
        if (!banner_) {
            controller_ = std::make_unique<UpdateController>(service());
            host_ = std::make_unique<QWidget>();
            host_->resize(720, 120);
            auto* column = new QVBoxLayout(host_.get());
            column->setContentsMargins(0, 0, 0, 0);
            banner_ = new UpdateBanner(*controller_, host_.get());
            column->addWidget(banner_);
            // The stretch takes the spare height, so the banner stays at the top of the 120-pixel
            // host.
            column->addStretch(1);
            host_->show();
        }
        return *banner_;
    }
    UpdateController& controller() { return *controller_; }
    // Runs the event loop while it waits, which the server needs too, since it answers from the
    // same loop.
    bool reaches(UpdatePhase phase) {
        return QTest::qWaitFor([&] { return controller_->state().phase == phase; }, test::kAwaitLimitMs);
    }
    // findChild gives null for an unknown name or a wrong widget type, and callers use the result
    // unchecked, so names here must match the banner's object names.
    template <typename W>
    W* part(const char* name) { return banner().findChild<W*>(name); }
    QString message() { return part<QLabel>("message")->text(); }
    // A part of a hidden banner counts as not visible, so a false result tells about the part
    // itself only while the banner is shown.
    bool showing(const char* name) { return part<QWidget>(name)->isVisible(); }

    // Keeps a picture of the banner under the build folder.
    void snapshot(const QString& phase) {
        // Lets pending layout and paint events run, so the picture shows the current phase.
        QApplication::processEvents();
        const QString dir = QApplication::applicationDirPath() + QStringLiteral("/screenshots/updates");
        QDir().mkpath(dir);
        EXPECT_TRUE(banner().grab().save(QStringLiteral("%1/update_banner_%2_%3.png").arg(dir, phase, GetParam())));
    }
    bool english() const { return QString(GetParam()) == "en"; }
    QString pick(const char* ar, const char* en) const { return QString::fromUtf8(english() ? en : ar); }

private:
    std::unique_ptr<UpdateController> controller_;
    // Declared after controller_ and so destroyed before it: the banner, a child of this host,
    // holds a reference to the controller.
    std::unique_ptr<QWidget> host_;
    UpdateBanner* banner_ = nullptr;
};

TEST_P(UpdateBannerTest, ShowsEachPhaseWithItsActions) {
    // The server announces 3000 bytes and stops after 1000, which holds the download at a known
    // point until the stall timeout ends it.
    const UpdateInfo info = publishInstaller("0.2.0", QByteArray(3000, 'i'), Response::stallingAfter(1000));
    publishFeed(signedFeed(payloadFor(info)));
    EXPECT_FALSE(banner().isVisible());  // while checking

    ASSERT_TRUE(reaches(UpdatePhase::available));
    EXPECT_TRUE(banner().isVisible());
    EXPECT_EQ(message(), pick("يتوفّر تحديث جديد — الإصدار", "A new update is available — Version"));
    EXPECT_EQ(part<QLabel>("version")->text(), "0.2.0");
    EXPECT_EQ(part<QPushButton>("updateNow")->text(), pick("حدّث الآن", "Update now"));
    EXPECT_EQ(part<QToolButton>("dismiss")->toolTip(), pick("لاحقًا", "Later"));
    EXPECT_TRUE(showing("dismiss"));
    EXPECT_FALSE(showing("retry"));
    snapshot("available");

    part<QPushButton>("updateNow")->click();
    // click() runs its handlers before it returns, so this text is read before the event loop can
    // deliver any reply.
    EXPECT_EQ(message(), pick("جارٍ تنزيل التحديث…", "Downloading update…"));  // 0 of 0: no percentage
    // 1000 of 3000 bytes is 33.3 percent, shown as 33%.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message().endsWith("33%"); }, test::kAwaitLimitMs)) << message().toStdString();
    EXPECT_FALSE(showing("updateNow"));
    EXPECT_FALSE(showing("dismiss"));  // a running download cannot be put aside
    snapshot("downloading");

    ASSERT_TRUE(reaches(UpdatePhase::error));  // the transfer stalled
    EXPECT_EQ(message(), pick("تعذّر التحديث. حاول مرة أخرى.", "Update failed. Please try again."));
    EXPECT_EQ(part<QPushButton>("retry")->text(), pick("إعادة المحاولة", "Retry"));
    EXPECT_TRUE(showing("dismiss"));
    snapshot("error");

    // The same 3000 bytes now arrive in full, so they match the digest in the feed already read
    // and no new check is needed.
    server.serve(QString::fromLatin1(kInstallerPath), Response::withStatus(200, QByteArray(3000, 'i')));
    part<QPushButton>("retry")->click();
    ASSERT_TRUE(reaches(UpdatePhase::launching));
    EXPECT_EQ(message(), pick("جارٍ التثبيت — سيُعاد تشغيل التطبيق", "Installing — the app will restart"));
    EXPECT_FALSE(showing("retry"));
    EXPECT_FALSE(showing("dismiss"));
    snapshot("launching");
    // One call after two attempts: the stalled download never got as far as the launcher.
    EXPECT_EQ(launcher.calls.size(), 1);
}

TEST_P(UpdateBannerTest, DismissHidesTheBanner) {
    publishFeed(signedFeed(payloadFor(publishInstaller("0.2.0", "x"))));
    banner();
    ASSERT_TRUE(reaches(UpdatePhase::available));
    part<QToolButton>("dismiss")->click();
    EXPECT_FALSE(banner().isVisible());
}

TEST_P(UpdateBannerTest, NeverAppearsWithoutANewerRelease) {
    // 0.1.1 with a build suffix does not count as newer than the running version, so the check
    // ends without a release.
    publishFeed(signedFeed(payloadFor({"0.1.1+3", "https://x.test/a", {}, "00"})));
    banner();
    ASSERT_TRUE(reaches(UpdatePhase::none));
    // Gives a late show event its chance before the banner is found hidden.
    QApplication::processEvents();
    EXPECT_FALSE(banner().isVisible());
}

TEST_P(UpdateBannerTest, DownloadOfUnknownSizeShowsNoPercentage) {
    Response unknown = Response::stallingAfter(1000);
    // Without a length header the client cannot learn the total; the stall keeps the download
    // running while the message is read.
    unknown.sendLength = false;
    publishFeed(signedFeed(payloadFor(publishInstaller("0.2.0", QByteArray(3000, 'i'), unknown))));
    banner();
    ASSERT_TRUE(reaches(UpdatePhase::available));
    controller().downloadAndInstall();
    // progress can be read at once, because downloadAndInstall() sets it to 0 of 0 before it
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller().state().progress->received == 1000; }, test::kAwaitLimitMs));
    EXPECT_EQ(message(), pick("جارٍ تنزيل التحديث…", "Downloading update…"));
}

TEST_P(UpdateBannerTest, DrawsWithTheThemesColoursAndFollowsItsChanges) {
    // The theme is one shared instance, so the test sets its own starting point here and puts
    // Light back at the end.
    DvTheme::instance().apply(Brightness::Light, 1.0);
    publishFeed(signedFeed(payloadFor(publishInstaller("0.2.0", "x"))));
    banner();
    ASSERT_TRUE(reaches(UpdatePhase::available));
    const auto stripAndButton = [&] {
        QApplication::processEvents();
        const QImage shot = banner().grab().toImage();
        const QPushButton* button = part<QPushButton>("updateNow");
        // Three pixels in from the left edge at half height is clear of the button's corners, so
        // the sample is its plain fill.
        const QPoint inButton = button->mapTo(&banner(), QPoint(3, button->height() / 2));
        return std::pair{shot.pixelColor(1, 1), shot.pixelColor(inButton)};
    };
    EXPECT_EQ(stripAndButton(), std::pair(AppColorTokens::light().primary, AppColorTokens::light().accent));

    DvTheme::instance().apply(Brightness::Dark, 1.0);
    // Nothing rebuilds the banner in between, so matching dark colours show that it followed the
    // theme's change.
    EXPECT_EQ(stripAndButton(), std::pair(AppColorTokens::dark().primary, AppColorTokens::dark().accent));
    EXPECT_EQ(banner().colors(), UpdateBannerColors::dark());
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// Runs each test above once per language; the parameter also ends the picture names, as in
// update_banner_error_ar.png.
INSTANTIATE_TEST_SUITE_P(Languages, UpdateBannerTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace dv::test
