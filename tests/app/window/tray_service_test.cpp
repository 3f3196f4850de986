/*
 * Checks how closing, showing and quitting the main window work with the tray icon, without
 * needing a real system tray. A fixture hands the service a host, a window and a quit callback.
 * The tests then emit the host's signals by hand and read the outcome from the window's
 * visibility, the host's installed flag and the quit count.
 */
#include "app/window/main_window.h"
#include "app/window/tray_host.h"
#include "app/window/tray_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace dv {
namespace {

// A tray host whose icon the test clicks.
class FakeTrayHost final : public TrayHost {
public:
    bool exists() const override { return true; }
    void install() override { installed = true; }
    void remove() override { installed = false; }
    void showMessage(const QString& title, const QString&) override { messages << title; }
    bool installed = false;
    QStringList messages;
};

struct TrayFixture {
    explicit TrayFixture(std::shared_ptr<TrayHost> host) : window(tray) {
        tray.init(host, &window, [this] { ++quits; });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Declared before window because window's constructor takes it. Members are destroyed in
    // reverse order, so the service also outlives the window.
    TrayService tray{[] { return false; }};
    MainWindow window;
    int quits = 0;
};

TEST(TrayServiceTest, CloseHidesLeftClickShowsAndQuitRemovesTheIcon) {
    auto host = std::make_shared<FakeTrayHost>();
    TrayFixture f(host);
    EXPECT_TRUE(host->installed);
    f.tray.setCloseToTray(true);
    // close() gives false when the window refuses the close event, so it is hidden and still alive
    // for the clicks below.
    EXPECT_FALSE(f.window.close());
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.quits, 0);

    emit host->leftClicked();
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f.window));

    // Hidden again, so that the visibility checked next can only come from showChosen.
    f.window.hide();
    emit host->showChosen();
    EXPECT_TRUE(f.window.isVisible());

    emit host->exitChosen();
    EXPECT_FALSE(host->installed);
    EXPECT_FALSE(f.window.isVisible());  // closed for good, even with close-to-tray on
    EXPECT_EQ(f.quits, 1);
}

TEST(TrayServiceTest, WithoutATrayHostCloseQuitsEvenWithTheSettingOn) {
    TrayFixture f(std::make_shared<NullTrayHost>());
    f.tray.setCloseToTray(true);
    // The setting alone is not enough: with NullTrayHost there is no icon to bring a hidden window
    // back.
    EXPECT_FALSE(f.tray.hidesOnClose());
    EXPECT_TRUE(f.window.close());
}

TEST(TrayServiceTest, TheHostCarriesTheNoticesFallback) {
    auto host = std::make_shared<FakeTrayHost>();
    std::shared_ptr<TrayMessenger> messenger = host;
    messenger->showMessage(QStringLiteral("Rent due"), QStringLiteral("body"));
    EXPECT_EQ(host->messages, QStringList{QStringLiteral("Rent due")});
}

}  // namespace
}  // namespace dv
