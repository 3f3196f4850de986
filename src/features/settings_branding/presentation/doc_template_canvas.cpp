/*
 * Draws a mock receipt page and lets the pointer select, move and resize the brand's items on it.
 * A drag writes its result to working_, and effective() prefers that over the brand's stored
 * placement, so painting, hit testing and further drags all work from the same value. Images go
 * from brand_ through a background decode into measured_, whose proportions feed box(). Geometry
 * comes from the designer functions in page coordinates, and box() shifts it by the margin into
 * canvas coordinates.
 */
#include "features/settings_branding/presentation/doc_template_canvas.h"

#include "core/async/continue_on.h"
#include "features/settings_branding/presentation/branding_texts.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent>

namespace dv {

using namespace designer;

namespace {

// Painting runs through this order and hit testing through its reverse, so changing it changes
// which of two overlapping items is on top and which one a press selects.
constexpr std::array<DesignerItem, 4> kItems{DesignerItem::Logo, DesignerItem::Name, DesignerItem::Signature,
                                             DesignerItem::Stamp};
constexpr double kMargin = 12;  // room for the shadow and the handle around the page

// The enum values serve as positions in working_ and measured_, so they must stay within 0 to 3.
int index(DesignerItem item) { return int(item); }

Zone zoneOf(DesignerItem item) {
    return item == DesignerItem::Logo || item == DesignerItem::Name ? kLetterhead : kSignatureZone;
}

QFont nameFont() { return DvTheme::font(18, 700); }

struct Decoded {
    QImage image;
    double aspect = kUnknownAspect;
};

// Runs on a worker thread and touches nothing but its argument. A 300 x 150 image gives 0.5; bytes
// that do not load give a null image with the fallback proportion, which avoids a division by
// zero.
Decoded decode(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes) || image.width() <= 0) return {};
    return {image, double(image.height()) / image.width()};
}

}  // namespace

DocTemplateCanvas::DocTemplateCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("docTemplateCanvas"));
    setFixedSize(int(kPageWidth + 2 * kMargin), int(kPageHeight + 2 * kMargin));
    setMouseTracking(false);
}

void DocTemplateCanvas::setBrand(const DocBrand& brand) {
    brand_ = brand;
    for (DesignerItem item : {DesignerItem::Logo, DesignerItem::Signature, DesignerItem::Stamp}) {
        Measured& m = measured_[index(item)];
        const auto& bytes = bytesOf(item);
        // A measurement survives if its bytes match the new brand's. A decode still pending has
        // null bytes recorded, so it is normally reset too and measureImages starts another one
        // below.
        if (!bytes || *bytes != m.bytes) m = {};
    }
    // A hidden item must not stay selected, or its handle would still be painted and could be
    // dragged. This needs the new brand_ in place, since shown() reads it.
    if (selected_ && !shown(*selected_)) selected_.reset();
    measureImages();
    update();
}

const std::optional<QByteArray>& DocTemplateCanvas::bytesOf(DesignerItem item) const {
    // Static, because the function returns a reference and the name has no bytes in the brand to
    // refer to.
    static const std::optional<QByteArray> none;
    switch (item) {
        case DesignerItem::Logo: return brand_.logo;
        case DesignerItem::Signature: return brand_.signature;
        case DesignerItem::Stamp: return brand_.stamp;
        case DesignerItem::Name: break;
    }
    return none;
}

// The placement in force: the one dragged in this canvas if there is one, otherwise the brand's.
// This is also what the designer reads when it saves.
DocPlacement DocTemplateCanvas::effective(DesignerItem item) const {
    if (const auto& w = working_[index(item)]) return *w;
    switch (item) {
        case DesignerItem::Logo: return brand_.logoPlacement;
        case DesignerItem::Name: return effectiveNamePlacement(brand_);
        case DesignerItem::Signature: return brand_.signaturePlacement;
        case DesignerItem::Stamp: return brand_.stampPlacement;
    }
    return {};
}

// The name appears whenever there is no logo, whatever the header style says, so the letterhead is
// not left empty.
bool DocTemplateCanvas::shown(DesignerItem item) const {
    switch (item) {
        case DesignerItem::Logo: return brand_.logo && brand_.headerStyle != QLatin1String("name");
        case DesignerItem::Name: return !brand_.logo || brand_.headerStyle != QLatin1String("logo");
        case DesignerItem::Signature: return brand_.signature.has_value();
        case DesignerItem::Stamp: return brand_.stamp.has_value();
    }
    return false;
}

// Clears the pending flag as well, so a decode already running is ignored when it ends unless a
// new one has been started for the same bytes. The next paint or setBrand starts that new one.
void DocTemplateCanvas::dropAspect(DesignerItem item) { measured_[index(item)] = {}; }

