#pragma once

#include "features/comms/data/queue_draft.h"
#include "features/comms/presentation/review_queue_delegate.h"

#include <QSet>
#include <QTimer>
#include <QTreeView>

namespace dv {

class ReviewQueueModel;

// The review queue's one view: a group per rule, open at first, that the user
// folds by its header (click, Enter or Space; it stays as left whatever the
// queue does), and a line per draft whose Skip and Send buttons are painted
// and hit-tested by ReviewQueueDelegate; Enter or Space on a line sends it.
// As it scrolls it asks the model for the drafts in view with a margin.
class ReviewQueueView final : public QTreeView {
    Q_OBJECT
public:
    explicit ReviewQueueView(ReviewQueueModel* model, QWidget* parent = nullptr);

    ReviewQueueModel* queueModel() const { return model_; }
    // Where a piece of a line is drawn, in the viewport's coordinates; empty
    // when the line is not laid out or does not show it.
    QRect partRect(const QModelIndex& index, QueueLinePart part) const;
    // The tip the pointer brings up at a point of the viewport ("" for none).
    QString tipAt(const QPoint& pos) const;

signals:
    void skipRequested(const QueueDraft& draft);
    void sendRequested(const QueueDraft& draft);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect lineRect(const QModelIndex& index) const;
    QueueLineLayout layoutAt(const QModelIndex& index) const;
    void act(const QModelIndex& index, QueueLinePart part);
    void hover(const QPoint& pos);
    void expandNewGroups(const QModelIndex& parent, int first, int last);
    void askForWindow() { windowTimer_.start(); }
    void fetchWindow();

    ReviewQueueModel* model_;
    ReviewQueueDelegate* delegate_;
    QSet<QString> closed_;  // rule keys the user folded
    QTimer windowTimer_;
    QPersistentModelIndex pressed_, hovered_;
    QueueLinePart pressedPart_ = QueueLinePart::None, hoveredPart_ = QueueLinePart::None;
};

}  // namespace dv
