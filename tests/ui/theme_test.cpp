#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace dv;

namespace {
struct ThemeTest : ::testing::Test {
    void TearDown() override { DvTheme::instance().apply(Brightness::Light, 1.0); }
};
}  // namespace

TEST_F(ThemeTest, SwitchingBrightnessChangesEveryTokenAtOnce) {
    auto& theme = DvTheme::instance();
    theme.apply(Brightness::Light, 1.0);
    EXPECT_EQ(DvTheme::tokens(), AppColorTokens::light());
    EXPECT_EQ(DvTheme::tokens().primary, QColor(0x22, 0x30, 0x49));
    int signals_ = 0;
    QObject::connect(&theme, &DvTheme::changed, [&] { ++signals_; });
    theme.apply(Brightness::Dark, 1.0);
    EXPECT_EQ(DvTheme::tokens(), AppColorTokens::dark());
    EXPECT_EQ(DvTheme::tokens().background, QColor(0x17, 0x15, 0x14));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppColorTokens::dark().background);
    theme.apply(Brightness::Dark, 1.0);  // no change, no signal
    EXPECT_EQ(signals_, 1);
}

TEST_F(ThemeTest, TextStylesTakeTheirColourAndScaledSizeFromTheStyleSheet) {
    DvTheme::instance().apply(Brightness::Light, 1.6);
    QLabel small(QStringLiteral("caption"));
    setTextStyle(&small, DvTextStyle::BodySmall);
    small.ensurePolished();
    EXPECT_EQ(small.palette().color(QPalette::WindowText), AppColorTokens::light().textMuted);
    EXPECT_EQ(small.font().pixelSize(), 19);  // 12 x 1.6
    EXPECT_EQ(small.font().family(), QStringLiteral("IBM Plex Sans Arabic"));

    QLabel title(QStringLiteral("title"));
    setTextStyle(&title, DvTextStyle::TitleLarge);
    title.ensurePolished();
    EXPECT_EQ(title.font().pixelSize(), 32);  // 20 x 1.6
    EXPECT_EQ(title.palette().color(QPalette::WindowText), AppColorTokens::light().textPrimary);
}

TEST_F(ThemeTest, EmbeddedFontsRegister) { EXPECT_TRUE(DvTheme::loadFonts()); }

TEST_F(ThemeTest, InputBorderIsPrimaryWhenFocusedAndDangerOnError) {
    const QString css = buildAppTheme(Brightness::Light).styleSheet(1.0);
    EXPECT_TRUE(css.contains(QStringLiteral(":focus { border: 2px solid #223049")));
    EXPECT_TRUE(css.contains(QStringLiteral("*[dvError=\"true\"] { border: 1px solid #b91c1c")));
}
