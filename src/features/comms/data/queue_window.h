#pragma once

#include "core/db/live_query.h"
#include "features/comms/data/queue_draft.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

// Where a group's drafts stand, so that a window deep in a long group is read
// from a key near it rather than counted from the group's start: the key of
// every kEvery-th waiting draft of each group, as the groups' count last found
// them, and the database's count of row writes (total_changes()) then. The
// groups' count writes it; a window reads it only while no row was written
// since, else it counts from the start as before.
class QueueAnchors {
public:
    static constexpr int kEvery = 256;

    struct Key {
        std::int64_t createdAt = 0;
        QString id;
    };
    struct Near {
        int offset = 0;  // where `key` stands in its group
        Key key;
    };

    void store(std::int64_t writes, std::map<QString, std::vector<Key>> keys);
    // The last known key at or before `offset` of the group; none when the
    // keys are of another moment or the offset lies before the first step.
    std::optional<Near> near(std::int64_t writes, const QString& ruleKey, int offset) const;

private:
    mutable std::mutex mutex_;
    std::int64_t writes_ = -1;
    std::map<QString, std::vector<Key>> keys_;
};

// The live drafts of a window of the queue, made again on a commit to any
// table their texts are made from and on a new date. A view moves the window
// as it scrolls: only the drafts in it are read and rendered.
class QueueWindowQuery final : public LiveQuery<QueueWindowRows> {
public:
    QueueWindowQuery(AppDatabase& db, QueueWindow window, std::shared_ptr<const QueueAnchors> anchors = nullptr);

    const QueueWindow& window() const { return window_; }
    // Runs once for the new window (when released, while held).
    void setWindow(QueueWindow window);

private:
    static Query job(const AppDatabase& db, std::shared_ptr<const QueueAnchors> anchors, QDate today, const QueueWindow& window);

    AppDatabase& db_;
    std::shared_ptr<const QueueAnchors> anchors_;
    QueueWindow window_;
};

}  // namespace dv
