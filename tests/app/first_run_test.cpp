/*
 * Starts the application's own object graph over a temporary folder and checks what a first and a
 * later start do with it. RunFixture builds the scope from a folder, a database key and an
 * in-memory store; a test of two starts hands the same folder to two fixtures, the first destroyed
 * before the second is made. The parameterised flow drives the real widgets by mouse and keyboard
 * and then reads the database back, while the plain tests use the scope without a window. Results
 * arrive through the event loop, so the checks poll or await them.
 */
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/onboarding/presentation/onboarding_screen.h"
#include "features/onboarding/type_text.h"
#include "features/properties/data/geo/geo_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "features/settings_branding/data/organization_repository.h"
#include "support/test_env.h"

#include "app/shell/app_shell.h"
#include "app/shell/nav_rail.h"
#include "app/shell/org_brand_header.h"
#include "l10n/bi_text.h"
#include "support/slow_secure_store.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUuid>

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

using namespace dv;
using dv::test::awaitResult;

namespace {

const QString kKey = QStringLiteral("first-run-key-0123456789abcdefghijklmnopq=");

// A new UUID for each call gives each run its own folder, so a test meets an existing database
// only when it passes the same root twice.
QString newRoot() {
    return test::tempDir(QStringLiteral("first-run/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The application's own wiring over a folder tree: the real database, the
// organisation it holds, the settings hook; no network, tray or keyring. The
// secure store answers some time later, as the keyring does.
struct RunFixture {
    explicit RunFixture(QString rootFolder = newRoot(), const QString& key = kKey,
                        std::shared_ptr<MemorySecureStore> values = std::make_shared<MemorySecureStore>())
        : root(std::move(rootFolder)),
          prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat),
          values(std::move(values)) {
        AppScope::Overrides o;
        // The parameter of the same name has been moved from by now, so this-> is needed to reach
        // the member that still holds the store.
        o.secureStore = std::make_shared<test::SlowSecureStore>(this->values);
        o.folders = std::make_shared<FixedFolders>(root);
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
        o.trayAvailable = [] { return false; };
        o.serviceHooks = true;
        o.shellHooks.makeUpdateBanner = [] { return nullptr; };  // no release feed in tests
        scope = std::make_unique<AppScope>(SecretBytes::fromText(key), prefsStore, std::move(o));
    }
    // The current language is shared by the whole process; putting Arabic back keeps an English
    // run from changing the tests after it.
    ~RunFixture() { CurrentLanguage::set(QStringLiteral("ar")); }

    QString root;
    QSettings prefsStore;
    std::shared_ptr<MemorySecureStore> values;
    // Declared last and so destroyed first: the scope was given prefsStore itself, since a
    // QSettings cannot be copied, and must not outlive it.
    std::unique_ptr<AppScope> scope;
};

// The window as the application shows it: active, so keyboard focus is real.
void showActive(RootView& view) {
    // Returns void because ASSERT_TRUE needs it; a failure there leaves this helper and not the
    // calling test.
    view.resize(1280, 800);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
}

// One language and the office name expected with it. The text is UTF-8, so comparisons go through
// QString::fromUtf8. GoogleTest finds PrintTo by argument lookup and prints the language instead
// of raw bytes.
struct FirstRunCase {
    const char* language;
    const char* railName;  // the name the rail shows in that language
    friend void PrintTo(const FirstRunCase& c, std::ostream* os) { *os << c.language; }
};

class FirstRunFlow : public ::testing::TestWithParam<FirstRunCase> {};

}  // namespace

// From an empty database through the four steps to the shell, typed and
// clicked as a person would, then a second start on the same file.
TEST_P(FirstRunFlow, OnboardingEndsInTheShellAndASecondStartGoesStraightThere) {
    const FirstRunCase& c = GetParam();
    const bool english = QLatin1String(c.language) == QLatin1String("en");
    // The folder and the store live outside the block below, so the second start finds what the
    // first one left.
    const QString root = newRoot();
    auto values = std::make_shared<MemorySecureStore>();
    {
        // The view is declared after the run and so goes first at the end of the block, followed
        // by the scope, before the same file is opened again.
        RunFixture run(root, kKey, values);
        RootView view(*run.scope);
        showActive(view);
        AppRouter& router = run.scope->router();
        ASSERT_TRUE(QTest::qWaitFor([&] { return router.top() == AppRouter::Top::Onboarding; }, test::kAwaitLimitMs));
        OnboardingScreen* screen = nullptr;
        auto findScreen = [&] {
            return QTest::qWaitFor([&] { return (screen = view.findChild<OnboardingScreen*>()) != nullptr; }, test::kAwaitLimitMs);
        };
        ASSERT_TRUE(findScreen());
        // Looks up through the screen variable on each call, so once that points to a rebuilt
        // screen the same lambda finds the new buttons.
        auto button = [&](const char* name) { return screen->findChild<QPushButton*>(QString::fromLatin1(name)); };
        // Focus can be on no widget for a moment between steps, hence the null check inside the
        // poll.
        auto focused = [&](const char* name) {
            return QTest::qWaitFor([&] { return QApplication::focusWidget() &&
                                                QApplication::focusWidget()->objectName() == QLatin1String(name); },
                                   test::kAwaitLimitMs);
        };
        // Step 1: the language, which builds the whole interface again.
        if (english) {
            QTest::mouseClick(button("lang-en"), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.layoutDirection() == Qt::LeftToRight; }, test::kAwaitLimitMs));
            // The old screen is replaced, so the pointer is fetched again on each poll. It can be
            // null during the change, and the English button text shows that the new screen is the
            // one found.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                screen = view.findChild<OnboardingScreen*>();
                return screen && button("next")->text() == QLatin1String("Next");
            }, test::kAwaitLimitMs));
        }
        QTest::mouseClick(button("next"), Qt::LeftButton);
        // Step 2: each step's first field takes the keyboard.
        ASSERT_TRUE(focused("nameAr"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("مكتب الريان"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focused("nameEn"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("Al Rayyan"));
        // Return moves to the next step by itself: no button is clicked before the VAT field is
        // expected to have focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Step 3: the VAT rate, then the calendar chosen with the arrow key.
        ASSERT_TRUE(focused("vat"));
        // Selects what the field already holds, so the typed rate replaces it instead of being
        // added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Typed in Arabic-Indic digits with a dot: 12.5 percent, read back below as 1250, a
        // hundred units to one percent.
        test::typeText(QApplication::focusWidget(), QStringLiteral("١٢.٥"));
        auto* calendar = screen->findChild<QComboBox*>(QStringLiteral("calendar"));
        calendar->setFocus();
        QTest::keyClick(calendar, Qt::Key_Down);
        EXPECT_EQ(calendar->currentData().toString(), QStringLiteral("hijri"));
        QTest::mouseClick(button("next"), Qt::LeftButton);
        // Step 4: passphrase, confirmation, the box, and finishing.
        ASSERT_TRUE(focused("passphrase"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("correct horse"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focused("confirmation"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("correct horse"));
        auto* ack = screen->findChild<QCheckBox*>(QStringLiteral("acknowledged"));
        // A click counts only on the active part of a check box, and the middle of a wide widget
        // can miss it. The style gives the indicator's rectangle, and initFrom passes it the
        // layout direction, so the point is right in both languages.
        QStyleOptionButton box;
        box.initFrom(ack);
        QTest::mouseClick(ack, Qt::LeftButton, Qt::NoModifier,
                          ack->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, ack).center());
        ASSERT_TRUE(ack->isChecked());
        EXPECT_EQ(button("next")->text(), english ? QStringLiteral("Start using Dalvor") : QStringLiteral("ابدأ الاستخدام"));
        QTest::mouseClick(button("next"), Qt::LeftButton);

        ASSERT_TRUE(QTest::qWaitFor([&] { return router.top() == AppRouter::Top::Shell; }, test::kAwaitLimitMs));
        EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
        // The router reports the shell before the old screen is necessarily deleted, so its
        // removal is awaited separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.findChild<OnboardingScreen*>() == nullptr; }, test::kAwaitLimitMs));
        AppShell* shell = view.findChild<AppShell*>();
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(shell->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shell->rail()->header()->nameText() == QString::fromUtf8(c.railName); }, test::kAwaitLimitMs))
            << shell->rail()->header()->nameText().toStdString();
        // The window is titled with the office's name in the interface language, as the rail is.
        EXPECT_EQ(view.windowTitle(), QString::fromUtf8(c.railName) + QStringLiteral(" — Dalvor"));
        // Reads the inner store directly, past the slow wrapper, so the value must have been
        // written by now.
        EXPECT_EQ(values->read(OnboardingFlow::kPassphraseKey).value, QByteArray("correct horse"));

        OrganizationRepository organizations(run.scope->database());
        const auto org = awaitResult(organizations.getOrg()).value();
        ASSERT_TRUE(org.has_value());
        EXPECT_EQ(org->defaultLocale, QString::fromLatin1(c.language));
        EXPECT_EQ(org->vatRateBp, 1250);
        EXPECT_EQ(org->defaultCalendar, QStringLiteral("hijri"));
        // Anything but exactly one row becomes a failure, so this also proves that onboarding
        // wrote a single journal entry. Id and key are joined with a bar, and one comparison
        // covers both.
        auto journal = awaitResult(run.scope->database().run<QString>([](DbSession& s) -> Result<QString> {
            const SqlRows rows = s.select(QStringLiteral("SELECT entity_id, summary_key FROM change_log"));
            if (rows.size() != 1) return UnexpectedFailure{};
            return std::get<QString>(rows.at(0, 0)) + QLatin1Char('|') + std::get<QString>(rows.at(0, 1));
        }));
        ASSERT_TRUE(journal.isOk());
        EXPECT_EQ(journal.value(), org->id + QStringLiteral("|onboarding_completed"));
    }

    // The second start: same file, same keyring, same preferences.
    RunFixture again(root, kKey, values);
    RootView view(*again.scope);
    bool onboardingSeen = false;
    // Connected before the window is shown. A brief visit to onboarding sets the flag for good,
    // where a look at the final state would miss it.
    QObject::connect(&again.scope->router(), &AppRouter::changed, &view,
                     [&] { onboardingSeen |= again.scope->router().top() == AppRouter::Top::Onboarding; });
    showActive(view);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* shell = view.findChild<AppShell*>();
        return shell && shell->isVisible() && shell->rail()->header()->nameText() == QString::fromUtf8(c.railName);
    }, test::kAwaitLimitMs));
    EXPECT_FALSE(onboardingSeen);
    EXPECT_EQ(view.findChild<OnboardingScreen*>(), nullptr);
    EXPECT_EQ(view.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
}

