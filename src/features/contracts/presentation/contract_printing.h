#pragma once

#include <QString>

class QWidget;

namespace dv {

class ContractPageActions;
class FeatureServices;

// Prints from the contract page: asks for the export options (a cancel stops),
// reads what the document shows, writes the PDF and opens it with the system's
// program. A failure at any step (the receipt or statement cannot be read, the
// brand cannot be built, the file cannot be written or opened) is told in a
// snack bar with its code or text. Nothing happens once `view` is gone.
void printContractReceipt(QWidget* view, FeatureServices& services, ContractPageActions& actions, const QString& paymentId);
void printContractStatement(QWidget* view, FeatureServices& services, ContractPageActions& actions, const QString& contractId,
                            const QString& contractNo);

// The snack bar's text for a printing failure.
QString printingFailedText(const QString& reason);

}  // namespace dv
