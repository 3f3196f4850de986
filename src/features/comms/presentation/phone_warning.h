#pragma once

#include <QLabel>

class QLineEdit;

namespace dv {

// The hint under a phone number WhatsApp can never reach ("0512", a landline):
// messages to it could not be opened. It follows every change of the number,
// takes no space while the number is usable or blank, and never blocks saving.
class PhoneWarning final : public QLabel {
    Q_OBJECT
public:
    explicit PhoneWarning(QLineEdit* number, QWidget* parent = nullptr);
    bool applies() const { return applies_; }

private:
    void refresh();

    QLineEdit* number_;
    bool applies_ = false;
};

}  // namespace dv
