#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/ticket_events_table.h"
#include "features/maintenance/domain/ticket_row_data.h"

#include <QFrame>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dv {

// The overview tab's card: a label and a value per field of the ticket, then
// its description under a divider.
class TicketOverviewCard final : public QFrame {
    Q_OBJECT
public:
    explicit TicketOverviewCard(QWidget* parent = nullptr);
    void setTicket(const TicketRowData& row, const QString& todayIso);
    // The value of the line with this label, and its dvTone; empty when none.
    QLabel* valueOf(const QString& label) const;

private:
    QVBoxLayout* lines_;
    QList<QPair<QString, QLabel*>> values_;
};

// The timeline tab: its heading with "Add note" while the ticket is active,
// then the events newest first, one dense line each with its time.
class TicketTimeline final : public QFrame {
    Q_OBJECT
public:
    explicit TicketTimeline(LiveQuery<std::vector<TicketEvent>>& events, QWidget* parent = nullptr);
    void setActive(bool active);
    QPushButton* addNoteButton() const { return addNote_; }
    QStringList texts() const;

signals:
    void addNoteClicked();

private:
    void refresh();

    LiveQuery<std::vector<TicketEvent>>& events_;
    QPushButton* addNote_;
    QWidget* progress_;
    QLabel* error_;
    QVBoxLayout* lines_;
    QList<QWidget*> shown_;
};

// The text of one timeline event in the interface language.
QString ticketEventText(const TicketEvent& event);

}  // namespace dv
