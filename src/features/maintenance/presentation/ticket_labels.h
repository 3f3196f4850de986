#pragma once

#include "ui/components/dv_pill.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace dv {

class ElidedLabel;
struct TicketRowData;

// A ticket's status and priority in the interface language; unknown codes
// read as "Cancelled" and "Medium".
QString ticketStatusLabel(const QString& status);
QString ticketPriorityLabel(const QString& priority);
// The status pill's tone: open warning, in progress primary, done success, else muted.
DvPillTone ticketStatusTone(const QString& status);
// The priority's dot: urgent danger, high warning, low subtle, else primary.
QColor ticketPriorityColor(const QString& priority);
// "property — unit", or the property alone for a ticket without unit.
QString ticketLocation(const TicketRowData& row);
// The unit after its building's name (" — unit"), empty without one: short of
// room the building's name gives way first, the unit's kind and number stay.
QString ticketUnitTail(const TicketRowData& row);
// A line showing where a ticket is: the property cut before its unit, never to "…" alone.
void showTicketLocation(ElidedLabel* line, const TicketRowData& row);

// The status as a capsule (TicketStatusPill): a dot and the label in the status's tone.
DvPill* ticketStatusPill(const QString& status);
void showTicketStatus(DvPill* pill, const QString& status);

// The priority as a small dot in its colour before the label in muted text.
class TicketPriorityChip final : public QWidget {
    Q_OBJECT
public:
    explicit TicketPriorityChip(const QString& priority, QWidget* parent = nullptr);
    void setPriority(const QString& priority);
    QString priority() const { return priority_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString priority_;
};

}  // namespace dv
