#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/message_outbox_table.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;
class QStackedWidget;
class QLabel;

namespace dv {

class FeatureServices;

// The drafts of the automatic rules waiting to be sent or skipped, one
// collapsible card per rule; each card stays as the user left it, open or
// closed, however the queue changes. A draft shows the figures of the moment
// and leaves while what it reminds of no longer holds (CommsRepository::watchQueue).
class ReviewQueueTab final : public QWidget {
    Q_OBJECT
public:
    explicit ReviewQueueTab(FeatureServices& services, QWidget* parent = nullptr);

    int groupCount() const;
    QLabel* errorLabel() const { return error_; }

private:
    void rebuild();
    QWidget* groupCard(const QString& ruleKey, const std::vector<MessageOutboxData>& drafts);
    QWidget* row(const MessageOutboxData& draft);

    FeatureServices& services_;
    std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> queue_;
    QStackedWidget* stack_;
    QLabel* error_;
    QWidget* list_;
    QVBoxLayout* groups_;
    QSet<QString> closedGroups_;  // by rule key, kept across rebuilds
    // The drafts the cards show: a run that finds the same leaves the cards,
    // and with them the scroll position, as they are.
    std::optional<std::vector<MessageOutboxData>> shown_;
};

}  // namespace dv
