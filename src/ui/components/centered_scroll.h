#pragma once

#include <QScrollArea>

namespace dv {

// A vertical scroll that centres a fixed-width card in the viewport; a card
// taller than the viewport starts at the top padding and scrolls.
class CenteredScroll final : public QScrollArea {
    Q_OBJECT
public:
    explicit CenteredScroll(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

}  // namespace dv