double DocTemplateCanvas::aspect(DesignerItem item) const {
    if (item == DesignerItem::Name) return nameAspect();
    const Measured& m = measured_[index(item)];
    // Recorded bytes are the sign that measuring has finished, even for an image that failed to
    // decode.
    return m.bytes.isNull() ? kUnknownAspect : m.aspect;
}

// Looks at the images the brand holds, including a logo that the header style hides.
bool DocTemplateCanvas::imagesMeasured() const {
    for (DesignerItem item : {DesignerItem::Logo, DesignerItem::Signature, DesignerItem::Stamp})
        if (bytesOf(item) && measured_[index(item)].bytes.isNull()) return false;
    return true;
}

QString DocTemplateCanvas::displayName() const {
    const auto name = brand_.orgNameFor(CurrentLanguage::isArabic());
    return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("—");
}

double DocTemplateCanvas::nameAspect() const {
    const QFontMetricsF fm(nameFont());
    const double width = fm.horizontalAdvance(displayName());
    return width > 0 ? fm.height() / width : 0.3;
}

QRectF DocTemplateCanvas::box(DesignerItem item) const {
    return itemBox(effective(item), aspect(item), zoneOf(item), isRightToLeft()).translated(kMargin, kMargin);
}

// A 12 x 12 square centred on the bottom corner at the end side, so half of it lies outside the
// item's box. Empty without a selection.
QRectF DocTemplateCanvas::handleRect() const {
    if (!selected_) return {};
    const QRectF b = box(*selected_);
    const double x = isRightToLeft() ? b.left() - 6 : b.right() - 6;
    return {x, b.bottom() - 6, 12, 12};
}

void DocTemplateCanvas::measureImages() {
    for (DesignerItem item : {DesignerItem::Logo, DesignerItem::Signature, DesignerItem::Stamp}) {
        Measured& m = measured_[index(item)];
        const auto& bytes = bytesOf(item);
        // Skips items that have no image, are already measured or are being decoded. This makes
        // the call cheap enough to repeat on each paint.
        if (!bytes || !m.bytes.isNull() || m.pending) continue;
        m.pending = true;
        // The copy keeps the bytes alive for the worker and identifies the result later, even if
        // brand_ is replaced in between.
        const QByteArray data = *bytes;
        QPointer<DocTemplateCanvas> self(this);
        continueOn(QtConcurrent::run([data] { return decode(data); }), this, [self, item, data](const Decoded& d) {
            if (!self) return;
            Measured& now = self->measured_[index(item)];
            const auto& current = self->bytesOf(item);
            if (!now.pending || !current || *current != data) return;  // dropped or replaced meanwhile
            // Records the bytes for a failed decode too, which stops the next paint from trying
            // the same image again.
            now = {data, d.image, d.aspect, false};
            self->update();
        });
    }
}

void DocTemplateCanvas::paintEvent(QPaintEvent*) {
    // Picks up images whose measurement was dropped since the last setBrand.
    measureImages();
    const AppColorTokens& t = DvTheme::tokens();
    const bool rtl = isRightToLeft();
    const PdfPalette palette = [&] {
        try {
            return paletteFor(brand_.accentHex);
        } catch (const std::invalid_argument&) {
            return paletteFor(std::nullopt);
        }
    }();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(kMargin, kMargin, kPageWidth, kPageHeight);
    // A page line from the start edge, mirrored right to left.
    const auto line = [&](double start, double top, double width, double height) {
        const double left = rtl ? kPageWidth - start - width : start;
        return QRectF(kMargin + left, kMargin + top, width, height);
    };
    // Alpha is 20 / i in integers, so the rings from outside in have 5, 6, 10 and 20. They
    // overlap, which darkens the shadow towards the page, and the shift of 2 moves it downwards.
    for (int i = 4; i >= 1; --i) {  // soft shadow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0x14 / i));
        p.drawRoundedRect(page.adjusted(-i, -i + 2, i, i + 2), 4 + i, 4 + i);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(t.border, 1));
    p.drawRoundedRect(page, 4, 4);

    const auto guide = [&](Zone zone, const QString& label) {
        QColor c = t.primary;
        c.setAlphaF(0.25f);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 0.8));
        const QRectF frame = line(14, zone.top - 3, 356, zone.height + 6);
        p.drawRoundedRect(frame, 4, 4);
        c.setAlphaF(0.55f);
        p.setPen(c);
        p.setFont(DvTheme::font(7.5));
        p.drawText(frame.adjusted(2, 2, -2, -2), Qt::AlignBottom | Qt::AlignRight, label);
    };
    guide(kLetterhead, branding_texts::letterhead());
    guide(kSignatureZone, bi(QStringLiteral("قسم التوقيع"), QStringLiteral("Signature section")));

    p.setPen(palette.accent);
    p.setFont(DvTheme::font(11, 700));
    p.drawText(line(18, 18, 348, 52), Qt::AlignVCenter | Qt::AlignRight,
               branding_texts::paymentReceipt());
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawRect(line(18, 74, 348, 2.2));
    p.setBrush(QColor(0xE4, 0xE7, 0xEC));
    p.drawRect(line(18, 74 + 2.2 + 1.5, 348, 0.8));
    for (int i = 0; i < 7; ++i) {
        // The first row takes the accent tint like a table header; below it odd rows are grey and
        // even ones white.
        p.setBrush(i == 0 ? palette.accentTint : i % 2 ? QColor(0xF7, 0xF8, 0xFA) : QColor(Qt::white));
        p.drawRoundedRect(line(18, 94 + 22 * i, 348, 11), 2, 2);
    }
    p.setPen(QColor(0x5B, 0x64, 0x72));
    p.setFont(DvTheme::font(9));
    p.drawText(line(20, kPageHeight - 20 - 12, 344, 12), Qt::AlignVCenter | Qt::AlignLeft,
               branding_texts::recipient() + QStringLiteral(": ــــــــــــ"));

    for (DesignerItem item : kItems)
        if (shown(item)) paintItem(p, item);
    // Painted after the items, so that no item covers the handle.
    if (selected_) {
        const QRectF h = handleRect();
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(t.primary);
        p.drawEllipse(h);
    }
}

