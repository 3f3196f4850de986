#pragma once

#include "core/export/export_files.h"
#include "core/pdf/doc_brand.h"
#include "features/payments/data/payment_documents.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace dv {

class AppLocalizations;

// The rows of a receipt's allocation table: every line when there are at most
// three, else the first two and a row counting the others with their summed
// allocations and remainders ("—" when a line has no remainder: a reprint).
QList<QStringList> receiptTableRows(const ReceiptData& data, const AppLocalizations& l10n);

// One fixed A5 landscape page (595.28 × 419.53 pt) in the language's direction:
// the void banner when voided, the brand header, the amount and its method, the
// date, tenant, contract and any credit, the allocation table and the signature
// block at the foot. Throws on a missing font, an unreadable image or colour, or
// a failure of the PDF writer.
QByteArray renderReceiptPdf(const ReceiptData& data, const DocBrand& brand, const AppLocalizations& l10n,
                            const DocExportOptions& options);

// Writes the receipt to documents/Dalvor/receipts (receiptOutPath) and returns the
// path; throws as above and when the folder or the file cannot be written.
QString generateReceiptPdf(const ExportTarget& target, const ReceiptData& data, const DocBrand& brand,
                           const AppLocalizations& l10n, const DocExportOptions& options);

}  // namespace dv
