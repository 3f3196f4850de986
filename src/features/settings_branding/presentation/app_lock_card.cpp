/*
 * Shows whether a password is stored and offers the one action that fits, setting it or removing
 * it. refresh() asks the store, and its outcomes end in present(), which rebuilds the trailing
 * area from set_, busy_ and the status text. openSetPassword() and removeLock() raise busy_,
 * present the ring, do their work and, on success, go back through refresh(), so the card shows
 * what the store holds and not what was asked for. On failure the status line must be filled
 * before present() runs, because present() reads it.
 */
#include "features/settings_branding/presentation/app_lock_card.h"

#include "core/async/continue_on.h"
#include "features/settings_branding/application/app_lock_state.h"
#include "features/settings_branding/application/app_lock_store.h"
#include "features/settings_branding/presentation/card_status.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_pill.h"
#include "ui/components/progress_ring.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace dv {

AppLockCard::AppLockCard(SecureStore& store, AppLockState& lock, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("قفل التطبيق"), QStringLiteral("App lock")),
                   bi(QStringLiteral("كلمة مرور تُطلب عند فتح التطبيق"),
                      QStringLiteral("A password required when the app opens")),
                   nullptr, nullptr, parent),
      store_(store), lock_(lock) {
    status_ = new CardStatusLine;
    setBody(status_);
    setBodyVisible(false);
    refresh();
}

void AppLockCard::refresh() {
    // The store answers later: no nested loop while the card is shown.
    continueOn(AppLockStore(store_)
        .exists(), this,
              [this](const Result<bool>& r) {
                  if (r.isErr()) {
                      // The text goes in before present(): with no value and an empty line,
                      // present() would take the state for "still loading" and show the ring.
                      status_->setFailure(r.failure());
                      return present(std::nullopt);
                  }
                  // Clears a failure left by an earlier attempt, so present() folds the body away
                  // again.
                  status_->set({});
                  present(r.value());
              })
        .onFailed(this, [this](const std::exception& e) {
            status_->setException(e);
            present(std::nullopt);
        });
}

void AppLockCard::present(std::optional<bool> set) {
    set_ = set;
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Stays null unless a button is built below, so actionButton() gives null while the ring shows
    // or after a failed read.
    action_ = nullptr;
    // An unknown state has two looks: without a status text it is still loading and gets the ring;
    // with one the read failed, and the trailing area stays empty beside the message.
    if (busy_ || (!set && status_->text().isEmpty())) {
        row->addWidget(new ProgressRing(20, &AppColorTokens::primary));
    } else if (set) {
        row->addWidget(*set ? new DvPill(bi(QStringLiteral("مفعّل"), QStringLiteral("Enabled")), DvPillTone::ok)
                            : new DvPill(bi(QStringLiteral("غير مفعّل"), QStringLiteral("Disabled")), DvPillTone::muted));
        action_ = new QPushButton(*set ? bi(QStringLiteral("إزالة القفل"), QStringLiteral("Remove lock"))
                                       : bi(QStringLiteral("تعيين كلمة مرور"), QStringLiteral("Set password")));
        action_->setObjectName(QStringLiteral("app-lock-action"));
        if (!*set) action_->setProperty("dvButton", QStringLiteral("filled"));
        row->addWidget(action_);
        if (*set)
            connect(action_, &QPushButton::clicked, this, &AppLockCard::removeLock);
        else
            connect(action_, &QPushButton::clicked, this, [this] { openSetPassword(); });
    }
    setTrailing(trailing);
    setBodyVisible(!status_->text().isEmpty());
}

SecretTextDialog* AppLockCard::openSetPassword() {
    // The check counts UTF-16 units and trims nothing: "abc" is refused, "abcd" and four spaces
    // pass.
    auto* dialog = SecretTextDialog::ask(
        this, bi(QStringLiteral("تعيين كلمة مرور"), QStringLiteral("Set password")),
        bi(QStringLiteral("كلمة المرور"), QStringLiteral("Password")), bi(QStringLiteral("حفظ"), QStringLiteral("Save")),
        [](const QString& text) { return text.size() >= 4; },
        [this](std::optional<QString> password) {
            if (!password) return refresh();
            // busy_ is set before present(), so the ring takes the button's place and a second
            // click cannot start while the lock is being stored.
            busy_ = true;
            present(set_);
            // The running application stays unlocked: the lock applies from the next start.
            continueOn(lock_.enable(*password), this, [this](const VoidResult& r) {
                    busy_ = false;
                    if (r.isErr()) {
                        status_->setFailure(r.failure());
                        // set_ still holds the last known state, so the same pill and button come
                        // back under the failure message.
                        return present(set_);
                    }
                    refresh();
                })
                .onFailed(this, [this](const std::exception& e) {
                    busy_ = false;
                    status_->setException(e);
                    present(set_);
                });
        });
    // A typo would lock the office out at the next start: the password is typed twice.
    dialog->askTwice(bi(QStringLiteral("أعد كتابة كلمة المرور"), QStringLiteral("Repeat the password")));
    return dialog;
}

void AppLockCard::removeLock() {
    busy_ = true;
    present(set_);
    continueOn(AppLockStore(store_)
        .clear(), this,
              [this](const VoidResult& r) {
                  busy_ = false;
                  if (r.isErr()) {
                      status_->setFailure(r.failure());
                      return present(set_);
                  }
                  // The record was cleared through a separate AppLockStore and not through lock_,
                  // so lock_ is told to load again before the card refreshes.
                  lock_.load();
                  refresh();
              })
        .onFailed(this, [this](const std::exception& e) {
            // Has to drop before present(), which would otherwise keep showing the ring and offer
            // no way to retry.
            busy_ = false;
            status_->setException(e);
            present(set_);
        });
}

}  // namespace dv