// The last argument names each case by its language, so a failure reads as ar or en instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Languages, FirstRunFlow,
                         ::testing::Values(FirstRunCase{"ar", "مكتب الريان"}, FirstRunCase{"en", "Al Rayyan"}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(FirstRunTest, TheShellReadsItsSettingsFromTheDatabase) {
    RunFixture run;
    // Written through the repository and read back through the shell's hook, which shows that both
    // reach the same stored value. A key that was never written gives nullopt, not an empty
    // string.
    ASSERT_TRUE(awaitResult(run.scope->get<OrganizationRepository>().setSetting(QStringLiteral("close_to_tray"), QStringLiteral("1"))).isOk());
    auto value = awaitResult(run.scope->shell().hooks().getSetting(QStringLiteral("close_to_tray")));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_EQ(awaitResult(run.scope->shell().hooks().getSetting(QStringLiteral("last_backup_at"))), std::nullopt);
}

TEST(FirstRunTest, TheCityListsComeFromTheShippedAssets) {
    RunFixture run;
    const auto riyadh = awaitResult(run.scope->geo().cityByName(QStringLiteral("Riyadh")));
    // Two layers are checked before the dereference: the call succeeded, and it found a city.
    ASSERT_TRUE(riyadh.isOk() && riyadh.value());
    EXPECT_EQ(riyadh.value()->id, 3);
    // Equal addresses mean the repository is kept and not made again on each call.
    EXPECT_EQ(&run.scope->geo(), &run.scope->geo());
}

TEST(FirstRunTest, ADatabaseThatCannotBeOpenedShowsItsFailureCode) {
    const QString root = test::tempDir(QStringLiteral("first-run/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    {
        // Awaiting a query makes sure the file exists under the default key before the block
        // closes this scope and the other key is tried on it.
        RunFixture first(root);
        ASSERT_TRUE(awaitResult(first.scope->get<OrganizationRepository>().getOrg()).isOk());  // made with the right key
    }
    RunFixture wrongKey(root, QStringLiteral("another-key-0123456789abcdefghijklmnopqrs="));
    OrganizationSource& org = wrongKey.scope->organization();
    // Opening fails some time after the scope is built, so the state is read only once it has left
    // Loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return org.state() != OrganizationSource::State::Loading; }, test::kAwaitLimitMs));
    EXPECT_EQ(org.state(), OrganizationSource::State::Error);
    EXPECT_EQ(org.failureCode(), QStringLiteral("DVR-9004"));  // wrong key or damaged file
    // The router follows the organisation's state, so the failure gets its own top-level place and
    // not onboarding, which would treat the file as new.
    EXPECT_EQ(wrongKey.scope->router().top(), AppRouter::Top::OrganizationFailure);
}
