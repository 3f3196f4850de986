#pragma once

#include "core/export/export_files.h"
#include "core/pdf/doc_brand.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace dv {

class AppLocalizations;

// A branded A4 document of a table: the header band and the page footer on every page,
// the table flowing over as many pages as it needs with its header row repeated, then
// the signature block when there is a signature or stamp to show.
struct TabularPdf {
    DocBrand brand;
    QStringList headers;
    QList<QStringList> rows;
    std::optional<QStringList> totals;
    QString title;
    QString subtitle;
    DocExportOptions options;
};

// The document's bytes and its page count. Throws on a missing font, an unreadable
// image or accent colour, or a failure of the PDF writer.
struct RenderedPdf {
    QByteArray bytes;
    int pageCount = 0;
};
RenderedPdf renderTabularPdf(const TabularPdf& doc, const QString& localeName);

// Writes the document to the reports folder and returns the file's path; throws as above
// and when the folder or the file cannot be written. Nothing is written on failure.
QString exportTabularPdf(const ExportTarget& target, const DocBrand& brand, const QStringList& headers,
                         const QString& baseName, const AppLocalizations& l10n, const QList<QStringList>& rows,
                         const QString& subtitle, const QString& title, const std::optional<QStringList>& totals,
                         const DocExportOptions& options = {});

}  // namespace dv
