/*
 * Drives the wizard with a step counter and announces each change of step, error or busy state
 * through changed(). next() checks the fields of the current step and either fails in place or
 * advances. On the last step it hands over to finish(), which chains two asynchronous calls. busy_
 * is set when that chain starts and cleared only by fail(), so after a success next() does nothing
 * more.
 */
#include "features/onboarding/application/onboarding_flow.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/logging/app_logger.h"
#include "core/security/secure_store.h"
#include "features/onboarding/application/onboarding_rules.h"
#include "features/settings_branding/data/organization_repository.h"
#include "l10n/bi_text.h"

namespace dv {

const QString OnboardingFlow::kPassphraseKey = QStringLiteral("dalvor.backup.pass.v1");

// The repository and the store are held by reference and must outlive the flow.
OnboardingFlow::OnboardingFlow(OrganizationRepository& organizations, SecureStore& secureStore,
                               std::function<QString()> currentLanguage, QObject* parent)
    : QObject(parent),
      organizations_(organizations),
      secureStore_(secureStore),
      currentLanguage_(std::move(currentLanguage)) {}

void OnboardingFlow::back() {
    if (step_ == Language) return;
    --step_;
    emit changed();
}

void OnboardingFlow::next() {
    // A second click while the store or the repository is still answering must not start the chain
    // again.
    if (busy_) return;
    // No signal is needed here: fail(), finish() and the advance at the end each emit changed()
    // once the new state is set.
    error_.reset();
    switch (step_) {
    case Company:
        if (nameAr.trimmed().isEmpty()) {
            fail(bi(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("This field is required")));
            return;
        }
        break;
    case Financial:
        if (!vatRateReadable(vatText)) {
            fail(bi(QStringLiteral("لم تُقرأ نسبة الضريبة كرقم — أدخلها بالنقطة (.) فاصلةً عشرية، مثل 12.5"),
                    QStringLiteral("The VAT rate was not read as a number — enter it with . as the decimal mark, e.g. 12.5")));
            return;
        }
        break;
    // The outcomes here return instead of breaking, because the increment below would take step_
    // from 3 to 4, past the last step.
    case Protection:
        switch (checkPassphrase(passphrase, confirmation, acknowledged)) {
        case PassphraseProblem::TooShort:
            fail(bi(QStringLiteral("8 أحرف على الأقل"), QStringLiteral("At least 8 characters")));
            return;
        case PassphraseProblem::Mismatch:
            fail(bi(QStringLiteral("العبارتان غير متطابقتين"), QStringLiteral("Passphrases do not match")));
            return;
        case PassphraseProblem::NotAcknowledged:
            fail(bi(QStringLiteral("كتبتُ عبارة المرور واحتفظت بها في مكان آمن"),
                    QStringLiteral("I wrote the passphrase down and stored it safely")));
            return;
        case PassphraseProblem::None:
            finish();
            return;
        }
        return;
    default:
        break;
    }
    ++step_;
    emit changed();
}

void OnboardingFlow::fail(const QString& message) {
    // Unlocks next(), so the user can correct the input or try finishing again.
    busy_ = false;
    error_ = message;
    emit changed();
}

void OnboardingFlow::finish() {
    busy_ = true;
    emit changed();
    // The passphrase is stored before the organisation exists, so no
    // organisation is ever left without it; a refused creation leaves it stored
    // and finishing again overwrites it. The keyring answers asynchronously:
    // once the organisation is created the router deletes this screen and its
    // flow, and a continuation of a deleted context is never run.
    continueOn(secureStore_.writeAsync(kPassphraseKey, passphrase.toUtf8()), this, [this](SecureStore::Status stored) {
            if (stored != SecureStore::Status::Ok) {
                // The log tells which part failed; the user sees only the general text for an
                // unexpected failure.
                AppLogger::of(QStringLiteral("onboarding"))
                    .error(QStringLiteral("the backup passphrase could not be stored"), QString());
                fail(failureText(AppFailure(UnexpectedFailure{})));
                return;
            }
            // A name of blanks only counts as none; any other text is passed on as typed.
            const std::optional<QString> english =
                nameEn.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(nameEn);
            // The fields and the language are read now, after the store has answered. The rate has
            // passed the Financial step, which lets a blank text through as 1500 basis points and
            // "150" as 10000.
            continueOn(organizations_
                .createOrg(calendar, currentLanguage_(), nameAr, english, vatRateBasisPoints(vatText)), this, [this](const Result<QString>& created) {
                    if (created.isErr()) {
                        fail(failureText(created.failure()));
                        return;
                    }
                    emit finished();
                });
        });
}

}  // namespace dv
