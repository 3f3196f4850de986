#include "app/shell/shell_services.h"

namespace dv {
namespace {
using namespace std::chrono_literals;
}

ShellServices::ShellServices(ShellHooks hooks, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      notification_(900s, hooks_.notificationEvaluation, this),
      draft_(900s, hooks_.draftEvaluation, this),
      backup_(3600s, hooks_.backupCheck, this) {}

void ShellServices::shellBuilt() {
    if (!expiryStarted_) {
        expiryStarted_ = true;
        if (hooks_.expiryJob) hooks_.expiryJob();
        if (hooks_.searchIndexStart) hooks_.searchIndexStart();
    }
    notification_.start();
    draft_.start();
    backup_.start();
}

void ShellServices::dateChanged() {
    if (!expiryStarted_) return;  // the first build runs them on the new date
    if (hooks_.expiryJob) hooks_.expiryJob();
    // A check or draft run already under way began with the old date: the new one follows it.
    notification_.startOrFollow();
    draft_.startOrFollow();
}

void ShellServices::setUnreadCount(int count) {
    if (count == unread_) return;
    unread_ = count;
    emit unreadCountChanged(count);
}

}  // namespace dv
