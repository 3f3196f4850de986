#pragma once

#include "core/db/tables/contracts_table.h"
#include "ui/form/dv_form_dialog.h"

#include <QDate>

class QLineEdit;

namespace dv {

class ContractPageActions;
class DvDualDateField;
class SnackBars;

// The contract page's three confirmations. Confirm is off while its call runs,
// so a second press does nothing; the dialog closes when the call returns,
// whatever its outcome, and the outcome is told in a snack bar (a success
// text or the failure's code).

// "Renew": the next term (from the day after the end, as long as the current
// term) and the rent per period, prefilled without thousands separators. A rent
// text that does not parse keeps the current rent; a start on or before the
// current end is refused under the start field, before any call.
class RenewContractDialog final : public DvFormDialog {
    Q_OBJECT
public:
    RenewContractDialog(ContractPageActions& actions, SnackBars& snacks, const Contract& contract, QWidget* parent = nullptr);
    DvDualDateField* startField() const { return start_; }
    DvDualDateField* endField() const { return end_; }
    QLineEdit* rentField() const { return rent_; }

private:
    DvDualDateField* start_;
    DvDualDateField* end_;
    QLineEdit* rent_;
};

// "Terminate": the day (today by default), an optional reason and the deposit
// withheld and refunded (blank: none).
class TerminateContractDialog final : public DvFormDialog {
    Q_OBJECT
public:
    TerminateContractDialog(ContractPageActions& actions, SnackBars& snacks, const QString& contractId, QDate today,
                            QWidget* parent = nullptr);
    DvDualDateField* dateField() const { return date_; }
    QLineEdit* reasonField() const { return reason_; }
    QLineEdit* withheldField() const { return withheld_; }
    QLineEdit* refundedField() const { return refunded_; }

private:
    DvDualDateField* date_;
    QLineEdit* reason_;
    QLineEdit* withheld_;
    QLineEdit* refunded_;
};

// "Void receipt": a required reason; a blank one keeps the dialog open and calls nothing.
class ContractVoidDialog final : public DvFormDialog {
    Q_OBJECT
public:
    ContractVoidDialog(ContractPageActions& actions, SnackBars& snacks, const QString& paymentId, QWidget* parent = nullptr);
    QLineEdit* reasonField() const { return reason_; }

private:
    QLineEdit* reason_;
};

}  // namespace dv
