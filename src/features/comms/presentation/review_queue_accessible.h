#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>

namespace dv {

class ReviewQueueView;

// What a screen reader finds in the review queue: its lines in the order they
// stand (group headers, then the drafts of open groups), each saying what it
// shows and offers (Qt::AccessibleTextRole). A draft's line has the actions
// "skip" and, when its number is usable, "send", and two buttons under it, the
// Send button disabled while the number is not usable; a header's action folds
// or opens its group. The tree's own accessible table cannot carry actions of
// its own, so the view has this one in its place.
class ReviewQueueAccessible final : public QAccessibleWidget {
public:
    static constexpr const char* kSkipAction = "skip";
    static constexpr const char* kSendAction = "send";

    explicit ReviewQueueAccessible(ReviewQueueView* view);
    ~ReviewQueueAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    ReviewQueueView* view() const;
    QAccessibleInterface* lineOf(const QModelIndex& index) const;

    // One interface per line asked for, by its rule and row, kept while its line stands.
    mutable QHash<QString, QAccessible::Id> lines_;
};

// Puts ReviewQueueAccessible in the tree's place for every ReviewQueueView; once per run.
void installReviewQueueAccessible();

}  // namespace dv
