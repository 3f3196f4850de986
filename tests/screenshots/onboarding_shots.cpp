/*
 * Registers a screenshot of each of four wizard steps and one more with the calendar list open.
 * OnboardingShot builds the real screen and walks it to the wanted step by filling in fields and
 * advancing the flow, so a later step passes through those before it. The whole walk happens in
 * the constructor, and the registered functions just choose the step.
 */
#include "screenshot_registry.h"
#include "shot_context.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/onboarding/presentation/onboarding_screen.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/settings_branding/data/organization_repository.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dv::shots {
namespace {

// The wizard on a given step, over a database file that is never opened.
class OnboardingShot final : public QWidget {
public:
    OnboardingShot(ShotContext& c, int step)
        : db_(appDatabaseConfig(c.dir.filePath(QStringLiteral("data/dalvor.db")), SecretBytes::fromText(QStringLiteral("shots")),
                                std::make_shared<SystemClock>())),
          repo_(db_) {
        auto* screen = new OnboardingScreen(c.app().prefs(), c.app().secureStore(), repo_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        // QLineEdit emits textEdited for a user's typing but not for setText(), so the signal is
        // sent by hand to let the screen take the text as typed.
        auto type = [screen](const char* field, const QString& text) {
            auto* edit = screen->findChild<QLineEdit*>(QString::fromLatin1(field));
            edit->setText(text);
            emit edit->textEdited(text);
        };
        // The comparisons rely on the steps being numbered in wizard order. For Financial the
        // first two conditions hold, so next() runs twice; for Protection all three hold and it
        // runs four times, the last one being held back by the passphrase.
        if (step > OnboardingFlow::Language) screen->flow().next();
        if (step > OnboardingFlow::Company) {
            type("nameAr", QStringLiteral("مكتب الريان العقاري"));
            type("nameEn", QStringLiteral("Al Rayyan Real Estate"));
            screen->flow().next();
        }
        if (step > OnboardingFlow::Financial) {
            screen->flow().next();
            type("passphrase", QStringLiteral("short"));
            type("confirmation", QStringLiteral("short"));
            // With both entries alike and the box ticked, the length is what is left to complain
            // about.
            screen->findChild<QCheckBox*>(QStringLiteral("acknowledged"))->setChecked(true);
            screen->flow().next();  // shows the length error
        }
    }

private:
    // Must stay above repo_, which is constructed from it: members are initialised in the order
    // they are declared.
    AppDatabase db_;
    OrganizationRepository repo_;
};

}  // namespace

DV_SCREENSHOT("onboarding.1_language", [](ShotContext& c) { return new OnboardingShot(c, OnboardingFlow::Language); });
DV_SCREENSHOT("onboarding.2_company", [](ShotContext& c) { return new OnboardingShot(c, OnboardingFlow::Company); });
DV_SCREENSHOT("onboarding.3_financial", [](ShotContext& c) { return new OnboardingShot(c, OnboardingFlow::Financial); });
DV_SCREENSHOT("onboarding.3_financial_calendar_open", [](ShotContext& c) {
    // The shot is also the timer's context object, so the call is dropped if the shot is destroyed
    // before the timer fires.
    auto* shot = new OnboardingShot(c, OnboardingFlow::Financial);
    // Opened once the window shows: the list is a pop-up window of its own.
    QTimer::singleShot(0, shot, [shot] { shot->findChild<QComboBox*>(QStringLiteral("calendar"))->showPopup(); });
    return shot;
}, QSize(800, 600));  // within the offscreen screen, which would push the list aside
DV_SCREENSHOT("onboarding.4_protection", [](ShotContext& c) { return new OnboardingShot(c, OnboardingFlow::Protection); });

}  // namespace dv::shots
