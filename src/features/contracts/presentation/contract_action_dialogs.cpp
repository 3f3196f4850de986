/*
 * Builds three form dialogs that renew a contract, terminate one and void a receipt. Each
 * constructor adds its fields, attaches checks under the same keys, and gives reportAndClose the
 * call to make and the success text. The calls and checks read the widgets when they run, not when
 * the dialog is built, so they use what the user last entered. The outcome is shown in the snack
 * bar rather than in the form.
 */
#include "features/contracts/presentation/contract_action_dialogs.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/contracts/application/contract_page_actions.h"
#include "features/contracts/application/contract_term_defaults.h"
#include "features/contracts/presentation/parts/contract_labels.h"
#include "features/payments/presentation/void_receipt_dialog.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/snack_bars.h"
#include "ui/form/amount_check.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

namespace {

// A money field with the currency after it.
QWidget* moneyBox(QLineEdit* edit) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(edit, 1);
    auto* currency = new QLabel(currentCurrencyWord());
    currency->setProperty("dvTone", QStringLiteral("muted"));
    row->addWidget(currency);
    return box;
}

QString confirmText() { return bi(QStringLiteral("تأكيد"), QStringLiteral("Confirm")); }

void dangerConfirm(DvFormDialog& d) {
    d.confirmButton()->setText(confirmText());
    d.confirmButton()->setProperty("dvButton", QStringLiteral("danger"));
}

// Runs `call` once per press; when it returns the outcome goes to the snack
// bar and the dialog closes, whether it succeeded or not.
template <typename T>
void reportAndClose(DvFormDialog& d, SnackBars& snacks, std::function<QFuture<Result<T>>()> call, QString success) {
    // `snacks` is held by reference until the result arrives, so it has to outlive the pending
    // call; `call` and `success` are moved in, because the submit handler runs after this function
    // has returned.
    d.onSubmit<Unit>([&d, &snacks, call = std::move(call), success = std::move(success)] {
        return continueOn(call(), &d, [&snacks, success](const Result<T>& r) -> Result<Unit> {
            snacks.show(r.isOk() ? success : failureText(r.failure()));
            // A failure is turned into an ordinary Unit here, so the form never sees it: a refusal
            // that names a field, such as invalidRange, appears in the snack bar and not beside
            // that field.
            return Unit{};
        });
    });
}

// None reaches the action as no amount; ContractsRepository::renew takes a missing rent as the old
// one.
std::optional<Money> moneyOrNone(const QLineEdit* edit) { return parseMoney(edit->text()); }

}  // namespace

RenewContractDialog::RenewContractDialog(ContractPageActions& actions, SnackBars& snacks, const Contract& contract, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("تجديد"), QStringLiteral("Renew")), parent), rent_(new QLineEdit) {
    const RenewalTerm term = proposedRenewal(QDate::fromString(contract.startDate, Qt::ISODate),
                                             QDate::fromString(contract.endDate, Qt::ISODate), contract.calendarSystem);
    start_ = new DvDualDateField(bi(QStringLiteral("تاريخ البداية"), QStringLiteral("Start date")), term.start);
    end_ = new DvDualDateField(bi(QStringLiteral("تاريخ النهاية"), QStringLiteral("End date")), term.end);
    // Grouping commas are dropped, so 1,250 starts out as 1250 in the editable field.
    rent_->setText(formatMoneyPlain(Money(contract.rentAmountMinor)).remove(QLatin1Char(',')));
    addField(QStringLiteral("startDate"), QString(), start_);
    addField(QStringLiteral("endDate"), QString(), end_);
    addField(QStringLiteral("rentText"), bi(QStringLiteral("الإيجار الجديد (لكل فترة)"), QStringLiteral("New rent (per period)")), moneyBox(rent_));
    // The current contract keeps its units to its end: the new term starts after it.
    const QDate currentEnd = QDate::fromString(contract.endDate, Qt::ISODate);
    // Equality is refused too: with a current end of 31 December, 31 December fails and 1 January
    // passes. `currentEnd` is copied, since the check outlives the constructor's `contract`
    // reference.
    setCheck(QStringLiteral("startDate"), [this, currentEnd]() -> std::optional<QString> {
        if (start_->value() <= currentEnd) return QStringLiteral("startsBeforeCurrentEnd");
        return std::nullopt;
    });
    const QString endText = shortDateCell(contract.endDate);
    // The check returns only the code; this text, in both languages, is tied to it here because it
    // includes this contract's own end date.
    setErrorText(QStringLiteral("startsBeforeCurrentEnd"), QStringLiteral("يبدأ التجديد بعد نهاية العقد الحالي في ") + endText,
                 QStringLiteral("The renewal starts after the current contract ends on ") + endText);
    confirmButton()->setText(confirmText());
    setCheck(QStringLiteral("rentText"), [this] { return amountFieldError(rent_->text(), false); });
    // Copied because the call runs after the constructor, when `contract` may be gone.
    const QString id = contract.id;
    // The end date goes before the start date in renew; both are QDate, so swapping them would
    // still compile.
    reportAndClose<QString>(*this, snacks,
                            [this, &actions, id] { return actions.renew(id, end_->value(), moneyOrNone(rent_), start_->value()); },
                            bi(QStringLiteral("تم تجديد العقد وإنشاء العقد الجديد"), QStringLiteral("Renewed — new contract created")));
}

