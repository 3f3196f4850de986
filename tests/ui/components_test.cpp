#include "ui/brand/dalvor_logo.h"
#include "ui/brand/dalvor_mark.h"
#include "ui/components/centered_scroll.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_page.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_tabs.h"
#include "ui/theme/dv_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

TEST(DvPillTest, EachToneUsesItsStrongAndSoftTokens) {
    const AppColorTokens& t = AppColorTokens::light();
    struct Case { DvPillTone tone; QColor strong, soft; const char* name; };
    for (const Case& c : {Case{DvPillTone::ok, t.success, t.successSoft, "DvPillTone.ok"},
                          Case{DvPillTone::warn, t.warning, t.warningSoft, "DvPillTone.warn"},
                          Case{DvPillTone::bad, t.danger, t.dangerSoft, "DvPillTone.bad"},
                          Case{DvPillTone::muted, t.textMuted, t.background, "DvPillTone.muted"}}) {
        EXPECT_EQ(pillColors(c.tone, t).strong, c.strong) << c.name;
        EXPECT_EQ(pillColors(c.tone, t).soft, c.soft) << c.name;
        EXPECT_EQ(toString(c.tone), QLatin1String(c.name));
    }
}

TEST(DvTabsTest, TappingReportsTheIndexAndNeverChangesTheSelectionItself) {
    DvTabs tabs({{QStringLiteral("Overview"), std::nullopt}, {QStringLiteral("Units"), QStringLiteral("3")}}, 0);
    QSignalSpy spy(&tabs, &DvTabs::tabClicked);
    tabs.resize(400, tabs.height());
    tabs.show();
    QTest::mouseClick(tabs.button(1), Qt::LeftButton);
    QTest::mouseClick(tabs.button(0), Qt::LeftButton);  // the selected one reports too
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[1][0].toInt(), 0);
    EXPECT_EQ(tabs.selected(), 0);
    EXPECT_TRUE(tabs.button(0)->isSelected());
}

TEST(DvTabsTest, AnIndexMatchingNoTabSelectsNoneAndZeroCountStillShowsABadge) {
    DvTabs tabs({{QStringLiteral("A"), QStringLiteral("0")}, {QStringLiteral("A"), std::nullopt}}, 7);
    EXPECT_FALSE(tabs.button(0)->isSelected());
    EXPECT_FALSE(tabs.button(1)->isSelected());
    EXPECT_GT(tabs.button(0)->sizeHint().width(), tabs.button(1)->sizeHint().width());
}

TEST(DvPageTest, TitleRowHoldsTitleThenActionsAndBodyStartsSixteenBelow) {
    auto* body = new QWidget;
    auto* action = new QPushButton(QStringLiteral("New"));
    DvPage page(QStringLiteral("Tenants"), body, {action});
    page.setLayoutDirection(Qt::LeftToRight);
    page.resize(800, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.titleLabel()->x(), 24);
    EXPECT_EQ(page.titleLabel()->y(), 16);
    EXPECT_EQ(action->geometry().right(), 800 - 24 - 1);
    const int headerBottom = std::max(page.titleLabel()->geometry().bottom(), action->geometry().bottom());
    EXPECT_EQ(body->y(), headerBottom + 1 + 16);
    EXPECT_EQ(body->height(), 600 - 24 - body->y());
}

TEST(CenteredScrollTest, ShortChildIsCentredAndTallChildStartsAtTheTopPadding) {
    auto* card = new QWidget;
    card->setFixedSize(360, 200);
    CenteredScroll scroll(card);
    scroll.resize(800, 600);
    scroll.show();
    QApplication::processEvents();
    EXPECT_NEAR(card->mapTo(&scroll, QPoint(0, 0)).y() + 100, 300, 1);
    EXPECT_NEAR(card->mapTo(&scroll, QPoint(0, 0)).x() + 180, 400, 1);

    card->setFixedSize(360, 900);
    QApplication::processEvents();
    EXPECT_EQ(card->mapTo(&scroll, QPoint(0, 0)).y(), 24);
}

TEST(DvEmptyStateTest, EndsAtTheMessageWithoutAction) {
    DvEmptyState empty(DvIcon::Inbox, QStringLiteral("No properties yet"), QString());
    EXPECT_EQ(empty.findChildren<QAbstractButton*>().size(), 0);
    EXPECT_EQ(empty.titleLabel()->text(), QStringLiteral("No properties yet"));
}

TEST(BrandImageTest, DarkThemeSwapsBothImagesAndBack) {
    DalvorLogo logo(34);
    DalvorMark mark(32);
    DvTheme::instance().apply(Brightness::Dark, 1.0);
    EXPECT_EQ(logo.currentFile(), QStringLiteral(":/assets/brand/dalvor_logo_dark.png"));
    EXPECT_EQ(mark.currentFile(), QStringLiteral(":/assets/brand/dalvor_mark_dark.png"));
    DvTheme::instance().apply(Brightness::Light, 1.0);
    EXPECT_EQ(logo.currentFile(), QStringLiteral(":/assets/brand/dalvor_logo.png"));
    EXPECT_EQ(logo.height(), 34);
    EXPECT_GT(logo.width(), 34);  // width follows the picture's proportions
    EXPECT_EQ(mark.size(), QSize(32, 32));
}
