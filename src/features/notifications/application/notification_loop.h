#pragma once

#include "features/notifications/data/notification_engine.h"

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace dv {

class Notifier;

// The reminder engine as the shell's periodic loop runs it: every kInterval
// and once at each build of the shell, with the texts of the current
// language. The first kNotices rows a run inserts go to the desktop as well.
class NotificationLoop final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{900};
    static constexpr int kNotices = 3;
    // The texts of the moment; none while the shell has set none.
    using TextsSource = std::function<std::optional<NotificationTexts>()>;

    NotificationLoop(const NotificationEngine& engine, Notifier& notifier, TextsSource texts, QObject* parent = nullptr);

    // One evaluation and its notices; finishes when the last notice was
    // answered. A failed notice is skipped.
    QFuture<void> runOnce();

private:
    const NotificationEngine& engine_;
    Notifier& notifier_;
    TextsSource texts_;
};

}  // namespace dv
