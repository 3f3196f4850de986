#pragma once

class QWidget;

namespace dv {

// The weights a styled widget may be drawn in beyond its text style's own,
// each a rule of the style sheet after the styles'.
inline constexpr int kTextWeights[] = {500, 600, 700};

// Draws a widget that carries a text style (setTextStyle) in `weight`, one of
// kTextWeights; 0 gives it back its style's weight. A weight set in code would
// lose to the style's rule.
void setTextWeight(QWidget* w, int weight);

}  // namespace dv
