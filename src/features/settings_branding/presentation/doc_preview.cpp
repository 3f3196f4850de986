/*
 * Paints a small receipt head for a brand and answers which of its parts are on display. setBrand
 * stores the brand and starts a decode for each image whose bytes changed; results arrive later in
 * images_ and trigger a repaint. decodedFrom_ records which bytes each slot belongs to, so a late
 * result can be recognised as stale. paintEvent reads brand_ and images_ as they stand, placing
 * the head from the top down and the signature row from the bottom up, so it can run at any point
 * of the decoding.
 */
#include "features/settings_branding/presentation/doc_preview.h"

#include "features/settings_branding/presentation/branding_widgets.h"
#include "features/settings_branding/presentation/branding_texts.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace dv {
namespace {

// Falls back to the theme's primary colour when the accent is absent, empty or rejected by
// paletteFor with invalid_argument, so a bad value does not break painting.
QColor accentOf(const DocBrand& brand) {
    if (!brand.accentHex || brand.accentHex->isEmpty()) return DvTheme::tokens().primary;
    try {
        return paletteFor(brand.accentHex).accent;
    } catch (const std::invalid_argument&) {
        return DvTheme::tokens().primary;
    }
}

QColor tintOf(const QColor& c) {
    const auto mix = [](float v) { return v + (1 - v) * 0.9f; };
    return QColor::fromRgbF(mix(c.redF()), mix(c.greenF()), mix(c.blueF()));
}

}  // namespace

DocPreview::DocPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("docPreview"));
    setMinimumHeight(170);
}

void DocPreview::setBrand(const DocBrand& brand) {
    brand_ = brand;
    const std::array<const std::optional<QByteArray>*, 3> bytes{&brand.logo, &brand.signature, &brand.stamp};
    for (size_t i = 0; i < 3; ++i) {
        const QByteArray now = bytes[i]->value_or(QByteArray());
        // Qt treats a null and an empty array as equal, so null is excluded here and goes on to
        // clear its slot. Equal bytes keep the decoded image, or the decode still running.
        if (now == decodedFrom_[i] && !now.isNull()) continue;
        // Must be set before the decode starts, because the callback compares its own bytes with
        // this entry.
        decodedFrom_[i] = now;
        images_[i] = QImage();
        if (now.isNull()) continue;
        QPointer<DocPreview> self(this);
        decodeImageOffThread(this, now, [self, i, now](const QImage& image) {
            if (!self || self->decodedFrom_[i] != now) return;
            self->images_[i] = image;
            self->update();
        });
    }
    update();
}

// Tests for the logo's bytes, not its decoded image, so the head keeps the same arrangement before
// and after decoding.
bool DocPreview::logoShown() const { return brand_.logo && brand_.headerStyle != QLatin1String("name"); }

bool DocPreview::nameShown() const { return logoShown() ? brand_.headerStyle == QLatin1String("logo_name") : true; }

QString DocPreview::displayName() const {
    const auto name = brand_.orgNameFor(CurrentLanguage::isArabic());
    return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("—");
}

QString DocPreview::recipientText() const {
    return branding_texts::recipient() +
           (brand_.signature ? QStringLiteral(":") : QStringLiteral(": ______"));
}

