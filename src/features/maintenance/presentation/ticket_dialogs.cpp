/*
 * Defines three forms that write one change to a ticket through the repository: its cost, a note
 * or its editable fields. Each constructor fills its fields, registers the checks it needs and
 * hands onSubmit a function that reads the fields at submit time and returns the repository's
 * future. The cost and note forms pass that future through closingAnyway, while the edit form
 * returns it as it is, so that a refusal can keep the form open.
 */
#include "features/maintenance/presentation/ticket_dialogs.h"

#include "core/async/continue_on.h"
#include "core/domain/money.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/money_text.h"
#include "features/maintenance/data/maintenance_repository.h"
#include "features/maintenance/presentation/new_ticket_dialog.h"
#include "features/maintenance/presentation/scheduled_date_field.h"
#include "l10n/bi_text.h"
#include "ui/form/amount_check.h"
#include "ui/form/amount_field.h"
#include "ui/form/text_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace dv {
namespace {

// Whatever the call answered, the dialog closes: these pages show no outcome.
QFuture<VoidResult> closingAnyway(QObject* dialog, QFuture<VoidResult> call) {
    // The answer is replaced by a success, which the form takes as its cue to close. The dialog is
    // passed as the context the continuation belongs to.
    return continueOn(call, dialog, [](const VoidResult&) { return VoidResult(Unit{}); });
}

}  // namespace

SetCostDialog::SetCostDialog(MaintenanceRepository& repository, const TicketRowData& ticket, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("تسجيل التكلفة"), QStringLiteral("Set cost")), parent), cost_(new AmountField) {
    // The thousands commas are taken out so the text is easy to edit: "1,250" is shown as "1250".
    // A ticket without a cost starts with an empty field.
    if (ticket.costMinor) cost_->setText(formatMoneyPlain(Money(*ticket.costMinor)).remove(QLatin1Char(',')));
    addField(QStringLiteral("cost"), bi(QStringLiteral("التكلفة"), QStringLiteral("Cost")), cost_);
    cost_->setFocus();
    setCheck(QStringLiteral("cost"), [this] { return amountFieldError(cost_->text(), true); });
    // The id is copied because the ticket is a reference to the caller's row, which may be
    // replaced while the dialog is open. The repository is captured by reference and must outlive
    // the dialog.
    const QString id = ticket.id;
    // Dereferencing the parsed amount relies on the cost check having passed first; loosening that
    // check means handling an empty result here.
    onSubmit<Unit>([this, &repository, id] { return closingAnyway(this, repository.setCost(id, *parseMoney(cost_->text()))); });
}

AddNoteDialog::AddNoteDialog(MaintenanceRepository& repository, const QString& ticketId, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("إضافة ملاحظة"), QStringLiteral("Add note")), parent), note_(makeTextBox(3)) {
    addField(QStringLiteral("note"), QString(), note_);
    note_->setFocus();
    // The text goes on untouched, blank or not; there is no check here because the repository
    // decides about blank notes.
    onSubmit<Unit>([this, &repository, ticketId] { return closingAnyway(this, repository.addNote(ticketId, note_->toPlainText())); });
}

// Missing optional texts are shown as empty fields, and a ticket without a schedule starts the
// date field without a value.
EditTicketDialog::EditTicketDialog(MaintenanceRepository& repository, const TicketRowData& ticket, QDate today, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("تعديل الطلب"), QStringLiteral("Edit ticket")), parent),
      title_(new QLineEdit(ticket.title)),
      priority_(new QComboBox),
      scheduled_(new ScheduledDateField(ticket.scheduledOn ? std::optional(parseIsoDate(*ticket.scheduledOn)) : std::nullopt, today)),
      contractor_(new QLineEdit(ticket.contractorName.value_or(QString()))),
      phone_(new QLineEdit(ticket.contractorPhone.value_or(QString()))),
      description_(makeTextBox(3)) {
    setMinimumWidth(560);
    setFailureDisplay(FailureDisplay::Silent);
    addPriorityItems(priority_);
    // findData gives -1 for a priority that is not in the list; max turns that into 0, so the
    // first entry is selected instead of none.
    priority_->setCurrentIndex(std::max(0, priority_->findData(ticket.priority)));
    // Phone numbers read left to right in the Arabic interface too.
    phone_->setLayoutDirection(Qt::LeftToRight);
    description_->setPlainText(ticket.description.value_or(QString()));
    addField(QStringLiteral("title"), bi(QStringLiteral("عنوان الطلب"), QStringLiteral("Request title")), title_);
    // The chosen date reads in both calendars: it takes the wider share.
    addFieldRow({{QStringLiteral("priority"), bi(QStringLiteral("الأولوية"), QStringLiteral("Priority")), priority_, 2},
                 {QStringLiteral("scheduledOn"), QStringLiteral(" "), scheduled_, 3}});
    addFieldRow({{QStringLiteral("contractorName"), bi(QStringLiteral("المقاول / الفني"), QStringLiteral("Contractor / technician")), contractor_},
                 {QStringLiteral("contractorPhone"), bi(QStringLiteral("جوال المقاول"), QStringLiteral("Contractor phone")), phone_}});
    addField(QStringLiteral("description"), bi(QStringLiteral("الوصف"), QStringLiteral("Description")), description_);
    title_->setFocus();
    setCheck(QStringLiteral("title"), [this]() -> std::optional<QString> {
        // The title is trimmed only for this test, so "   " is refused while " Leak " passes and
        // is sent with its spaces.
        return title_->text().trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("requiredField")) : std::nullopt;
    });
    const QString id = ticket.id;
    // Every field is sent, changed or not. The priority travels as the item's code and not its
    // translated label, and scheduledOn stays unset when no date is chosen.
    onSubmit<Unit>([this, &repository, id] {
        TicketEdit e;
        e.title = title_->text();
        e.description = description_->toPlainText();
        e.priority = priority_->currentData().toString();
        e.contractorName = contractor_->text();
        e.contractorPhone = phone_->text();
        if (const auto d = scheduled_->value()) e.scheduledOn = formatIsoDate(*d);
        return repository.updateTicket(id, e);
    });
}

}  // namespace dv
