/*
 * Drives the onboarding wizard through its widgets, found by object name, with simulated key
 * presses and clicks, then checks the flow's state, the database, the preferences and the
 * in-memory secure store. A test starts from a new screen on the language step; reachProtection
 * fills in the steps up to the protection step, typePassphrase fills in that one and clickNext
 * submits it. Finishing runs asynchronously, so a test has to wait for the finished signal or for
 * busy to clear before it reads the results.
 */
#include "features/onboarding/presentation/onboarding_screen.h"

#include "core/domain/failure_text.h"
#include "core/security/secure_store.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/application/app_prefs.h"
#include "support/fixtures/app_db_fixture.h"
#include "features/onboarding/type_text.h"
#include "features/settings_branding/data/organization_repository.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

using namespace dv;
using dv::test::awaitResult;

namespace {

// The wizard over a real database, a private preferences file and an
// in-memory secure store, driven as a person would.
class OnboardingScreenTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Both the current language and the preference are set before the screen is built, because the
    // tests compare against English literals and expect "en" as the new organisation's locale.
    OnboardingScreenTest()
        : prefsStore(test::tempDir(QStringLiteral("onboarding")) + QStringLiteral("/prefs.ini"), QSettings::IniFormat) {
        CurrentLanguage::set(QStringLiteral("en"));
        prefs.setLocale(QStringLiteral("en"));
        screen = std::make_unique<OnboardingScreen>(prefs, *secure, repo);
        screen->show();
    }
    // The current language is static state that outlives the fixture, so it goes back to Arabic
    // for the tests that follow.
    ~OnboardingScreenTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    // Lookup is by type and object name, so renaming a widget in the screen fails here with the
    // missing name in the message.
    template <typename W>
    W* child(const char* name) {
        W* w = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char* field, const QString& text) {
        auto* edit = child<QLineEdit>(field);
        edit->clear();
        test::typeText(edit, text);
    }
    void clickNext() { QTest::mouseClick(child<QPushButton>("next"), Qt::LeftButton); }
    // A label counts as visible only when its parents are shown too, which is why the constructor
    // shows the screen. Text left in a hidden label counts as no error.
    QString errorShown() {
        auto* e = child<QLabel>("error");
        return e->isVisible() ? e->text() : QString();
    }
    int step() { return screen->flow().step(); }
    std::int64_t orgCount() { return scalar(QStringLiteral("SELECT count(*) FROM organizations")); }
    // Steps 1 to 3 filled in; the screen is on the protection step.
    void reachProtection(const QString& nameAr = QStringLiteral("مكتب الريان")) {
        clickNext();
        type("nameAr", nameAr);
        type("nameEn", QStringLiteral("   "));
        clickNext();
        type("vat", QStringLiteral("١٢.٥"));
        child<QComboBox>("calendar")->setCurrentIndex(1);
        clickNext();
        ASSERT_EQ(step(), OnboardingFlow::Protection);
    }
    void typePassphrase(const QString& pass, const QString& confirm, bool tick) {
        type("passphrase", pass);
        type("confirmation", confirm);
        child<QCheckBox>("acknowledged")->setChecked(tick);
    }

    // Declaration order matters: prefs is built on prefsStore, and the screen comes last because
    // it is built on prefs, secure and repo. It is therefore destroyed before them.
    QSettings prefsStore;
    AppPrefs prefs{prefsStore};
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    OrganizationRepository repo{*db};
    std::unique_ptr<OnboardingScreen> screen;
};

}  // namespace

// The happy path: what was typed on the steps must arrive in the organisation's row, and the
// passphrase in the secure store.
TEST_F(OnboardingScreenTest, FinishingStoresThePassphraseAndThenCreatesTheOrganisation) {
    EXPECT_FALSE(child<QPushButton>("back")->isVisible());
    reachProtection();
    EXPECT_EQ(child<QPushButton>("next")->text(), QStringLiteral("Start using Dalvor"));

    // The spy is connected before the click, so the signal cannot be missed.
    QSignalSpy finished(&screen->flow(), &OnboardingFlow::finished);
    // Nine characters with the outer blanks, so it passes the minimum of 8; the store must hold
    // those blanks as well.
    typePassphrase(QStringLiteral(" pass 12 "), QStringLiteral(" pass 12 "), true);
    clickNext();
    // Checked before the event loop runs again: the flow is already busy and Next is disabled, so
    // a second click cannot start another creation.
    EXPECT_TRUE(screen->flow().busy());
    EXPECT_FALSE(child<QPushButton>("next")->isEnabled());
    ASSERT_TRUE(finished.wait(test::kAwaitLimitMs));

    const auto org = awaitResult(repo.getOrg()).value();
    ASSERT_TRUE(org.has_value());
    EXPECT_EQ(org->nameAr, QStringLiteral("مكتب الريان"));
    EXPECT_EQ(org->nameEn, std::nullopt);  // blank English name: none
    // "١٢.٥" is 12.5 %, held as 1250 basis points.
    EXPECT_EQ(org->vatRateBp, 1250);
    EXPECT_EQ(org->defaultCalendar, QStringLiteral("hijri"));
    EXPECT_EQ(org->defaultLocale, QStringLiteral("en"));
    EXPECT_EQ(secure->read(OnboardingFlow::kPassphraseKey).value, QByteArray(" pass 12 "));  // exactly as typed
    EXPECT_EQ(errorShown(), QString());
}

