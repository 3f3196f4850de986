#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/notifications_table.h"
#include "core/domain/result.h"
#include "features/notifications/domain/notification_target.h"
#include "features/notifications/domain/notification_texts.h"

#include <QFuture>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read and update side of the notifications. A row is visible while its
// finding still holds today (an installment paid or not yet due, a backup
// made, a contract renewed or ended, a ticket closed, a document removed no
// longer shows or counts; a clock set back takes back what a later day
// found), it is the last row told of its record by its rule (one overdue
// notice per installment, the latest week's), and it is not dismissed nor
// snoozed past the cut-off, nor kept while its installment is paid (the
// engine keeps it, a void brings it back: kept_notices.h). A live query takes its cut-off from the clock at
// each run and runs again when the next snooze ends, so the bell and the list
// agree at every moment; it judges against each new date.
class NotificationsRepository {
public:
    // `languages`: the texts of every interface language, to tell a row again
    // with the figures of the moment in the language it was written in; none:
    // rows show as stored.
    NotificationsRepository(AppDatabase& db, const Clock& clock, std::vector<NotificationTexts> languages = {})
        : db_(db), clock_(clock), languages_(std::make_shared<const std::vector<NotificationTexts>>(std::move(languages))) {}

    // Visible rows, newest first, the first `window` of them (at most
    // kMaxShown); amounts and days are those of the moment, told in `shownIn`
    // when given, else in each row's own language (the stored title and body
    // stay as written). Only the window's rows are told again.
    std::unique_ptr<LiveQuery<std::vector<Notification>>> watchActive(std::optional<NotificationTexts> shownIn = std::nullopt,
                                                                      int window = kMaxShown) const;
    // Visible rows not yet read.
    std::unique_ptr<LiveQuery<std::int64_t>> watchUnreadCount() const;

    // Keeps an earlier read time.
    QFuture<VoidResult> markRead(const QString& id) const;
    // Every unread row, visible or not.
    QFuture<VoidResult> markAllRead() const;
    // For good, whatever the row's state.
    QFuture<VoidResult> dismiss(const QString& id) const;
    // Hidden for a week and read.
    QFuture<VoidResult> snooze(const QString& id) const;
    // The record a live attachment belongs to; none when it is gone.
    QFuture<Result<std::optional<RecordRef>>> attachmentOwner(const QString& attachmentId) const;

    static constexpr qint64 kSnoozeMs = 604800000;
    static constexpr int kMaxShown = 100;

private:
    QFuture<VoidResult> update(const QString& set, const QString& where, std::vector<SqlValue> binds) const;

    AppDatabase& db_;
    const Clock& clock_;
    std::shared_ptr<const std::vector<NotificationTexts>> languages_;
};

}  // namespace dv
