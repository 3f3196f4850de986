#pragma once

#include "ui/tokens/app_tokens.h"

#include <QWidget>

class QPainter;

namespace dv {

enum class DvPillTone { ok, warn, bad, muted, primary };

// "DvPillTone.ok" and so on.
QString toString(DvPillTone tone);

struct PillColors {
    QColor strong;  // dot and text
    QColor soft;    // fill
};
PillColors pillColors(DvPillTone tone, const AppColorTokens& tokens);

// The capsule's size for a label, and its painting into `rect` (also used by
// table cells, which draw pills without a widget per row).
QSize pillSize(const QString& label);
void paintPill(QPainter& p, const QRectF& rect, const QString& label, DvPillTone tone, bool rightToLeft);

// A status capsule: a dot and a short label in the tone's colours.
class DvPill final : public QWidget {
    Q_OBJECT
public:
    DvPill(const QString& label, DvPillTone tone, QWidget* parent = nullptr);

    QString label() const { return label_; }
    DvPillTone tone() const { return tone_; }
    void setLabel(const QString& label);
    void setTone(DvPillTone tone);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString label_;
    DvPillTone tone_;
};

}  // namespace dv