// Walks forward through the steps with bad input at each, correcting it only after the refusal has
// been seen.
TEST_F(OnboardingScreenTest, StepChecksKeepTheUserOnTheStep) {
    clickNext();
    type("nameAr", QStringLiteral("   "));
    clickNext();
    EXPECT_EQ(step(), OnboardingFlow::Company);
    EXPECT_EQ(errorShown(), QStringLiteral("This field is required"));
    // Back keeps the error line until Next is pressed again.
    QTest::mouseClick(child<QPushButton>("back"), Qt::LeftButton);
    EXPECT_EQ(step(), OnboardingFlow::Language);
    EXPECT_EQ(errorShown(), QStringLiteral("This field is required"));
    // The language step has nothing to refuse, so Next moves on and clears the old error.
    clickNext();
    EXPECT_EQ(errorShown(), QString());

    type("nameAr", QStringLiteral("مكتب"));
    clickNext();
    // A rate that is no number is said, not taken as 15 %: the Arabic decimal mark, grouping, letters.
    for (const QString& rate : {QStringLiteral("١٢٫٥"), QStringLiteral("1,5"), QStringLiteral("abc")}) {
        type("vat", rate);
        clickNext();
        EXPECT_EQ(step(), OnboardingFlow::Financial) << rate.toStdString();
        EXPECT_EQ(errorShown(), QStringLiteral("The VAT rate was not read as a number — enter it with . as the decimal mark, e.g. 12.5"));
    }
    type("vat", QStringLiteral("١٢.٥"));
    clickNext();
    ASSERT_EQ(step(), OnboardingFlow::Protection);
    // Each row breaks one rule only: 7 characters, a different last digit, an unticked box. The
    // last message is the wording of the acknowledgement itself.
    const struct {
        const char* pass;
        const char* confirm;
        bool tick;
        const char* error;
    } cases[] = {
        {"1234567", "1234567", true, "At least 8 characters"},
        {"12345678", "12345679", true, "Passphrases do not match"},
        {"12345678", "12345678", false, "I wrote the passphrase down and stored it safely"},
    };
    for (const auto& c : cases) {
        typePassphrase(QString::fromLatin1(c.pass), QString::fromLatin1(c.confirm), c.tick);
        clickNext();
        EXPECT_EQ(errorShown(), QString::fromLatin1(c.error));
        EXPECT_EQ(step(), OnboardingFlow::Protection);
        // The refusal comes before any asynchronous work is started.
        EXPECT_FALSE(screen->flow().busy());
    }
    // After all the refusals neither the database nor the secure store has been written to.
    EXPECT_EQ(orgCount(), 0);
    EXPECT_FALSE(secure->contains(OnboardingFlow::kPassphraseKey));
}

// An organisation created beforehand makes the wizard's own creation fail with a conflict. The
// passphrase is stored first, so it is still there afterwards.
TEST_F(OnboardingScreenTest, AFailedCreationShowsItsCodeClearsBusyAndKeepsThePassphrase) {
    ASSERT_TRUE(awaitResult(repo.createOrg(QStringLiteral("gregorian"), QStringLiteral("ar"), QStringLiteral("سابق"),
                                           std::nullopt, 1500))
                    .isOk());
    reachProtection();
    typePassphrase(QStringLiteral("12345678"), QStringLiteral("12345678"), true);
    clickNext();
    // The attempt ends in a failure, so the test waits for busy to clear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->flow().busy(); }, test::kAwaitLimitMs));
    EXPECT_EQ(errorShown(), failureText(AppFailure(ConflictFailure{QStringLiteral("orgExists"), std::nullopt})));
    EXPECT_TRUE(child<QPushButton>("next")->isEnabled());
    EXPECT_EQ(step(), OnboardingFlow::Protection);
    EXPECT_EQ(secure->read(OnboardingFlow::kPassphraseKey).value, QByteArray("12345678"));  // finishing again overwrites it
    EXPECT_EQ(orgCount(), 1);
}

// The reverse case: the store refuses first, so the flow must stop before it writes an
// organisation.
TEST_F(OnboardingScreenTest, AKeyringThatRefusesThePassphraseCreatesNoOrganisation) {
    reachProtection();
    typePassphrase(QStringLiteral("12345678"), QStringLiteral("12345678"), true);
    // Set before the click, so that the write started by Next is the one refused.
    secure->failWith(SecureStore::Status::Unavailable);
    clickNext();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->flow().busy(); }, test::kAwaitLimitMs));
    EXPECT_EQ(errorShown(), failureText(AppFailure(UnexpectedFailure{})));
    EXPECT_TRUE(child<QPushButton>("next")->isEnabled());
    EXPECT_EQ(orgCount(), 0);
}

// The fixture starts in English, so this is a real change. It must reach the settings file's key
// as well as the state, without Next being pressed.
TEST_F(OnboardingScreenTest, ChoosingALanguageSetsThePreferenceAtOnce) {
    QTest::mouseClick(child<QPushButton>("lang-ar"), Qt::LeftButton);
    EXPECT_EQ(prefs.state().locale, QStringLiteral("ar"));
    EXPECT_EQ(prefsStore.value(QStringLiteral("pref.locale")).toString(), QStringLiteral("ar"));
}
