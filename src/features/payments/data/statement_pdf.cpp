/*
 * Builds a tenant's statement of account as PDF bytes and can write them to a file. The work runs
 * in two passes: the text blocks, table and signature are measured first and given a page and a y,
 * and painting starts once the page count is known, since each footer shows it. The brand header
 * and the tenant and contract boxes are repeated on every page, so the body starts at the same
 * height throughout. The balance box is computed from the same entries as the table rows and
 * relies on their date order.
 */
#include "features/payments/data/statement_pdf.h"

#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/pdf/header_band.h"
#include "core/pdf/page_footer.h"
#include "core/pdf/pdf_text.h"
#include "core/pdf/signature_block.h"
#include "core/pdf/styled_table.h"
#include "core/time/clock.h"
#include "features/payments/data/payment_doc_parts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace dv {
namespace {

constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMarginSide = 32;
constexpr double kMarginTop = 32;
constexpr double kMarginBottom = 28;
constexpr double kContentWidth = kPageWidth - 2 * kMarginSide;  // 531.28
constexpr double kBoxGap = 10;
constexpr double kBalanceGap = 14;
constexpr double kSignatureGap = 18;
constexpr double kBalanceLineGap = 4;

// A tinted box of a label and a value, both on one line.
struct InfoBox {
    PdfTextBlock label;
    PdfTextBlock value;
    // The 14 is vertical padding. Painting centres the texts, so at least 7 points stay free above
    // and below the taller one.
    double height() const { return std::max(label.height(), value.height()) + 14; }
};

InfoBox infoBox(const PdfContext& ctx, const QString& label, const QString& value, double width) {
    PdfTextBlock l = ctx.text(bidiSafe(label) + QStringLiteral(": "), {9.5, false, ctx.palette.faint}, ctx.direction);
    // The value gets what the label leaves of the inner width, after 10 points of padding on each
    // side. The floor of 1 keeps that width positive when a long label fills the box.
    PdfTextBlock v = contentText(ctx, value, {10.5, true, ctx.palette.ink}, std::max(1.0, width - 20 - l.width()));
    return {std::move(l), std::move(v)};
}

// The height comes from the caller, not from the box, so that two boxes side by side can share the
// taller one's height.
void paintInfoBox(QPainter& painter, const PdfContext& ctx, const InfoBox& box, QPointF at, double width, double height) {
    fillRoundedRect(painter, ctx, QRectF(at, QSizeF(width, height)), 5, ctx.palette.zebra);
    const int start = ctx.rightToLeft() ? 1 : -1;
    const double innerX = at.x() + 10;
    const double innerWidth = width - 20;
    const double labelX = edgeX(ctx, innerX, innerWidth, box.label.width(), true);
    box.label.paint(painter, QPointF(labelX, at.y() + (height - box.label.height()) / 2), box.label.width(), start);
    // Apart from the floor of 1 in infoBox, this is the width the value was laid out for; the two
    // calculations have to change together.
    const double valueWidth = innerWidth - box.label.width();
    const double valueX = edgeX(ctx, innerX, innerWidth, valueWidth, false);
    box.value.paint(painter, QPointF(valueX, at.y() + (height - box.value.height()) / 2), valueWidth, start);
}

// One labelled amount of the balance box.
struct BalanceLine {
    PdfTextBlock label;
    PdfTextBlock value;
    double height() const { return std::max(label.height(), value.height()); }
};

// One item put on a page by the first pass. The y is its top edge on that page, row is read for
// Row items alone, and x is left out because painting derives it from the margin and the
// direction.
struct Placed {
    enum Kind { TableHead, Row, Balance, Signature } kind;
    int row = 0;
    double y = 0;
};

}  // namespace

// With lines on days 1, 10 and 20 whose balances are 500, 200 and 700, asking for day 15 gives 200
// due and 700 remaining. No entries leave both amounts at their defaults.
StatementBalances statementBalances(const std::vector<StatementEntry>& entries, QDate asOf) {
    StatementBalances out;
    if (entries.empty()) return out;
    out.remaining = entries.back().balance;
    // The lines come in date order, so the balance after the last one dated by
    // the day is what has fallen due and been paid by then.
    const QString day = asOf.toString(Qt::ISODate);
    // ISO dates sort as text in calendar order, so comparing strings is enough. Each match
    // overwrites the one before, which is why the last of several lines on the same day decides.
    for (const StatementEntry& e : entries)
        if (e.date <= day) out.dueAsOf = e.balance;
    return out;
}