void DocPreview::paintEvent(QPaintEvent*) {
    const AppColorTokens& t = DvTheme::tokens();
    const bool rtl = isRightToLeft();
    const QColor accent = accentOf(brand_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.divider, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QRectF inner = QRectF(rect()).adjusted(14, 14, -14, -14);
    // Lays a run of widths from the start edge.
    double cursor = 0;
    // Each call consumes width from the start edge and returns the box in widget coordinates,
    // mirrored right to left. Call order is therefore the visual order: logo first, then name.
    const auto take = [&](double width, double top, double height) {
        const double left = rtl ? inner.right() - cursor - width : inner.left() + cursor;
        cursor += width;
        return QRectF(left, top, width, height);
    };
    const QString receipt = branding_texts::paymentReceipt();
    const QFont receiptFont = DvTheme::font(12, 700);
    const double receiptWidth = QFontMetricsF(receiptFont).horizontalAdvance(receipt);
    const double headTop = inner.top();
    const double headHeight = 26;
    if (logoShown()) {
        const QImage& logo = images_[0];
        // A logo not yet decoded gets a square 26 wide slot. A 400 x 100 logo wants 104; in a 300
        // wide widget inner is 272, so it is capped at 90.67 and then drawn 22.67 high, centred in
        // the slot.
        const double width = logo.isNull() || logo.height() == 0 ? 26 : 26.0 * logo.width() / logo.height();
        const QRectF box = take(std::min(width, inner.width() / 3), headTop, headHeight);
        if (!logo.isNull()) {
            const QSizeF fitted = QSizeF(logo.size()).scaled(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), logo);
        }
        if (nameShown()) cursor += 8;
    }
    if (nameShown()) {
        const QFont font = DvTheme::font(namePointSize(), 700);
        // The name gets what is left after the logo and the receipt title, with a gap of 8. The
        // floor of zero covers a widget too narrow for both.
        const double free = std::max(0.0, inner.width() - cursor - receiptWidth - 8);
        const QRectF box = take(free, headTop, headHeight);
        p.setFont(font);
        p.setPen(QColor(0x1F, 0x24, 0x30));
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font).elidedText(displayName(), Qt::ElideRight, box.width()));
    }
    p.setFont(receiptFont);
    p.setPen(accent);
    p.drawText(QRectF(inner.left(), headTop, inner.width(), headHeight),
               Qt::AlignVCenter | Qt::AlignRight, receipt);

    double y = headTop + headHeight + 7;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(inner.left(), y, inner.width(), 2.2));
    y += 2.2 + 1.5;
    p.setBrush(QColor(0xE4, 0xE7, 0xEC));
    p.drawRect(QRectF(inner.left(), y, inner.width(), 0.8));
    y += 0.8 + 10;
    const std::array<QColor, 4> rows{tintOf(accent), QColor(0xF7, 0xF8, 0xFA), QColor(Qt::white), QColor(0xF7, 0xF8, 0xFA)};
    for (const QColor& c : rows) {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(inner.left(), y, inner.width(), 9), 2, 2);
        y += 14;
    }
    y += 12 - 5;

    // Bottom row: signature over the recipient line at the start, the stamp at the end.
    const QFont small = DvTheme::font(9);
    const double lineHeight = QFontMetricsF(small).height();
    // The bottom row hangs from the lower edge, independent of y. At the minimum height of 170
    // bottom is 156, so the stamp's top is at 122, below the last mock row, which ends at 112.5.
    const double bottom = inner.bottom();
    p.setFont(small);
    p.setPen(QColor(0x5B, 0x64, 0x72));
    const QRectF recipient(inner.left(), bottom - lineHeight, inner.width() / 2, lineHeight);
    p.drawText(rtl ? recipient.translated(inner.width() / 2, 0) : recipient,
               Qt::AlignVCenter | Qt::AlignLeft, recipientText());
    const auto drawImage = [&](const QImage& image, double height, bool atStart, double above, double opacity) {
        if (image.isNull() || image.height() == 0) return;
        const double width = std::min(inner.width() / 3, height * image.width() / image.height());
        // The start edge is the left one unless the layout is right to left, so the stamp (atStart
        // false) lands right in a left-to-right layout and left in a mirrored one.
        const bool left = atStart != rtl;
        const QRectF box(left ? inner.left() : inner.right() - width, bottom - above - height, width, height);
        p.save();
        p.setOpacity(opacity);
        p.drawImage(box, image);
        p.restore();
    };
    if (brand_.signature) drawImage(images_[1], 24, true, lineHeight, 1.0);
    if (brand_.stamp) drawImage(images_[2], 34, false, 0, 0.88);
}

}  // namespace dv
