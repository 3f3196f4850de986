#pragma once

#include "features/comms/data/queue_window.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace dv {

class CommsRepository;

// The review queue as a two-level model: one top line per rule's group, its
// drafts under it. The groups and their counts come from one live count; a
// draft's row holds data only while it is inside the window a view asked for
// (showWindow), read with its text of the moment. A run that finds the same
// drafts changes nothing; a count that moves inserts or removes lines at the
// group's end and the window's run tells what now sits where, so the view's
// open groups and scroll stay as they were.
class ReviewQueueModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { DraftIdRole = Qt::UserRole + 1, RuleKeyRole };

    ReviewQueueModel(const CommsRepository& repository, QObject* parent = nullptr);
    ~ReviewQueueModel() override;

    LiveQuery<std::vector<QueueGroup>>& groupsQuery() const { return *groups_; }
    QueueWindowQuery& windowQuery() const { return *window_; }

    // Asks for the drafts of these ranges; the same window asks nothing.
    void showWindow(QueueWindow window);
    const QueueWindow& window() const { return window_->window(); }

    bool isGroup(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    // The group of a top line, or of a draft's line.
    const QueueGroup* groupOf(const QModelIndex& index) const;
    // A draft's line once its row is read; nullptr for a group or a line not read yet.
    const QueueDraft* draft(const QModelIndex& index) const;
    QModelIndex groupIndex(const QString& ruleKey) const;
    // A draft's line among those read; invalid when it is not in the window.
    QModelIndex indexOfDraft(const QString& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Group {
        QueueGroup group;
        quintptr key = 0;  // a draft index's internal id: stable while groups come and go
        int offset = 0;    // where `rows` starts in the group
        std::vector<QueueDraft> rows;
    };

    void takeGroups();
    void takeWindow();
    int positionOfKey(quintptr key) const;
    int positionOf(const QString& ruleKey) const;

    std::unique_ptr<LiveQuery<std::vector<QueueGroup>>> groups_;
    std::unique_ptr<QueueWindowQuery> window_;
    std::vector<Group> shown_;
    quintptr nextKey_ = 1;
};

}  // namespace dv
