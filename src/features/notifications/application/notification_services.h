#pragma once

#include "features/notifications/application/notification_loop.h"
#include "features/notifications/data/notification_engine.h"
#include "features/notifications/data/notifications_repository.h"

namespace dv {

// The run's reminder engine, notification store and loop over one database.
struct NotificationServices {
    NotificationServices(AppDatabase& db, const Clock& clock, Notifier& notifier, NotificationLoop::TextsSource texts)
        : engine(db, clock), repository(db, clock), loop(engine, notifier, std::move(texts)) {}

    NotificationEngine engine;
    NotificationsRepository repository;
    NotificationLoop loop;
};

}  // namespace dv
