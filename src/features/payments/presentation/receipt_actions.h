#pragma once

#include "core/domain/money.h"
#include "core/pdf/doc_brand.h"
#include "features/payments/data/payment_documents.h"
#include "features/payments/presentation/record_payment_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace dv {

class FeatureServices;
class VoidReceiptDialog;
struct ReceiptRowData;

// What a page does with one payment: recording it with its after-save steps
// (receipt PDF, snack bar, desktop notice), and the receipt's actions (open,
// send to the tenant, notify the outside owner, void). The payments page uses
// it, and any page that records payments can:
//   ReceiptActions actions(services, page);
//   actions.showRecordDialog(recordTargetOf(row));
// Each step that waits checks afterwards that the page is still shown before
// it opens anything from it; the after-save snack bar and notice are raised
// all the same once the payment is stored.
class ReceiptActions {
public:
    ReceiptActions(FeatureServices& services, QWidget* page) : services_(services), page_(page) {}

    RecordPaymentDialog* showRecordDialog(const RecordPaymentTarget& target);
    // After a payment was stored: write its receipt with the stored options,
    // look up the outside owner, show the snack bar and the desktop notice.
    void afterSave(const RecordPaymentTarget& target, const ReceiptData& receipt);

    // The tenant's message with the receipt attached; `remaining` is what the
    // template and its variables state (the full-payment one under 1 minor unit).
    void sendReceiptViaWhatsApp(const QString& contractId, const QString& receiptPath, const ReceiptData& receipt,
                                const std::optional<QString>& tenantId, const std::optional<QString>& installmentId, Money remaining);
    void notifyOwnerViaWhatsApp(const QString& contractId, const QString& ownerId, const ReceiptData& receipt,
                                const std::optional<QString>& tenantId);

    // Asks for the document options, writes the receipt, opens it and says where it is.
    void openReceipt(const QString& paymentId);
    // Writes the listed receipt and proposes the tenant's message from what its
    // installments still owe now.
    void sendReceiptRow(const ReceiptRowData& row);
    void notifyOwnerFromRow(const ReceiptRowData& row);
    VoidReceiptDialog* voidDialog(const QString& paymentId);

    // The after-save bar's text: the receipt's number and, when it was
    // written, where it was saved.
    static QString afterSaveText(const QString& receiptNo, const QString& path);
    // The remaining balance of a fresh receipt: the remainders its lines carry.
    static Money remainingOf(const ReceiptData& receipt);
    // "tnt.payment_receipt_partial" from 1 minor unit up, else "tnt.payment_receipt_full".
    static QString tenantTemplateFor(Money remaining);

private:
    struct Written {
        QString path;   // empty when writing failed
        QString error;  // the failure's text
    };
    // Writes the receipt once the office's brand is loaded, with the given
    // options or, with none, the stored ones, and hands over the outcome.
    void writeReceipt(const ReceiptData& receipt, std::optional<DocExportOptions> options,
                      std::function<void(const Written&)> done) const;
    // The snack bar with the receipt's actions and the desktop notice of a stored payment.
    void announce(const RecordPaymentTarget& target, const ReceiptData& receipt, const Written& written);
    bool pageShown() const;

    FeatureServices& services_;
    QPointer<QWidget> page_;
};

}  // namespace dv
