#pragma once

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dv {

class AppPrefs;
class OnboardingFlow;
class OnboardingStepIndicator;
class OrganizationRepository;
class SecureStore;

// The first-run wizard: language, company names, VAT rate and calendar, and
// the backup passphrase. Finishing creates the organisation; the router then
// leaves this screen by itself.
class OnboardingScreen final : public QWidget {
    Q_OBJECT
public:
    OnboardingScreen(AppPrefs& prefs, SecureStore& secureStore, OrganizationRepository& organizations,
                     QWidget* parent = nullptr);

    OnboardingFlow& flow() const { return *flow_; }

private:
    QWidget* languageStep();
    QWidget* companyStep();
    QWidget* financialStep();
    QWidget* protectionStep();
    void sync();

    AppPrefs& prefs_;
    OnboardingFlow* flow_;
    OnboardingStepIndicator* indicator_;
    QList<QWidget*> steps_;
    int shownStep_ = -1;
    QLineEdit* nameAr_ = nullptr;
    QHash<int, QWidget*> firstFields_;  // by step
    QLabel* error_;
    QPushButton* back_;
    QPushButton* next_;
};

}  // namespace dv
