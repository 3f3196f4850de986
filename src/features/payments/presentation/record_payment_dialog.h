#pragma once

#include "core/domain/money.h"
#include "features/payments/data/payment_documents.h"
#include "ui/form/dv_form_dialog.h"

#include <QDate>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;

namespace dv {

class AmountField;
class DvDualDateField;
class PaymentsRepository;
class SnackBars;
struct InstallmentRowData;

// What a payment is recorded against: the contract, and from the chosen
// installment the default amount and the ids the messages use.
struct RecordPaymentTarget {
    QString contractId;
    QString contractNo;
    std::optional<QString> tenantId{};
    std::optional<QString> tenantName{};
    std::optional<QString> installmentId{};
    Money outstanding{};  // the chosen installment's total minus what is paid
};
RecordPaymentTarget recordTargetOf(const InstallmentRowData& row);

// "Record payment": amount (the outstanding amount at first), method (cash),
// date (today) and an optional reference. Save calls recordPayment once (off
// while it runs); the dialog closes when the call returns, a failure going to
// the snack bars as its code, a success to `recorded`. Opened with open():
//   auto* d = new RecordPaymentDialog(repo, target, today, snackBars, page);
//   connect(d, &RecordPaymentDialog::recorded, ...);
class RecordPaymentDialog final : public DvFormDialog {
    Q_OBJECT
public:
    RecordPaymentDialog(const PaymentsRepository& repository, RecordPaymentTarget target, QDate today, SnackBars& snackBars,
                        QWidget* parent = nullptr);

    const RecordPaymentTarget& target() const { return target_; }
    QLineEdit* amountField() const { return amount_; }
    QComboBox* methodField() const { return method_; }
    DvDualDateField* dateField() const { return date_; }
    QLineEdit* referenceField() const { return reference_; }

signals:
    void recorded(const dv::ReceiptData& receipt);

private:
    RecordPaymentTarget target_;
    AmountField* amountBox_;  // the amount with its currency after it
    QLineEdit* amount_;
    QComboBox* method_;
    DvDualDateField* date_;
    QLineEdit* reference_;
};

}  // namespace dv
