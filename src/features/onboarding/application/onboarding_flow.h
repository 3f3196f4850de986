#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace dv {

class OrganizationRepository;
class SecureStore;

// The state of the first-run wizard and its steps: language, company,
// financial settings, protection. Finishing stores the backup passphrase and
// then creates the organisation; the router leaves onboarding once the
// organisation exists, so the flow itself never navigates.
class OnboardingFlow final : public QObject {
    Q_OBJECT
public:
    enum Step { Language = 0, Company = 1, Financial = 2, Protection = 3 };
    static constexpr int kStepCount = 4;
    static const QString kPassphraseKey;  // "dalvor.backup.pass.v1"

    // `currentLanguage` gives the interface language code at the moment of finishing.
    OnboardingFlow(OrganizationRepository& organizations, SecureStore& secureStore,
                   std::function<QString()> currentLanguage, QObject* parent = nullptr);

    int step() const { return step_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }

    // The fields as typed; the screen writes them as the user types.
    QString nameAr;
    QString nameEn;
    QString vatText = QStringLiteral("15");
    QString passphrase;
    QString confirmation;
    QString calendar = QStringLiteral("gregorian");
    bool acknowledged = false;

    // Checks the current step and moves on; on the last step starts finishing.
    void next();
    // One step back; the error line stays.
    void back();

signals:
    void changed();
    // The passphrase was stored and the organisation created.
    void finished();

private:
    void finish();
    void fail(const QString& message);

    OrganizationRepository& organizations_;
    SecureStore& secureStore_;
    std::function<QString()> currentLanguage_;
    int step_ = Language;
    bool busy_ = false;
    std::optional<QString> error_;
};

}  // namespace dv
