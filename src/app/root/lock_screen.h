#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dv {

class AppLockState;

// Stands in for the whole application until the lock password is entered.
class LockScreen final : public QWidget {
    Q_OBJECT
public:
    explicit LockScreen(AppLockState& lock, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return password_; }
    QPushButton* unlockButton() const { return unlock_; }
    bool wrongPasswordShown() const;
    // While the password's key derivation runs (about a fifth of a second):
    // the field and button are off and "Checking…" shows.
    bool busy() const { return busy_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void tryUnlock();
    void setBusy(bool busy);

    AppLockState& lock_;
    QLineEdit* password_;
    QLabel* wrong_;
    QPushButton* unlock_;
    QWidget* checking_;
    bool busy_ = false;
};

}  // namespace dv
