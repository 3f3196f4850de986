#pragma once

#include "core/export/export_files.h"
#include "core/export/tabular_pdf.h"
#include "core/pdf/doc_brand.h"
#include "features/payments/data/payment_documents.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <vector>

namespace dv {

class AppLocalizations;

// The table rows of a statement: short date, description, due and paid ("—" for
// zero) and the balance (always shown, "-" when negative).
QList<QStringList> statementTableRows(const std::vector<StatementEntry>& entries);

// The balance box's two amounts: what is due on `asOf` (the running balance
// after the last line dated on or before it; 0 before the first) and what
// remains of the whole contract (the last line's balance).
struct StatementBalances {
    Money dueAsOf;
    Money remaining;
};
StatementBalances statementBalances(const std::vector<StatementEntry>& entries, QDate asOf);

// A4 portrait pages in the language's direction, each with the brand header
// ("Issued on" the given day), the tenant and contract boxes and the "n / N"
// footer; the table flows over as many pages as it needs with its head row
// repeated, then the balance box (when there are lines: the balance due on the
// day of issue and the remaining contract value) and the signature block.
// Throws on a missing font, an unreadable image or colour, or a writer failure.
RenderedPdf renderStatementPdf(const DocBrand& brand, const QString& contractNo,
                               const std::vector<StatementEntry>& entries, const AppLocalizations& l10n,
                               const DocExportOptions& options, const QString& tenantName, QDate issuedOn);

// Writes the statement, issued on the target clock's day, to
// documents/Dalvor/statements (statementOutPath) and returns the path; throws as
// above and when the folder or the file cannot be written.
QString generateStatementPdf(const ExportTarget& target, const DocBrand& brand, const QString& contractNo,
                             const std::vector<StatementEntry>& entries, const AppLocalizations& l10n,
                             const DocExportOptions& options, const QString& tenantName);

}  // namespace dv
