#pragma once

#include "features/settings_branding/presentation/settings_card.h"
#include "features/updates/domain/update_info.h"

#include <optional>

class QLabel;
class QPushButton;

namespace dv {

struct SettingsHost;
class UpdateController;

// "About": the version, a check for updates and, when one is newer, its
// notes and "Update now" (the run's update controller installs).
class AboutCard final : public SettingsCard {
    Q_OBJECT
public:
    explicit AboutCard(SettingsHost& host, QWidget* parent = nullptr);

    QPushButton* checkButton() const { return check_; }
    QPushButton* updateButton() const { return update_; }
    QLabel* statusLabel() const { return status_; }
    void checkForUpdates();

private:
    void render();

    SettingsHost& host_;
    UpdateController* controller_ = nullptr;
    bool checking_ = false;
    std::optional<UpdateInfo> found_;
    QPushButton* check_;
    QPushButton* update_;
    QLabel* status_;
    QLabel* notes_;
};

}  // namespace dv
