/*
 * Text, shape and amount helpers for drawing payment documents, plus one edit of the finished PDF
 * bytes. Callers give boxes, radii and pen widths in points; the shape helpers multiply them by
 * the context's devicePerPoint() just before painting. Text and edge placement follow the
 * context's direction, while wording and currency follow the localizations. setExactPageSize
 * paints nothing and needs the complete file in memory.
 */
#include "features/payments/data/payment_doc_parts.h"

#include "core/formatting/money_text.h"
#include "core/pdf/pdf_text.h"

#include <QPainter>
#include <QPainterPath>

namespace dv {

// The direction is judged on the raw text, not on what bidiSafe returns.
PdfTextBlock contentText(const PdfContext& ctx, const QString& text, const TextStyle& style, double maxWidth) {
    return ctx.text(bidiSafe(text), style, contentDirection(text, ctx.direction), maxWidth);
}

PdfTextBlock labelText(const PdfContext& ctx, const QString& text, const TextStyle& style) {
    return ctx.text(bidiSafe(text), style, ctx.direction);
}

namespace {
QPainterPath roundedPath(const PdfContext& ctx, const QRectF& box, double radius) {
    const double k = ctx.devicePerPoint();
    QPainterPath path;
    path.addRoundedRect(QRectF(box.topLeft() * k, box.size() * k), radius * k, radius * k);
    return path;
}
}  // namespace

void fillRoundedRect(QPainter& painter, const PdfContext& ctx, const QRectF& box, double radius, const QColor& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(ctx, box, radius), fill);
    painter.restore();
}

void strokeRoundedRect(QPainter& painter, const PdfContext& ctx, const QRectF& box, double radius, double penWidth,
                       const QColor& color) {
    // The save and restore pair keeps the hint, pen and brush from leaking into the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color);
    pen.setWidthF(penWidth * ctx.devicePerPoint());
    painter.setPen(pen);
    // drawPath also fills with the current brush, so a brush left by the caller would cover the
    // box.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(ctx, box, radius));
    painter.restore();
}

QString docMoney(const AppLocalizations& l10n, Money amount) {
    return formatMoney(amount, l10n.isEnglish() ? QStringLiteral("SAR") : QStringLiteral("ر.س"));
}

QString paymentMethodLabel(const AppLocalizations& l10n, const QString& code) {
    struct Label {
        const char* code;
        const char* ar;
        const char* en;
    };
    static const Label labels[] = {{"cash", "نقدًا", "Cash"},
                                   {"bank_transfer", "تحويل بنكي", "Bank transfer"},
                                   {"cheque", "شيك", "Cheque"},
                                   {"card", "بطاقة", "Card"},
                                   {"other", "أخرى", "Other"}};
    for (const Label& l : labels)
        if (code == QLatin1String(l.code)) return QString::fromUtf8(l10n.isEnglish() ? l.en : l.ar);
    return code;
}

double edgeX(const PdfContext& ctx, double x0, double rowWidth, double width, bool start) {
    // Right to left swaps the sides: with x0 20, rowWidth 200 and width 50, the start is at 170
    // and the end at 20.
    const bool left = start != ctx.rightToLeft();
    return left ? x0 : x0 + rowWidth - width;
}

}  // namespace dv

namespace dv {

bool setExactPageSize(QByteArray& pdf, QSizeF writtenPoints, QSizeF exactPoints) {
    const auto box = [](QSizeF size) {
        // Six fixed decimals make 595 and 595.276 equally long ("595.000000", "595.276000"); 1000
        // against 999.9 would differ and be refused below.
        return QByteArray("/MediaBox [0 0 ") + QByteArray::number(size.width(), 'f', 6) + ' ' +
               QByteArray::number(size.height(), 'f', 6) + ']';
    };
    const QByteArray written = box(writtenPoints);
    const QByteArray exact = box(exactPoints);
    if (written.size() != exact.size() || !pdf.contains(written)) return false;
    // Replaces every matching box, so all pages of that written size change together.
    pdf.replace(written, exact);
    return true;
}

}  // namespace dv
