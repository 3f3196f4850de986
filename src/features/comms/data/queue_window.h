#pragma once

#include "core/db/live_query.h"
#include "features/comms/data/queue_draft.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace dv {

class AppDatabase;

// One rule's group of the review queue: its key ("" for none) and how many drafts wait in it.
struct QueueGroup {
    QString ruleKey;
    std::int64_t count = 0;
    bool operator==(const QueueGroup&) const = default;
};

// Drafts [offset, offset + limit) of one rule's group, oldest first.
struct QueueRange {
    QString ruleKey;
    int offset = 0;
    int limit = 0;
    bool covers(int first, int last) const { return first >= offset && last < offset + limit; }
    bool operator==(const QueueRange&) const = default;
};

// The parts of the queue a view shows, at most one range per group.
using QueueWindow = std::vector<QueueRange>;

// The drafts of a window, each with its text of the moment: rows[i] holds
// window[i]'s drafts from its offset on (fewer at a group's end).
struct QueueWindowRows {
    QueueWindow window;
    std::vector<std::vector<QueueDraft>> rows;
    bool operator==(const QueueWindowRows&) const = default;
};

// The live drafts of a window of the queue, made again on a commit to any
// table their texts are made from and on a new date. A view moves the window
// as it scrolls: only the drafts in it are read and rendered.
class QueueWindowQuery final : public LiveQuery<QueueWindowRows> {
public:
    QueueWindowQuery(AppDatabase& db, QueueWindow window);

    const QueueWindow& window() const { return window_; }
    // Runs once for the new window (when released, while held).
    void setWindow(QueueWindow window);

private:
    static Query job(const AppDatabase& db, QDate today, const QueueWindow& window);

    AppDatabase& db_;
    QueueWindow window_;
};

}  // namespace dv
