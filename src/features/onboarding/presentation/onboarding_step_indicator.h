#pragma once

#include <QWidget>

class QLabel;

namespace dv {

// The row of the wizard's four step titles, the current one highlighted,
// earlier ones muted, later ones subtle, with a divider between neighbours.
class OnboardingStepIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepIndicator(QWidget* parent = nullptr);
    void setCurrent(int step);

private:
    QList<QWidget*> chips_;
};

}  // namespace dv
