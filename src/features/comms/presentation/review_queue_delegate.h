#pragma once

#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

class QTreeView;

namespace dv {

class ReviewQueueModel;

// The pieces of a review queue line a pointer can land on.
enum class QueueLinePart { None, Header, Name, NoNumber, Notice, Body, Info, Skip, Send };

// Where each piece of one line goes inside its item rectangle, mirrored in
// right to left; a piece the line does not show has an empty rectangle.
struct QueueLineLayout {
    QRect card;  // the line's part of its group's card
    QRect arrow, label, count;  // a group's header
    QRect icon, name, noNumber, notice, body, info, skip, send;  // a draft

    QRect rectOf(QueueLinePart part) const;
    QueueLinePart partAt(const QPoint& pos) const;
};

// Paints the review queue: each group as a card (its header line with the
// rule, the count and an arrow that folds it; one line per draft under it, the
// last closing the card), each draft's line with its recipient, its warnings,
// its text on one line and its Skip and Send buttons. A line whose draft is
// not read yet is a faint placeholder. Nothing is a widget, so a queue of
// thousands costs only the lines in view.
class ReviewQueueDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Every line's height, a group's header with the space above its card included.
    static int lineHeight();
    static constexpr int kCardGap = 12;

    ReviewQueueDelegate(const ReviewQueueModel& model, const QTreeView& view, QObject* parent = nullptr);

    QueueLineLayout layoutOf(const QModelIndex& index, const QRect& rect, Qt::LayoutDirection direction) const;
    // The piece under the pointer is lit; the pressed one darker.
    void setHovered(const QModelIndex& index, QueueLinePart part);
    void setPressed(const QModelIndex& index, QueueLinePart part);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter& p, const QueueLineLayout& line, const QModelIndex& index, Qt::LayoutDirection dir) const;
    void paintDraft(QPainter& p, const QueueLineLayout& line, const QModelIndex& index, Qt::LayoutDirection dir) const;
    bool closesCard(const QModelIndex& index) const;

    const ReviewQueueModel& model_;
    const QTreeView& view_;
    QPersistentModelIndex hovered_, pressed_;
    QueueLinePart hoveredPart_ = QueueLinePart::None, pressedPart_ = QueueLinePart::None;
};

}  // namespace dv
