/*
 * Puts two switches and a status line into a settings card, one for closing to the tray and one
 * for automatic start. The tray switch first shows the run's flag and then the stored setting once
 * the read answers, unless the user has changed it by then. A change goes to the running
 * application at once and to the settings store in the background, while the automatic start is
 * read and written directly. Both report failures on the shared status line, and a later success
 * of either clears it.
 */
#include "features/settings_branding/presentation/system_card.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/os/auto_start_launcher.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/settings_branding/presentation/card_status.h"
#include "features/settings_branding/presentation/settings_host.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/widget_font.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dv {

namespace {

QCheckBox* switchRow(const QString& text) {
    auto* s = new QCheckBox(text);
    setWidgetFont(s, [] { return DvTheme::font(13); });
    return s;
}

// Windows starts it with the machine; elsewhere the session's autostart runs it at log-in.
QString autoStartCaption() {
#ifdef Q_OS_WIN
    return bi(QStringLiteral("تشغيل دالفور تلقائيًا عند تشغيل الجهاز"), QStringLiteral("Launch Dalvor at Windows startup"));
#else
    return bi(QStringLiteral("تشغيل دالفور تلقائيًا عند تسجيل دخولي"), QStringLiteral("Launch Dalvor when I log in"));
#endif
}

}  // namespace

SystemCard::SystemCard(SettingsHost& host, OrganizationRepository& settings, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("النظام"), QStringLiteral("System")),
                   bi(QStringLiteral("سلوك التطبيق عند الإغلاق وعند تشغيل الجهاز"),
                      QStringLiteral("Close and startup behaviour")),
                   nullptr, nullptr, parent),
      host_(host), settings_(settings) {
    tray_ = switchRow(bi(QStringLiteral("إبقاء التطبيق يعمل في الخلفية عند الإغلاق (لتصلك التنبيهات)"),
                         QStringLiteral("Keep running in the tray on close (so reminders arrive)")));
    tray_->setObjectName(QStringLiteral("close-to-tray"));
    autoStart_ = switchRow(autoStartCaption());
    autoStart_->setObjectName(QStringLiteral("auto-start"));
    status_ = new CardStatusLine;
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(tray_);
    col->addWidget(autoStart_);
    col->addWidget(status_);
    setBody(body);
    // Set before the toggled signal is connected, so showing the initial state writes nothing. The
    // run's flag fills the time until the stored value arrives, and without a getter the switch
    // starts off.
    tray_->setChecked(host.closeToTray ? host.closeToTray() : false);

    continueOn(settings.getSetting(settings_keys::kCloseToTray), this, [this](const Result<std::optional<QString>>& r) {
        if (r.isErr()) return status_->setFailure(r.failure());
        if (trayTouched_) return;  // the user's choice stands over a late read
        // The signal is connected by the time this runs. Without the blocker, showing the stored
        // value would count as a user's choice and be written straight back.
        const QSignalBlocker block(tray_);
        // Only "1" turns the switch on; a setting that was never stored has no value, compares
        // unequal and leaves it off.
        tray_->setChecked(r.value() == QStringLiteral("1"));
    });
    {
        const QSignalBlocker block(autoStart_);
        autoStart_->setChecked(host.autoStart->isEnabled());
    }
    connect(tray_, &QCheckBox::toggled, this, &SystemCard::setCloseToTray);
    connect(autoStart_, &QCheckBox::toggled, this, &SystemCard::setAutoStart);
}

// Marks the switch as touched before anything else, so the constructor's read cannot overwrite
// this choice when it answers later.
void SystemCard::setCloseToTray(bool on) {
    trayTouched_ = true;
    if (host_.setCloseToTray) host_.setCloseToTray(on);  // the next close follows at once
    // Stored as "1" or "0", the form the constructor's read compares with. The answer only updates
    // the status line: a failed write shows its text, and the switch and the run's flag keep the
    // new value.
    continueOn(settings_.setSetting(settings_keys::kCloseToTray, on ? QStringLiteral("1") : QStringLiteral("0")), this, [this](const VoidResult& r) {
            status_->set(r.isErr() ? failureText(r.failure()) : QString());
        });
}

// The launcher answers directly, so the status line is set in the same call, and an empty text
// clears an earlier failure.
void SystemCard::setAutoStart(bool on) {
    const VoidResult r = host_.autoStart->set(on);
    status_->set(r.isErr() ? failureText(r.failure()) : QString());
}

}  // namespace dv