QList<QStringList> statementTableRows(const std::vector<StatementEntry>& entries) {
    // Exactly zero becomes a dash, while a negative amount is still printed. The balance column
    // bypasses this, so a settled balance reads as a number.
    const auto amountOrDash = [](Money m) { return m == Money(0) ? QStringLiteral("—") : formatMoneyPlain(m); };
    QList<QStringList> rows;
    for (const StatementEntry& e : entries)
        rows.append({shortDateCell(e.date), e.description, amountOrDash(e.debit), amountOrDash(e.credit),
                     formatMoneyPlain(e.balance)});
    return rows;
}

RenderedPdf renderStatementPdf(const DocBrand& brand, const QString& contractNo,
                               const std::vector<StatementEntry>& entries, const AppLocalizations& l10n,
                               const DocExportOptions& options, const QString& tenantName, QDate issuedOn) {
    const auto t = [&](const char* ar, const char* en) { return docText(l10n, QString::fromUtf8(ar), QString::fromUtf8(en)); };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The page itself has no margins; the kMargin constants do that job, and positions are counted
    // from the page corner.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(t("كشف حساب مستأجر", "Tenant Statement of Account") + QLatin1Char(' ') + contractNo);
    writer.setCreator(QStringLiteral("Dalvor"));

    // The context keeps a pointer to the writer, so the writer must be declared first and outlive
    // it.
    const PdfContext ctx{loadArabicFonts(), brand.palette(), docDirection(l10n.localeName()), &writer};
    const HeaderBand header =
        brandHeader(ctx, brand, t("كشف حساب مستأجر", "Tenant Statement of Account"),
                    t("تاريخ الإصدار ", "Issued on ") + formatDualDate(issuedOn, l10n.localeName()), kContentWidth);
    // (531.28 − 10) / 2 gives 260.64 for each box.
    const double boxWidth = (kContentWidth - kBoxGap) / 2;
    const InfoBox tenantBox = infoBox(ctx, t("المستأجر", "Tenant"), tenantName, boxWidth);
    const InfoBox contractBox = infoBox(ctx, t("العقد", "Contract"), contractNo, boxWidth);
    // Sharing the larger height keeps the two boxes level when one value is taller than the other.
    const double boxHeight = std::max(tenantBox.height(), contractBox.height());

    StyledTableOptions tableOptions;
    tableOptions.cellAlignments = {{0, CellAlign::Start}, {1, CellAlign::Start}};
    const StyledTable table(ctx,
                            {t("التاريخ", "Date"), t("البيان", "Description"), t("مستحق", "Due"), t("مسدد", "Paid"),
                             t("الرصيد", "Balance")},
                            statementTableRows(entries), kContentWidth, tableOptions);
    // What is owed on the day of issue first, then what the rest of the term still charges.
    const StatementBalances balances = statementBalances(entries, issuedOn);
    const auto balanceLine = [&](const QString& label, Money amount, const TextStyle& valueStyle) {
        return BalanceLine{ctx.text(bidiSafe(label) + QStringLiteral(": "), {11, false, ctx.palette.muted}, ctx.direction),
                           contentText(ctx, docMoney(l10n, amount), valueStyle)};
    };
    const BalanceLine balanceLines[] = {
        balanceLine(t("الرصيد المستحق حتى تاريخ الإصدار", "Balance due as of the issue date"), balances.dueAsOf,
                    {14, true, ctx.palette.accent}),
        balanceLine(t("المتبقي من قيمة العقد", "Remaining contract value"), balances.remaining, {11, true, ctx.palette.ink})};
    QSizeF balanceBox(0, 20 + kBalanceLineGap);
    for (const BalanceLine& line : balanceLines) {
        // The widest line sets the width, with 16 points of padding on each side.
        balanceBox.setWidth(std::max(balanceBox.width(), line.label.width() + line.value.width() + 32));
        balanceBox.setHeight(balanceBox.height() + line.height());
    }
    const SignatureBlock signature(ctx, brand, options, t("التوقيع", "Signature"), kContentWidth);

    // First pass: where everything goes, so that every footer can give the page count.
    const double bodyTop = kMarginTop + header.height() + 10 + boxHeight + 12;
    // The page count is still unknown here, so the footer is built with placeholder numbers just
    // to get its height. The body ends where that footer begins.
    const double bodyBottom = kPageHeight - kMarginBottom - pageFooter(ctx, 1, 1).height();
    std::vector<std::vector<Placed>> pages(1);
    double y = bodyTop;
    pages.back().push_back({Placed::TableHead, 0, y});
    y += table.headerHeight();
    for (int i = 0; i < table.bodyRowCount(); ++i) {
        // A row that does not fit moves whole to a new page under a repeated head. The check for a
        // head as last item stops a row taller than the body from leaving a page with nothing but
        // a head behind it.
        if (y + table.bodyRowHeight(i) > bodyBottom && pages.back().back().kind != Placed::TableHead) {
            pages.emplace_back();
            y = bodyTop;
            pages.back().push_back({Placed::TableHead, 0, y});
            y += table.headerHeight();
        }
        pages.back().push_back({Placed::Row, i, y});
        y += table.bodyRowHeight(i);
    }
    // Keeps a block in one piece: if the gap and the block do not both fit, it opens a page and
    // drops the gap. With the body ending at 800, y at 770, a gap of 14 and a height of 56, the
    // sum is 840, so the block goes to the next page's body top. No table head is repeated there.
    const auto place = [&](Placed::Kind kind, double gap, double height) {
        if (y + gap + height > bodyBottom) {
            pages.emplace_back();
            y = bodyTop;
            gap = 0;
        }
        pages.back().push_back({kind, 0, y + gap});
        y += gap + height;
    };
    if (!entries.empty()) place(Placed::Balance, kBalanceGap, balanceBox.height());
    place(Placed::Signature, kSignatureGap, signature.height());

    QPainter painter;
    // Starting the painter opens the first page, which is why the loop asks for a new one from the
    // second page on.
    if (!painter.begin(&writer)) throw std::runtime_error("the PDF writer cannot start");
    painter.setLayoutDirection(ctx.direction);
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        if (p > 0 && !writer.newPage()) throw std::runtime_error("the PDF writer cannot add a page");
        header.paint(painter, QPointF(kMarginSide, kMarginTop));
        // Repeats the first terms of bodyTop. If the spacing changes in one place and not the
        // other, the boxes and the table drift apart or overlap.
        const double boxesTop = kMarginTop + header.height() + 10;
        paintInfoBox(painter, ctx, tenantBox, QPointF(edgeX(ctx, kMarginSide, kContentWidth, boxWidth, true), boxesTop),
                     boxWidth, boxHeight);
        paintInfoBox(painter, ctx, contractBox,
                     QPointF(edgeX(ctx, kMarginSide, kContentWidth, boxWidth, false), boxesTop), boxWidth, boxHeight);
        for (const Placed& item : pages[static_cast<std::size_t>(p)]) {
            switch (item.kind) {
            case Placed::TableHead:
                table.paintHeader(painter, QPointF(kMarginSide, item.y));
                break;
            case Placed::Row:
                table.paintBodyRow(painter, item.row, QPointF(kMarginSide, item.y));
                break;
            case Placed::Balance: {
                const QRectF box(QPointF(edgeX(ctx, kMarginSide, kContentWidth, balanceBox.width(), true), item.y),
                                 balanceBox);
                fillRoundedRect(painter, ctx, box, 6, ctx.palette.accentTint);
                const int start = ctx.rightToLeft() ? 1 : -1;
                // Starts below the top padding and steps by line height plus gap, the same sums
                // that gave the box its height.
                double lineY = box.y() + 10;
                for (const BalanceLine& line : balanceLines) {
                    const double labelX = edgeX(ctx, box.x() + 16, box.width() - 32, line.label.width(), true);
                    const double valueX = edgeX(ctx, box.x() + 16, box.width() - 32, line.value.width(), false);
                    line.label.paint(painter, QPointF(labelX, lineY + (line.height() - line.label.height()) / 2),
                                     line.label.width(), start);
                    line.value.paint(painter, QPointF(valueX, lineY + (line.height() - line.value.height()) / 2),
                                     line.value.width(), start);
                    lineY += line.height() + kBalanceLineGap;
                }
                break;
            }
            case Placed::Signature:
                signature.paint(painter, QPointF(kMarginSide, item.y));
                break;
            }
        }
        pageFooter(ctx, p + 1, count).paint(painter, QPointF(kMarginSide, bodyBottom), kContentWidth);
    }
    // Ending the painter completes the document, so the buffer must not be read before this.
    if (!painter.end()) throw std::runtime_error("the PDF writer failed");
    QByteArray pdf = buffer.data();
    // The layout is computed with the fractional A4 size, so the whole-point size is exchanged for
    // it. The bytes are changed in place, before they are returned.
    setExactPageSize(pdf, QSizeF(595, 842), QSizeF(kPageWidth, kPageHeight));
    return {pdf, count};
}

QString generateStatementPdf(const ExportTarget& target, const DocBrand& brand, const QString& contractNo,
                             const std::vector<StatementEntry>& entries, const AppLocalizations& l10n,
                             const DocExportOptions& options, const QString& tenantName) {
    const RenderedPdf pdf =
        renderStatementPdf(brand, contractNo, entries, l10n, options, tenantName, target.clock.today());
    // Rendering has finished by now, so an error while drawing leaves an earlier file at this path
    // as it was.
    const QString path = statementOutPath(target, contractNo);
    writeFileAtomically(path, pdf.bytes);
    return path;
}

}  // namespace dv
