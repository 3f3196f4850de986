#pragma once

#include "features/maintenance/domain/ticket_row_data.h"
#include "ui/form/dv_form_dialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace dv {

class AmountField;
class MaintenanceRepository;
class ScheduledDateField;

// The ticket's cost, prefilled without thousands commas. Text that is not an
// amount keeps the dialog open; otherwise it closes once the call returns,
// whatever it answered.
class SetCostDialog final : public DvFormDialog {
    Q_OBJECT
public:
    SetCostDialog(MaintenanceRepository& repository, const TicketRowData& ticket, QWidget* parent = nullptr);
    AmountField* costField() const { return cost_; }

private:
    AmountField* cost_;
};

// A note on the ticket's timeline; closes once the call returns (a blank note
// is refused there and nothing is recorded).
class AddNoteDialog final : public DvFormDialog {
    Q_OBJECT
public:
    AddNoteDialog(MaintenanceRepository& repository, const QString& ticketId, QWidget* parent = nullptr);
    QPlainTextEdit* noteField() const { return note_; }

private:
    QPlainTextEdit* note_;
};

// The ticket's own fields; a refused edit keeps the dialog open, without a message.
class EditTicketDialog final : public DvFormDialog {
    Q_OBJECT
public:
    EditTicketDialog(MaintenanceRepository& repository, const TicketRowData& ticket, QDate today, QWidget* parent = nullptr);
    QLineEdit* titleField() const { return title_; }
    QComboBox* priorityField() const { return priority_; }
    ScheduledDateField* scheduledField() const { return scheduled_; }
    QLineEdit* contractorField() const { return contractor_; }
    QLineEdit* contractorPhoneField() const { return phone_; }
    QPlainTextEdit* descriptionField() const { return description_; }

private:
    QLineEdit* title_;
    QComboBox* priority_;
    ScheduledDateField* scheduled_;
    QLineEdit* contractor_;
    QLineEdit* phone_;
    QPlainTextEdit* description_;
};

}  // namespace dv
