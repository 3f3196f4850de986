#pragma once

#include "features/settings_branding/presentation/settings_card.h"

#include <optional>

class QPushButton;

namespace dv {

class AppLockState;
class CardStatusLine;
class SecureStore;
class SecretTextDialog;

// "App lock": sets or removes the password asked for at every start. A stored
// record of any content counts as a password, so a damaged one can be removed.
class AppLockCard final : public SettingsCard {
    Q_OBJECT
public:
    AppLockCard(SecureStore& store, AppLockState& lock, QWidget* parent = nullptr);

    // Whether a password is set; none while unknown or unreadable.
    std::optional<bool> isSet() const { return set_; }
    bool busy() const { return busy_; }
    QPushButton* actionButton() const { return action_; }
    CardStatusLine* status() const { return status_; }
    SecretTextDialog* openSetPassword();
    void removeLock();

private:
    void refresh();
    void present(std::optional<bool> set);

    SecureStore& store_;
    AppLockState& lock_;
    std::optional<bool> set_;
    bool busy_ = false;
    QPushButton* action_ = nullptr;
    CardStatusLine* status_;
};

}  // namespace dv
