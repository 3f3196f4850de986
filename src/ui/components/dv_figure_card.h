#pragma once

#include "ui/components/trend_label.h"

#include <QFrame>

namespace dv {

class ElidedLabel;

// A labelled figure on a card: the caption (muted), the value (large) and an
// optional detail line under it (small, subtle unless a tone is given). Tones
// are the theme's dvTone names ("danger", "success", ...).
class FigureCard final : public QFrame {
    Q_OBJECT
public:
    explicit FigureCard(const QString& label, QWidget* parent = nullptr);
    void setFigure(const QString& text, const QString& tone = {});
    // A name in the figure's place (a category, a payee): it gives way with "…"
    // and its tooltip where the card is narrow; a figure is never cut.
    void setName(const QString& text);
    // An empty text hides the line.
    void setDetail(const QString& text, const QString& tone = {});
    // A change with its painted arrow as the detail line.
    void setChange(const TrendCaption& change, const QString& tone);
    // Compact: the figure a size smaller, the insets narrower and the caption
    // and detail on up to two lines each, so a row of cards wraps later and
    // stands lower (a list page short of height). The figure stays whole on one line.
    void setCompact(bool compact);
    bool compact() const { return compact_; }
    // The least size of its texts at either size, worked out from the fonts,
    // so a layout can weigh both without switching the card: at its least
    // width, a compact caption and detail on two lines.
    QSize leastSize(bool compact) const;
    // The height its texts take in a card `width` wide (no less than its least
    // width): a compact caption or detail on one line where that width holds it.
    int leastHeight(int width, bool compact) const;
    QLabel* caption() const { return caption_; }
    QLabel* figure() const { return figure_; }
    ElidedLabel* name() const { return name_; }
    TrendLabel* detail() const { return detail_; }

private:
    // The figure's text in the font of that size.
    QSize figureSize(bool compact) const;

    QLabel* caption_;
    QLabel* figure_;
    ElidedLabel* name_;
    TrendLabel* detail_;
    bool compact_ = false;
};

// Gives `label` the theme's colour of `tone` ("" for the style's own).
void setTone(QLabel* label, const QString& tone);

}  // namespace dv
