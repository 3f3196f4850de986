/*
 * Declares the settings card that joins the tray and automatic start switches with one status line
 * for their failures.
 */
#pragma once

#include "features/settings_branding/presentation/settings_card.h"

class QCheckBox;

namespace dv {

class CardStatusLine;
class OrganizationRepository;
struct SettingsHost;

// "System": keep running in the tray on close, and start with the session.
class SystemCard final : public SettingsCard {
    Q_OBJECT
public:
    SystemCard(SettingsHost& host, OrganizationRepository& settings, QWidget* parent = nullptr);

    QCheckBox* closeToTraySwitch() const { return tray_; }
    QCheckBox* autoStartSwitch() const { return autoStart_; }
    CardStatusLine* status() const { return status_; }

private:
    void setCloseToTray(bool on);
    void setAutoStart(bool on);

    // Held by reference, as is the repository below; both must outlive the card, since each toggle
    // uses them again.
    SettingsHost& host_;
    OrganizationRepository& settings_;
    QCheckBox* tray_;
    QCheckBox* autoStart_;
    CardStatusLine* status_;
    // Set by the first toggle and not reset, so a stored value that arrives late is dropped.
    bool trayTouched_ = false;
};

}  // namespace dv
