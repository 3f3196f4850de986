#pragma once

#include <QFrame>

class QLabel;

namespace dv {

// A labelled figure on a card, with an optional small detail line under it;
// the figure's tone ("danger", "success", ...) is set by property.
class FigureCard final : public QFrame {
    Q_OBJECT
public:
    explicit FigureCard(const QString& label, QWidget* parent = nullptr);
    void setFigure(const QString& text, const QString& tone = {});
    // Empty hides the line.
    void setDetail(const QString& text);
    QLabel* figure() const { return figure_; }
    QLabel* detail() const { return detail_; }

private:
    QLabel* figure_;
    QLabel* detail_;
};

}  // namespace dv