// The date starts at `today`, given by the caller. Its rule, a day within the contract's term,
// depends on dates this dialog is not given, so it is left to the call.
TerminateContractDialog::TerminateContractDialog(ContractPageActions& actions, SnackBars& snacks, const QString& contractId, QDate today,
                                                 QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("إنهاء العقد"), QStringLiteral("Terminate")), parent),
      date_(new DvDualDateField(bi(QStringLiteral("تاريخ الإنهاء"), QStringLiteral("Termination date")), today)),
      reason_(new QLineEdit),
      withheld_(new QLineEdit),
      refunded_(new QLineEdit) {
    addField(QStringLiteral("terminationDate"), QString(), date_);
    addField(QStringLiteral("reason"), terminationReasonLabel(), reason_);
    // One under the other: side by side, the two amounts with their currency overflow the dialog at large text.
    addField(QStringLiteral("depositWithheld"), bi(QStringLiteral("المستقطع من التأمين"), QStringLiteral("Deposit withheld")),
             moneyBox(withheld_));
    addField(QStringLiteral("depositRefunded"), bi(QStringLiteral("المُعاد من التأمين"), QStringLiteral("Deposit refunded")),
             moneyBox(refunded_));
    setCheck(QStringLiteral("depositWithheld"), [this] { return amountFieldError(withheld_->text(), false); });
    setCheck(QStringLiteral("depositRefunded"), [this] { return amountFieldError(refunded_->text(), false); });
    dangerConfirm(*this);
    reportAndClose<Unit>(*this, snacks,
                         [this, &actions, contractId] {
                             // A blank reason becomes none, while any other text is passed on
                             // untrimmed.
                             const QString reason = reason_->text();
                             // The refunded amount goes before the withheld one, the reverse of
                             // the form's order; both have one type, so a swap would still
                             // compile.
                             return actions.terminate(contractId, moneyOrNone(refunded_), moneyOrNone(withheld_),
                                                      reason.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(reason),
                                                      date_->value());
                         },
                         bi(QStringLiteral("تم إنهاء العقد"), QStringLiteral("Contract terminated")));
}

ContractVoidDialog::ContractVoidDialog(ContractPageActions& actions, SnackBars& snacks, const QString& paymentId, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("إلغاء السند"), QStringLiteral("Void receipt")), parent), reason_(new QLineEdit) {
    addField(QStringLiteral("reason"), bi(QStringLiteral("سبب الإلغاء (مطلوب)"), QStringLiteral("Void reason (required)")), reason_);
    reason_->setFocus();
    // Trimming makes a reason of spaces alone count as missing; the call itself passes the text as
    // typed.
    setCheck(QStringLiteral("reason"), [this]() -> std::optional<QString> {
        if (reason_->text().trimmed().isEmpty()) return QStringLiteral("requiredField");
        return std::nullopt;
    });
    dangerConfirm(*this);
    setKeepReceiptCancel(*this);
    reportAndClose<Unit>(*this, snacks, [this, &actions, paymentId] { return actions.voidPayment(paymentId, reason_->text()); },
                         bi(QStringLiteral("تم إلغاء السند"), QStringLiteral("Receipt voided")));
}

}  // namespace dv
