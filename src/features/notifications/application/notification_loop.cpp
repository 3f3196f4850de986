/*
 * Runs one pass of the reminder engine and shows the first new notices on the desktop. runOnce
 * hands the inserted rows to showFrom, which shows one and calls itself for the next when the
 * answer arrives. Both share one promise, finished after the last row.
 */
#include "features/notifications/application/notification_loop.h"

#include "core/async/continue_on.h"
#include "features/notifications/application/notifier.h"

#include <QPromise>

#include <memory>

namespace dv {
namespace {

// Shows the notices one after another, each awaited, whatever the last gave.
void showFrom(QObject* context, Notifier& notifier, std::shared_ptr<std::vector<Notification>> rows, std::size_t next,
              std::shared_ptr<QPromise<void>> done) {
    if (next >= rows->size()) {
        done->finish();
        return;
    }
    // Refers into the shared vector, which the continuation below keeps alive through its copy of
    // the pointer.
    const Notification& row = (*rows)[next];
    continueOn(notifier.show(row.title, row.body), context, [context, &notifier, rows, next, done](const VoidResult&) {
        showFrom(context, notifier, rows, next + 1, done);
    });
}

}  // namespace

NotificationLoop::NotificationLoop(const NotificationEngine& engine, Notifier& notifier, TextsSource texts, QObject* parent)
    : QObject(parent), engine_(engine), notifier_(notifier), texts_(std::move(texts)) {}

QFuture<void> NotificationLoop::runOnce() {
    const std::optional<NotificationTexts> texts = texts_ ? texts_() : std::nullopt;
    if (!texts) return QtFuture::makeReadyFuture();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    continueOn(engine_.evaluate(*texts), this, [this, done](std::vector<Notification> rows) {
        // Limits the desktop notices only: of five new rows three are shown, and the other two are
        // already stored by the engine.
        if (rows.size() > std::size_t(kNotices)) rows.resize(kNotices);
        showFrom(this, notifier_, std::make_shared<std::vector<Notification>>(std::move(rows)), 0, done);
    });
    return finished;
}

}  // namespace dv
