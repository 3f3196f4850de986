#pragma once

#include "ui/components/trend_label.h"
#include "ui/tokens/app_tokens.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace dv {

// A key-figure card: label, value (with an optional small suffix) and caption,
// each value and caption in its colour role; a click runs the card's action.
// It asks for its figure's width whole; its label and caption wrap.
class KpiCard final : public QFrame {
    Q_OBJECT
public:
    using Role = QColor AppColorTokens::*;
    KpiCard(const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    void show(const QString& value, const QString& suffix, Role valueRole, const TrendCaption& caption, Role captionRole);
    void show(const QString& value, const QString& suffix, Role valueRole, const QString& caption, Role captionRole) {
        show(value, suffix, valueRole, TrendCaption{caption}, captionRole);
    }

    QLabel* valueLabel() const { return value_; }
    QLabel* suffixLabel() const { return suffix_; }
    TrendLabel* captionLabel() const { return caption_; }
    Role valueRole() const { return valueRole_; }
    Role captionRole() const { return captionRole_; }
    QSize minimumSizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void recolour();

    std::function<void()> action_;
    QLabel* value_;
    QLabel* suffix_;
    TrendLabel* caption_;
    Role valueRole_ = &AppColorTokens::textPrimary;
    Role captionRole_ = &AppColorTokens::textSubtle;
};

}  // namespace dv
