#pragma once

#include "features/comms/data/queue_draft.h"
#include "features/comms/presentation/review_queue_delegate.h"

#include <QSet>
#include <QTimer>
#include <QTreeView>

class QMenu;

namespace dv {

class ReviewQueueModel;

// The review queue's one view: a group per rule, open at first, that the user
// folds by its header (click, Enter or Space; it stays as left whatever the
// queue does), and a line per draft whose Skip and Send buttons are painted
// and hit-tested by ReviewQueueDelegate. By keyboard Enter or Space on a line
// sends it and a plain Delete or Backspace skips it, once for each press
// however a held key repeats (KeyHolds; the buttons' tooltips name the keys); the menu key, Shift+F10 or a right
// click opens a menu of both. A screen reader reaches each line with Skip and
// Send as its actions and as buttons under it (ReviewQueueAccessible).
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

    // What a press on a piece of a line does: a header folds or opens its
    // group; Skip skips the draft; Send sends it when its number is usable.
    void act(const QModelIndex& index, QueueLinePart part);
    // The lines as they stand from the top (headers, and the drafts of open
    // groups), counted by group: as many steps as there are rules.
    int lineCount() const;
    QModelIndex lineAt(int position) const;
    int positionOf(const QModelIndex& index) const;
    // A line's rectangle across the viewport; empty when it is not laid out.
    QRect lineRect(const QModelIndex& index) const;
    // The menu of a draft's line with Skip and Send, opened beside its buttons.
    QMenu* lineMenu() const { return menu_; }
    void showLineMenu(const QModelIndex& index, const QPoint& globalPos);

signals:
    void skipRequested(const QueueDraft& draft);
    void sendRequested(const QueueDraft& draft);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QueueLineLayout layoutAt(const QModelIndex& index) const;
    void showLineMenuAtButtons(const QModelIndex& index);
    void hover(const QPoint& pos);
    void expandNewGroups(const QModelIndex& parent, int first, int last);
    void askForWindow() { windowTimer_.start(); }
    void fetchWindow();

    ReviewQueueModel* model_;
    ReviewQueueDelegate* delegate_;
    QSet<QString> closed_;  // rule keys the user folded
    QTimer windowTimer_;
    QMenu* menu_;
    QPersistentModelIndex pressed_, hovered_;
    QueueLinePart pressedPart_ = QueueLinePart::None, hoveredPart_ = QueueLinePart::None;
};

}  // namespace dv
