/*
 * Builds the card that shows the app version and lets the user look for an update and install it.
 * The constructor lays out the widgets once; after that, render derives what is visible, enabled
 * and written on the update button from the check flag, the update found and the controller's
 * phase. A check runs asynchronously through the host, and installing is handed to the update
 * controller, whose state changes lead back to render. Code that changes this state must do so
 * before it calls render.
 */
#include "features/settings_branding/presentation/about_card.h"

#include "core/async/continue_on.h"
#include "features/settings_branding/presentation/settings_host.h"
#include "features/updates/application/update_controller.h"
#include "features/updates/domain/release_version.h"
#include "l10n/bi_text.h"
#include "ui/brand/dalvor_logo.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {

// The scale is read at the moment of the call: size 12 at a scale of 1.25 gives "font-size:
// 15.0px;".
QString px(qreal size) {
    return QStringLiteral("font-size: %1px;").arg(size * DvTheme::textScale(), 0, 'f', 1);
}

}  // namespace

AboutCard::AboutCard(SettingsHost& host, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("حول التطبيق"), QStringLiteral("About")),
                   bi(QStringLiteral("الإصدار والتحديثات"), QStringLiteral("Version and updates")), nullptr, nullptr,
                   parent),
      host_(host) {
    auto* version = new QLabel(bi(QStringLiteral("الإصدار"), QStringLiteral("Version")) + QLatin1Char(' ') +
                               QString::fromLatin1(kAppVersion));
    version->setObjectName(QStringLiteral("about-version"));
    version->setProperty("dvTone", QStringLiteral("subtle"));
    version->setStyleSheet(px(12));
    setTrailing(version);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Leading follows the layout direction, so the logo sits on the right in a right-to-left
    // layout.
    col->addWidget(new DalvorLogo(44), 0, Qt::AlignLeading);
    col->addSpacing(8);
    auto* line = new QLabel(bi(QStringLiteral("إدارة أملاكك بلا إنترنت — بياناتك تبقى عندك"),
                               QStringLiteral("Manage your properties offline — your data stays with you")));
    line->setProperty("dvTone", QStringLiteral("muted"));
    line->setStyleSheet(px(12));
    line->setWordWrap(true);
    col->addWidget(line);
    col->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    check_ = new QPushButton(bi(QStringLiteral("التحقق من التحديثات"), QStringLiteral("Check for updates")));
    check_->setObjectName(QStringLiteral("about-check"));
    check_->setIcon(dvIcon(DvIcon::SystemUpdate, &AppColorTokens::textPrimary, 16));
    check_->setIconSize({16, 16});
    // Created without text; render supplies the label and decides whether the button shows.
    update_ = new QPushButton;
    update_->setObjectName(QStringLiteral("about-update"));
    update_->setProperty("dvButton", QStringLiteral("filled"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("about-status"));
    status_->setProperty("dvTone", QStringLiteral("muted"));
    status_->setStyleSheet(px(12));
    status_->setWordWrap(true);
    // Both buttons keep their natural size, so the status label, which has the stretch, takes the
    // remaining width and wraps there.
    check_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    update_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(check_);
    row->addWidget(update_);
    row->addWidget(status_, 1);
    col->addLayout(row);
    notes_ = new QLabel;
    notes_->setWordWrap(true);
    // The colours are written into the style sheet as text, so they are those of the theme in
    // force when the card is built.
    notes_->setStyleSheet(px(12) + QStringLiteral(" padding: 8px; border-radius: 6px; background: %1; color: %2; margin-top: 8px;")
                                       .arg(DvTheme::tokens().primarySoft.name(), DvTheme::tokens().textMuted.name()));
    col->addWidget(notes_);
    setBody(body);

    connect(check_, &QPushButton::clicked, this, &AboutCard::checkForUpdates);
    // The controller is tested at each click because it is assigned only further down and can be
    // null.
    connect(update_, &QPushButton::clicked, this, [this] {
        if (controller_) controller_->downloadAndInstall();
    });
    // The host may offer no callback, or the callback may return null; render then treats the
    // phase as not installing.
    controller_ = host.updates ? host.updates() : nullptr;
    if (controller_) connect(controller_, &UpdateController::stateChanged, this, &AboutCard::render);
    // Needs all widgets and the controller in place. With no update found and no status text yet,
    // it hides the update button, the status and the notes.
    render();
}

void AboutCard::checkForUpdates() {
    // A second call while a check is running is ignored, so two answers cannot compete for found_.
    if (checking_ || !host_.checkForUpdate) return;
    checking_ = true;
    render();
    continueOn(host_.checkForUpdate(), this,
              [this](const std::optional<UpdateInfo>& info) {
                  // Cleared before render, which would otherwise leave the check button disabled.
                  // An empty info means there is nothing newer, and storing it also removes an
                  // earlier find.
                  checking_ = false;
                  found_ = info;
                  status_->setText(info ? bi(QStringLiteral("يتوفر إصدار جديد: "), QStringLiteral("A new version is available: ")) +
                                              info->version
                                        : bi(QStringLiteral("أنت على أحدث إصدار"), QStringLiteral("You are on the latest version")));
                  render();
              })
        .onFailed(this, [this] {
            // The flag has to be cleared on this path too, or no further check could start. An
            // update found earlier is dropped, and its button and notes disappear with it.
            checking_ = false;
            found_.reset();
            status_->setText(bi(QStringLiteral("أنت على أحدث إصدار"), QStringLiteral("You are on the latest version")));
            render();
        });
}

void AboutCard::render() {
    check_->setEnabled(!checking_);
    update_->setVisible(found_.has_value());
    // Downloading and launching both count as installing: the button then shows the restart notice
    // and cannot be pressed again. In any other phase it returns to its normal label.
    const bool installing = controller_ && (controller_->state().phase == UpdatePhase::downloading ||
                                            controller_->state().phase == UpdatePhase::launching);
    update_->setText(installing ? bi(QStringLiteral("جارٍ التثبيت — سيُعاد تشغيل التطبيق"),
                                     QStringLiteral("Installing — the app will restart"))
                                : bi(QStringLiteral("حدّث الآن"), QStringLiteral("Update now")));
    update_->setEnabled(!installing);
    status_->setVisible(!status_->text().isEmpty());
    notes_->setText(found_ ? found_->notes : QString());
    // The label has its own background and padding, so an empty one would show as a coloured
    // strip; it is hidden when there is no update or its notes are empty.
    notes_->setVisible(found_ && !found_->notes.isEmpty());
}

}  // namespace dv
