#pragma once

#include <QFrame>

namespace dv {

// The warning box of the protection step: a warning icon beside the text
// about what the passphrase protects, on the soft warning colour.
class OnboardingNotice final : public QFrame {
    Q_OBJECT
public:
    explicit OnboardingNotice(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace dv
