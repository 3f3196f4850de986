/*
 * The tests read preferences from a QSettings with loadPrefs and change them through AppPrefs,
 * which publishes a new state and writes to the same settings object. Values planted directly in
 * the store check how loading treats texts that AppPrefs would not have written.
 */
#include "features/settings_branding/application/app_prefs.h"

#include "support/test_env.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;

namespace {
// The INI file is named after the running test, so tests do not see each other's values, and SetUp
// clears what an earlier run may have left. The file member must stay before store, whose
// initialiser uses it.
struct AppPrefsTest : ::testing::Test {
    QString file = test::tempDir("prefs") + "/" +
                   QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
    QSettings store{file, QSettings::IniFormat};
    void SetUp() override { store.clear(); }
};
}  // namespace

TEST_F(AppPrefsTest, FreshInstallStartsArabicSystemThemeNormalSize) {
    EXPECT_EQ(loadPrefs(store), (AppPrefsState{QStringLiteral("ar"), ThemeMode::system, 1.0}));
}

TEST_F(AppPrefsTest, TextScaleIsClampedWhenSetOrBumped) {
    AppPrefs prefs(store);
    // With bump, set is a step added to start; otherwise it is the new value. The limits are 0.9
    // and 1.6: 1.6 + 0.1 is held at 1.6, and 0.9 - 0.1 at 0.9.
    struct Case { double start, set; bool bump; double want; };
    for (const Case& c : {Case{1.0, 2.0, false, 1.6}, Case{1.0, 0.5, false, 0.9}, Case{1.6, 0.1, true, 1.6},
                          Case{0.9, -0.1, true, 0.9}, Case{1.0, 1.15, false, 1.15}, Case{1.0, 0.1, true, 1.1}}) {
        prefs.setTextScale(c.start);
        c.bump ? prefs.bumpTextScale(c.set) : prefs.setTextScale(c.set);
        EXPECT_DOUBLE_EQ(prefs.state().textScale, c.want) << c.start << " " << c.set;
        EXPECT_DOUBLE_EQ(store.value("pref.textScale").toDouble(), c.want);
    }
}

TEST_F(AppPrefsTest, ChangesPublishAtOnceAndSurviveARestart) {
    {
        AppPrefs prefs(store);
        QSignalSpy spy(&prefs, &AppPrefs::changed);
        prefs.toggleLocale();
        EXPECT_EQ(prefs.state().locale, QStringLiteral("en"));
        prefs.toggleLocale();
        EXPECT_EQ(prefs.state().locale, QStringLiteral("ar"));
        prefs.setLocale(QStringLiteral("en_US"));
        prefs.setThemeMode(ThemeMode::dark);
        prefs.setThemeMode(ThemeMode::dark);  // unchanged: no new state
        // Two toggles, the switch to en_US and the first change to dark make four signals.
        EXPECT_EQ(spy.count(), 4);
    }
    store.sync();
    QSettings reopened(file, QSettings::IniFormat);
    EXPECT_EQ(loadPrefs(reopened), (AppPrefsState{QStringLiteral("en"), ThemeMode::dark, 1.0}));
}

TEST_F(AppPrefsTest, OnlyArabicAndEnglishAreInterfaceLanguages) {
    for (const char* stored : {"fr", "xx_YY", "en-GB"}) {
        store.setValue("pref.locale", stored);
        EXPECT_EQ(loadPrefs(store).locale, QLatin1String(stored) == QLatin1String("en-GB") ? "en" : "ar") << stored;
    }
    AppPrefs prefs(store);
    prefs.setLocale(QStringLiteral("fr"));
    // The refused language leaves the state at what was loaded from en-GB, the last value the loop
    // stored.
    EXPECT_EQ(prefs.state().locale, QStringLiteral("en"));
    EXPECT_EQ(store.value("pref.locale").toString(), QStringLiteral("en-GB"));  // left as it was
}

TEST_F(AppPrefsTest, UnknownThemeNameAndNonNumericScaleFallBackToDefaults) {
    store.setValue("pref.theme", "sepia");
    store.setValue("pref.textScale", "big");
    EXPECT_EQ(loadPrefs(store), AppPrefsState{});
    store.setValue("pref.textScale", 3.0);  // read as stored
    EXPECT_DOUBLE_EQ(loadPrefs(store).textScale, 3.0);
}
