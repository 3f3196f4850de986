#pragma once

#include "core/domain/money.h"
#include "core/pdf/pdf_context.h"
#include "l10n/app_localizations.h"

#include <QColor>
#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace dv {

// Small pieces the receipt and the statement share. Coordinates are points.

// A value such as a name or a number: right to left when its first strong letter is Arabic.
PdfTextBlock contentText(const PdfContext& ctx, const QString& text, const TextStyle& style, double maxWidth = 0);

// A label in the document's direction.
PdfTextBlock labelText(const PdfContext& ctx, const QString& text, const TextStyle& style);

void fillRoundedRect(QPainter& painter, const PdfContext& ctx, const QRectF& box, double radius, const QColor& fill);
void strokeRoundedRect(QPainter& painter, const PdfContext& ctx, const QRectF& box, double radius, double penWidth,
                       const QColor& color);

// An amount with the currency word of the document's language ("1,500.00 ر.س" / "1,500.00 SAR").
QString docMoney(const AppLocalizations& l10n, Money amount);

// The document's own plain text in its language.
inline QString docText(const AppLocalizations& l10n, const QString& ar, const QString& en) {
    return l10n.isEnglish() ? en : ar;
}

// The label of a payment method code; an unknown code as it is.
QString paymentMethodLabel(const AppLocalizations& l10n, const QString& code);

// The x of a box `width` wide at the start (start true) or the end of a row from x0, rowWidth wide.
double edgeX(const PdfContext& ctx, double x0, double rowWidth, double width, bool start);

}  // namespace dv


namespace dv {

// The PDF writer sizes pages in whole points (A5 landscape as 595 × 420); this
// writes the page boxes at their exact size instead. The numbers keep their
// length, so no offset in the file moves. False, and the file unchanged, when the
// writer wrote its boxes some other way: the page is then a fraction of a point off,
// which is no reason to refuse a receipt.
bool setExactPageSize(QByteArray& pdf, QSizeF writtenPoints, QSizeF exactPoints);

}  // namespace dv
