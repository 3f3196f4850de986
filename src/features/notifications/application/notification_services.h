#pragma once

#include "features/notifications/application/notification_loop.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notification_engine.h"
#include "features/notifications/data/notifications_repository.h"

namespace dv {

// The run's reminder engine, notification store and loop over one database.
struct NotificationServices {
    NotificationServices(AppDatabase& db, const Clock& clock, Notifier& notifier, NotificationLoop::TextsSource texts)
        : engine(db, clock), repository(db, clock, textsOfEveryLanguage()), loop(engine, notifier, std::move(texts)) {}

    // Hands every new unread count to `set` from now on, with the cut-off of now.
    void followUnreadCount(QObject* context, std::function<void(int)> set) {
        unread = repository.watchUnreadCount();
        auto hand = [u = unread.get(), set] {
            if (u->value()) set(int(*u->value()));
        };
        QObject::connect(unread.get(), &LiveQueryBase::changed, context, hand);
        hand();  // a first result may have come before the connection

    }

    NotificationEngine engine;
    NotificationsRepository repository;
    NotificationLoop loop;
    std::unique_ptr<LiveQuery<std::int64_t>> unread;
};

}  // namespace dv