void DocTemplateCanvas::paintItem(QPainter& p, DesignerItem item) const {
    const QRectF b = box(item);
    if (item == DesignerItem::Name) {
        const QFont font = nameFont();
        const QFontMetricsF fm(font);
        const QString text = displayName();
        const double w = std::max(1.0, fm.horizontalAdvance(text));
        // The larger scale that fits both ways: text 160 x 30 in a box 200 x 40 gives min(1.25,
        // 1.33) = 1.25. The floor of 1 on w above prevents a division by zero.
        const double scale = std::min(b.width() / w, b.height() / fm.height());
        p.save();
        p.setFont(font);
        p.setPen(QColor(0x1F, 0x24, 0x30));
        const double left = isRightToLeft() ? b.right() - w * scale : b.left();
        // Translating before scaling keeps the offset in canvas units; the text is then drawn at
        // the origin in its own unscaled size.
        p.translate(left, b.center().y() - fm.height() * scale / 2);
        p.scale(scale, scale);
        p.drawText(QRectF(0, 0, w, fm.height()), Qt::AlignCenter, text);
        p.restore();
    } else {
        const QImage& image = measured_[index(item)].image;
        if (!image.isNull()) {
            const QSizeF fitted = QSizeF(image.size()).scaled(b.size(), Qt::KeepAspectRatio);
            p.save();
            if (item == DesignerItem::Stamp) p.setOpacity(0.88);
            p.drawImage(QRectF(b.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
            p.restore();
        }
    }
    const bool isSelected = selected_ == item;
    p.setBrush(Qt::NoBrush);
    p.setPen(isSelected ? QPen(DvTheme::tokens().primary, 1.4) : QPen(QColor(0, 0, 0, 20), 0.7));
    p.drawRect(b);
}

void DocTemplateCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    last_ = at;
    // The handle is tested before the items because part of it lies outside the selected box,
    // where a press would otherwise drop the selection or pick a neighbour.
    if (selected_ && handleRect().contains(at)) {
        drag_ = Drag::Resize;
        return;
    }
    drag_ = Drag::None;
    // A press on an empty part of the page ends here with nothing selected.
    selected_.reset();
    for (auto it = kItems.rbegin(); it != kItems.rend(); ++it) {  // the topmost first
        if (shown(*it) && box(*it).contains(at)) {
            selected_ = *it;
            drag_ = Drag::Move;
            break;
        }
    }
    update();
}

void DocTemplateCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None || !selected_) return;
    const QPointF at = event->position();
    const QPointF delta = at - last_;
    // Each event applies the step since the previous one, and effective() returns the placement
    // that step produced. Without this update the earlier distance would be added again.
    last_ = at;
    const DesignerItem item = *selected_;
    // The first step starts from the brand's placement and creates the working one. Resizing
    // follows horizontal movement alone; moving also needs the item's proportion and zone.
    working_[index(item)] = drag_ == Drag::Resize
                                ? dragHandle(effective(item), delta.x(), isRightToLeft())
                                : dragItem(effective(item), aspect(item), zoneOf(item), delta.x(), delta.y(), isRightToLeft());
    update();
}

// The selection stays, so the handle remains available for the next press.
void DocTemplateCanvas::mouseReleaseEvent(QMouseEvent*) { drag_ = Drag::None; }

}  // namespace dv
