/*
 * Tests the settings screen from its small parts up to the whole: the choice of text preset, the
 * row that stacks, the card frame, the tabs and the personalization card. Selecting another tab
 * replaces the cards of the screen, and those of the tab left behind are deleted. Theme scale is
 * shared by the whole process, so the row test puts it back at its end.
 */
#include "features/settings_branding/presentation/personalization_card.h"
#include "features/settings_branding/presentation/segmented_choice.h"
#include "features/settings_branding/presentation/settings_card.h"
#include "features/settings_branding/presentation/system_card.h"
#include "features/settings_branding/presentation/about_card.h"
#include "features/settings_branding/presentation/audit_card.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/app_lock_card.h"
#include "features/custom_fields/presentation/custom_fields_settings_card.h"
#include "features/settings_branding/presentation/settings_fixture.h"
#include "ui/theme/dv_theme.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>

namespace dv {
namespace {

TEST(TextSizePresetTest, NearestPresetPrefersTheLargerOfTwoEquallyNear) {
    // 1.075 lies halfway between 1.0 and 1.15, 0.075 from either, and goes to the larger. Values
    // beyond the ends, 0.8 and 1.6, take the first and the last preset.
    const std::pair<double, int> cases[] = {{0.8, 0}, {0.9, 0}, {1.0, 1}, {1.075, 2},
                                            {1.15, 2}, {1.3, 3}, {1.6, 3}};
    for (auto [scale, index] : cases) EXPECT_EQ(nearestTextPreset(scale), index) << scale;
}

TEST(SettingRowTest, StacksAboveAScaleOf105AndFollowsAChange) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* row = new SettingRow(QStringLiteral("Text size"), new QPushButton(QStringLiteral("Large")));
    layout->addWidget(row);
    layout->addStretch(1);
    // At exactly 1.05 label and control still sit side by side; the final 1.0 proves that a
    // stacked row goes back.
    for (qreal scale : {1.0, 1.05, 1.15, 1.0}) {
        DvTheme::instance().apply(Brightness::Light, scale);
        host.resize(600, 300);
        host.show();
        QTest::qWait(1);
        // Both rectangles are mapped to host so that they share one origin, whatever widget the
        // label and the control sit in.
        const QRect label(row->label()->mapTo(&host, QPoint(0, 0)), row->label()->size());
        const QRect control(row->control()->mapTo(&host, QPoint(0, 0)), row->control()->size());
        const bool stacked = scale > 1.05;
        EXPECT_EQ(row->stacked(), stacked) << scale;
        if (stacked)
            EXPECT_GE(control.top(), label.bottom()) << scale;
        else
            EXPECT_LT(control.top(), label.bottom()) << scale;
    }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

TEST(SettingsCardFrameTest, ACardWithoutBodyShowsOnlyItsTitleRow) {
    SettingsCard bare(QStringLiteral("Title"), QStringLiteral("Sub"));
    SettingsCard full(QStringLiteral("Title"), QStringLiteral("Sub"), nullptr, new QLabel(QStringLiteral("body")));
    bare.resize(400, 10);
    full.resize(400, 10);
    EXPECT_EQ(bare.body(), nullptr);
    // A null body must reserve no room, so the card with a body has to be more than 12 pixels
    // taller.
    EXPECT_GT(full.sizeHint().height(), bare.sizeHint().height() + 12);
}

TEST(SettingsScreenTest, TabsHoldTheirCardsInOrderAndAreBuiltAnew) {
    test::SettingsFixture f;
    SettingsScreen* screen = f.open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->selectedTab(), 0);
    ASSERT_EQ(screen->cards().size(), 2);
    EXPECT_NE(qobject_cast<PersonalizationCard*>(screen->cards()[0]), nullptr);
    EXPECT_NE(qobject_cast<SystemCard*>(screen->cards()[1]), nullptr);

    screen->selectTab(int(SettingsTab::Organization));
    // No card is registered for this tab here, so the screen shows a single placeholder instead of
    // an empty page.
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards()[0]->objectName(), QStringLiteral("settings-placeholder"));

    screen->selectTab(int(SettingsTab::Fields));
    EXPECT_NE(f.card<CustomFieldsSettingsCard>(screen), nullptr);

    screen->selectTab(int(SettingsTab::DataSecurity));
    const auto cards = screen->cards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_NE(qobject_cast<BackupCard*>(cards[0]), nullptr);
    EXPECT_NE(qobject_cast<HealthCard*>(cards[1]), nullptr);
    EXPECT_NE(qobject_cast<AppLockCard*>(cards[2]), nullptr);
    EXPECT_NE(qobject_cast<AuditCard*>(cards[3]), nullptr);
    // QPointer turns null when its widget is destroyed, which a plain pointer could not show.
    QPointer<QWidget> firstHealth = cards[1];
    screen->selectTab(int(SettingsTab::About));
    EXPECT_NE(f.card<AboutCard>(screen), nullptr);
    QTest::qWait(0);
    // A widget dropped with deleteLater goes when this event is delivered, so it is sent before
    // the pointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstHealth.isNull());
}

TEST(SettingsCardsTest, EqualOrdersKeepTheOrderOfAdding) {
    SettingsCards cards;
    QStringList built;
    auto make = [&built](const QString& name) {
        // name is captured by value because the argument ends with the call. Returning null is
        // enough, since the test looks at the order of running and not at widgets.
        return [&built, name](FeatureServices&) -> QWidget* { built << name; return nullptr; };
    };
    cards.add(SettingsTab::Organization, 20, make(QStringLiteral("doc")));
    cards.add(SettingsTab::Organization, 10, make(QStringLiteral("brand")));
    cards.add(SettingsTab::Organization, 20, make(QStringLiteral("later")));
    test::FeatureFixture services;
    // Orders 20, 10 and 20 put brand first; doc and later tie, and doc was added earlier.
    for (const auto& c : cards.cards(SettingsTab::Organization)) c(services);
    EXPECT_EQ(built, (QStringList{QStringLiteral("brand"), QStringLiteral("doc"), QStringLiteral("later")}));
}

TEST(PersonalizationCardTest, ShowsTheNearestPresetAndWritesTheChoice) {
    test::SettingsFixture f;
    for (auto [scale, label] : {std::pair{1.6, "Larger"}, std::pair{1.075, "Large"}}) {
        f.prefs.setTextScale(scale);
        PersonalizationCard card(f.prefs);
        // The buttons are named by index, from segment-0 up, so the selected index leads to the
        // label shown.
        auto* chosen = card.textSize()->findChild<QPushButton*>(QStringLiteral("segment-%1").arg(card.textSize()->selected()));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->text(), QString::fromLatin1(label)) << scale;
    }
    PersonalizationCard card(f.prefs);
    // The scale is still 1.075 from the loop, so this click has to change it to reach 0.9.
    card.textSize()->findChild<QPushButton*>(QStringLiteral("segment-0"))->click();
    EXPECT_DOUBLE_EQ(f.prefs.state().textScale, 0.9);
    card.theme()->findChild<QPushButton*>(QStringLiteral("segment-2"))->click();
    EXPECT_EQ(f.prefs.state().themeMode, ThemeMode::dark);
}

}  // namespace
}  // namespace dv
