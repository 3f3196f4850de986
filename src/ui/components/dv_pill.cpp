#include "ui/components/dv_pill.h"

#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace dv {
namespace {
constexpr int kPadX = 9, kPadY = 2, kDot = 6, kGap = 5;
QFont pillFont() { return DvTheme::font(11.5, 600); }
}  // namespace

QString toString(DvPillTone tone) {
    static const char* names[] = {"ok", "warn", "bad", "muted"};
    return QStringLiteral("DvPillTone.") + QLatin1String(names[static_cast<int>(tone)]);
}

PillColors pillColors(DvPillTone tone, const AppColorTokens& t) {
    switch (tone) {
    case DvPillTone::ok: return {t.success, t.successSoft};
    case DvPillTone::warn: return {t.warning, t.warningSoft};
    case DvPillTone::bad: return {t.danger, t.dangerSoft};
    case DvPillTone::muted: break;
    }
    return {t.textMuted, t.background};
}

DvPill::DvPill(const QString& label, DvPillTone tone, QWidget* parent) : QWidget(parent), label_(label), tone_(tone) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&DvTheme::instance(), &DvTheme::changed, this, [this] { updateGeometry(); update(); });
}

void DvPill::setLabel(const QString& label) {
    label_ = label;
    updateGeometry();
    update();
}

void DvPill::setTone(DvPillTone tone) {
    tone_ = tone;
    update();
}

QSize DvPill::sizeHint() const {
    const QFontMetrics fm(pillFont());
    return {kPadX * 2 + kDot + kGap + fm.horizontalAdvance(label_), kPadY * 2 + fm.height()};
}

void DvPill::paintEvent(QPaintEvent*) {
    const PillColors colors = pillColors(tone_, DvTheme::tokens());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, colors.soft);

    // Dot at the start side, label after it; both mirror in right-to-left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal dotX = rtl ? width() - kPadX - kDot : kPadX;
    p.setPen(Qt::NoPen);
    p.setBrush(colors.strong);
    p.drawEllipse(QRectF(dotX, (height() - kDot) / 2.0, kDot, kDot));
    const QRect text = rtl ? QRect(kPadX, 0, width() - 2 * kPadX - kDot - kGap, height())
                           : QRect(kPadX + kDot + kGap, 0, width() - 2 * kPadX - kDot - kGap, height());
    p.setFont(pillFont());
    p.setPen(colors.strong);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignHCenter, label_);
}

}  // namespace dv
