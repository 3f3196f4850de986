/*
 * Draws a table as a branded A4 PDF in memory and can store it in the reports folder. Rendering
 * runs in two passes: the first measures rows and assigns them to pages, the second paints from
 * that plan. Both passes add up the same heights and gaps, so a spacing change in one has to be
 * made in the other. The bytes are finished before a path is chosen, so a failed rendering creates
 * no file.
 */
#include "core/export/tabular_pdf.h"

#include "core/pdf/header_band.h"
#include "core/pdf/page_footer.h"
#include "core/pdf/pdf_text.h"
#include "core/pdf/signature_block.h"
#include "core/pdf/styled_table.h"
#include "l10n/app_localizations.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>
#include <vector>

namespace dv {

namespace {

// A4 at 72 units to the inch: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMarginSide = 32;
constexpr double kMarginTop = 32;
constexpr double kMarginBottom = 28;
constexpr double kContentWidth = kPageWidth - 2 * kMarginSide;
constexpr double kHeaderGap = 12;
constexpr double kSignatureGap = 18;

// The plan for one page. firstRow equals endRow on a page without body rows, such as one that
// holds only the signature.
struct Page {
    int firstRow = 0;
    int endRow = 0;  // one past the last body row on the page
    bool tableHeader = true;
    bool signature = false;
};

}  // namespace

RenderedPdf renderTabularPdf(const TabularPdf& doc, const QString& localeName) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The writer's own margins are zero because the kMargin constants place everything from the
    // paper's corner.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Dalvor"));

    const Qt::LayoutDirection direction = docDirection(localeName);
    const PdfContext ctx{loadArabicFonts(), doc.brand.palette(), direction, &writer};
    const HeaderBand header = brandHeader(ctx, doc.brand, doc.title, doc.subtitle, kContentWidth);
    StyledTableOptions tableOptions;
    tableOptions.fontSize = 8.8;
    tableOptions.totals = doc.totals;
    const StyledTable table(ctx, doc.headers, doc.rows, kContentWidth, tableOptions);
    // An option alone is not enough: the brand must also have the matching image, otherwise no
    // room is planned for the block.
    const bool withSignature = (doc.options.includeSignature && doc.brand.signature) ||
                               (doc.options.includeStamp && doc.brand.stamp);
    const QString label = localeName.startsWith(QLatin1String("en")) ? QStringLiteral("Signature")
                                                                       : QStringLiteral("التوقيع");
    const std::optional<SignatureBlock> signature =
        withSignature ? std::optional(SignatureBlock(ctx, doc.brand, doc.options, label, kContentWidth))
                      : std::nullopt;

    // Lay out every page first: the footers need the page count.
    const double bodyTop = kMarginTop + header.height() + kHeaderGap;
    // The footer is measured as page 1 of 1 because the real count is not known yet; this relies
    // on its height not changing with the numbers.
    const double bodyBottom = kPageHeight - kMarginBottom - pageFooter(ctx, 1, 1).height();
    // Starting with one page means that a table without rows still gives a document with its
    // headers and footer.
    std::vector<Page> pages(1);
    double y = bodyTop + table.headerHeight();
    for (int i = 0; i < table.bodyRowCount(); ++i) {
        const double h = table.bodyRowHeight(i);
        // The second test fails only for the very first row: if that is taller than the body, it
        // stays on page one rather than leaving a page with headings alone. A row is moved whole,
        // not split.
        if (y + h > bodyBottom && pages.back().endRow > pages.back().firstRow) {
            pages.push_back({i, i, true, false});
            y = bodyTop + table.headerHeight();
        }
        pages.back().endRow = i + 1;
        y += h;
    }
    if (signature) {
        // With a body bottom of 790, a table ending at 700 and a block 80 high, 700 + 18 + 80 =
        // 798 does not fit, so the block gets a page of its own without the table header.
        if (y + kSignatureGap + signature->height() > bodyBottom) {
            const int end = table.bodyRowCount();
            pages.push_back({end, end, false, true});
        } else {
            pages.back().signature = true;
        }
    }

    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the PDF writer cannot start");
    painter.setLayoutDirection(direction);
    for (size_t p = 0; p < pages.size(); ++p) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (p > 0 && !writer.newPage()) throw std::runtime_error("the PDF writer cannot add a page");
        header.paint(painter, QPointF(kMarginSide, kMarginTop));
        double top = bodyTop;
        if (pages[p].tableHeader) {
            table.paintHeader(painter, QPointF(kMarginSide, top));
            top += table.headerHeight();
        }
        for (int i = pages[p].firstRow; i < pages[p].endRow; ++i) {
            table.paintBodyRow(painter, i, QPointF(kMarginSide, top));
            top += table.bodyRowHeight(i);
        }
        if (pages[p].signature) {
            // The gap separates the block from the table; on its own page it starts right at the
            // body's top.
            const double at = pages[p].tableHeader ? top + kSignatureGap : bodyTop;
            signature->paint(painter, QPointF(kMarginSide, at));
        }
        pageFooter(ctx, int(p) + 1, int(pages.size())).paint(painter, QPointF(kMarginSide, bodyBottom), kContentWidth);
    }
    // The PDF is completed only when painting ends, so the buffer must not be read before this.
    if (!painter.end()) throw std::runtime_error("the PDF writer failed");
    return {buffer.data(), int(pages.size())};
}

QString exportTabularPdf(const ExportTarget& target, const DocBrand& brand, const QStringList& headers,
                         const QString& baseName, const AppLocalizations& l10n, const QList<QStringList>& rows,
                         const QString& subtitle, const QString& title, const std::optional<QStringList>& totals,
                         const DocExportOptions& options) {
    // The fields are filled by position, title before subtitle, while the parameters come the
    // other way round. Both are QString, so a swap would compile unnoticed.
    const RenderedPdf pdf =
        renderTabularPdf({brand, headers, rows, totals, title, subtitle, options}, l10n.localeName());
    const QString path = exportOutPath(target, baseName, QStringLiteral("pdf"));
    writeFileAtomically(path, pdf.bytes);
    return path;
}

}  // namespace dv
