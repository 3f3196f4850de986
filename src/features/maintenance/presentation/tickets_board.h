#pragma once

#include "features/maintenance/domain/ticket_row_data.h"

#include <QFrame>

#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace dv {

// One ticket on the board: title, place, priority and cost, the scheduled
// date (in danger while it is past and the ticket active) and the action that
// moves it on (start work, mark completed; none once done). A press anywhere
// else opens the ticket.
class TicketCard final : public QFrame {
    Q_OBJECT
public:
    TicketCard(const TicketRowData& row, const QString& todayIso, QWidget* parent = nullptr);
    const TicketRowData& row() const { return row_; }
    QToolButton* actionButton() const { return action_; }
    QLabel* scheduledLabel() const { return scheduled_; }

signals:
    void opened(const QString& id);
    void advanced(const QString& id, const QString& status);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TicketRowData row_;
    QToolButton* action_ = nullptr;
    QLabel* scheduled_ = nullptr;
};

// A lane of the board: its status's dot, title and number of cards over the
// cards, or "Nothing here".
class TicketLane final : public QFrame {
    Q_OBJECT
public:
    explicit TicketLane(const QString& status, QWidget* parent = nullptr);
    void setCards(const std::vector<TicketCard*>& cards);
    int cardCount() const { return int(cards_.size()); }
    TicketCard* card(int index) const { return cards_.at(std::size_t(index)); }
    QLabel* countLabel() const { return count_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    QString status_;
    QLabel* count_;
    QLabel* empty_;
    QVBoxLayout* column_;
    std::vector<TicketCard*> cards_;
};

// The board (TicketsBoard): lanes for open, in progress and done, each with
// the given rows of its status in the given order; cancelled tickets have no
// lane.
class TicketsBoard final : public QWidget {
    Q_OBJECT
public:
    explicit TicketsBoard(QWidget* parent = nullptr);
    void setRows(const std::vector<TicketRowData>& rows, const QString& todayIso);
    TicketLane* lane(int index) const { return lanes_[index]; }

signals:
    void opened(const QString& id);
    void advanced(const QString& id, const QString& status);

private:
    TicketLane* lanes_[3];
};

}  // namespace dv
