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

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;
using dv::test::awaitResult;

namespace {

const QString kKey = QStringLiteral("first-run-key-0123456789abcdefghijklmnopq=");

// The application's own wiring over a fresh folder tree: the real database,
// the organisation it holds, the settings hook; no network, tray or keyring.
struct RunFixture {
    explicit RunFixture(QString rootFolder = test::tempDir(QStringLiteral("first-run/") +
                                                           QUuid::createUuid().toString(QUuid::WithoutBraces)),
                        const QString& key = kKey)
        : root(std::move(rootFolder)), prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat) {
        AppScope::Overrides o;
        o.secureStore = secure;
        o.folders = std::make_shared<FixedFolders>(root);
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
        o.trayAvailable = [] { return false; };
        o.serviceHooks = true;
        o.shellHooks.makeUpdateBanner = [] { return nullptr; };  // no release feed in tests
        scope = std::make_unique<AppScope>(SecretBytes::fromText(key), prefsStore, std::move(o));
    }

    QString root;
    QSettings prefsStore;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::unique_ptr<AppScope> scope;
};

}  // namespace

TEST(FirstRunTest, AnEmptyDatabaseOpensOnboardingWhichEndsAtTheDashboard) {
    RunFixture run;
    RootView view(*run.scope);
    view.resize(1280, 800);
    view.show();
    AppRouter& router = run.scope->router();
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.top() == AppRouter::Top::Onboarding; }, 10000));
    OnboardingScreen* screen = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (screen = view.findChild<OnboardingScreen*>()) != nullptr; }, 10000));

    auto next = [&] { QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("next")), Qt::LeftButton); };
    auto type = [&](const char* field, const QString& text) {
        test::typeText(screen->findChild<QLineEdit*>(QString::fromLatin1(field)), text);
    };
    next();
    type("nameAr", QStringLiteral("مكتب الريان"));
    type("nameEn", QStringLiteral("Al Rayyan"));
    next();
    next();
    type("passphrase", QStringLiteral("correct horse"));
    type("confirmation", QStringLiteral("correct horse"));
    screen->findChild<QCheckBox*>(QStringLiteral("acknowledged"))->setChecked(true);
    next();

    ASSERT_TRUE(QTest::qWaitFor([&] { return router.top() == AppRouter::Top::Shell; }, 10000));
    EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
    EXPECT_EQ(run.scope->organization().summary().nameEn, QStringLiteral("Al Rayyan"));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("مكتب الريان — Dalvor"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.findChild<OnboardingScreen*>() == nullptr; }, 10000));
    EXPECT_EQ(run.secure->read(OnboardingFlow::kPassphraseKey).value, QByteArray("correct horse"));

    const auto org = awaitResult(run.scope->get<OrganizationRepository>().getOrg()).value();
    ASSERT_TRUE(org.has_value());
    EXPECT_EQ(org->defaultLocale, QStringLiteral("ar"));
    EXPECT_EQ(org->vatRateBp, 1500);
    auto journal = awaitResult(run.scope->database().run<QString>([](DbSession& s) -> Result<QString> {
        const SqlRows rows = s.select(QStringLiteral("SELECT entity_id, summary_key FROM change_log"));
        if (rows.size() != 1) return UnexpectedFailure{};
        return std::get<QString>(rows.at(0, 0)) + QLatin1Char('|') + std::get<QString>(rows.at(0, 1));
    }));
    ASSERT_TRUE(journal.isOk());
    EXPECT_EQ(journal.value(), org->id + QStringLiteral("|onboarding_completed"));
}

TEST(FirstRunTest, TheShellReadsItsSettingsFromTheDatabase) {
    RunFixture run;
    ASSERT_TRUE(awaitResult(run.scope->get<OrganizationRepository>().setSetting(QStringLiteral("close_to_tray"), QStringLiteral("1"))).isOk());
    auto value = awaitResult(run.scope->shell().hooks().getSetting(QStringLiteral("close_to_tray")));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_EQ(awaitResult(run.scope->shell().hooks().getSetting(QStringLiteral("last_backup_at"))), std::nullopt);
}

TEST(FirstRunTest, TheCityListsComeFromTheShippedAssets) {
    RunFixture run;
    const auto riyadh = awaitResult(run.scope->geo().cityByName(QStringLiteral("Riyadh")));
    ASSERT_TRUE(riyadh.isOk() && riyadh.value());
    EXPECT_EQ(riyadh.value()->id, 3);
    EXPECT_EQ(&run.scope->geo(), &run.scope->geo());
}

TEST(FirstRunTest, ADatabaseThatCannotBeOpenedShowsItsFailureCode) {
    const QString root = test::tempDir(QStringLiteral("first-run/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    {
        RunFixture first(root);
        ASSERT_TRUE(awaitResult(first.scope->get<OrganizationRepository>().getOrg()).isOk());  // made with the right key
    }
    RunFixture wrongKey(root, QStringLiteral("another-key-0123456789abcdefghijklmnopqrs="));
    OrganizationSource& org = wrongKey.scope->organization();
    ASSERT_TRUE(QTest::qWaitFor([&] { return org.state() != OrganizationSource::State::Loading; }, 10000));
    EXPECT_EQ(org.state(), OrganizationSource::State::Error);
    EXPECT_EQ(org.failureCode(), QStringLiteral("DVR-9004"));  // wrong key or damaged file
    EXPECT_EQ(wrongKey.scope->router().top(), AppRouter::Top::OrganizationFailure);
}
