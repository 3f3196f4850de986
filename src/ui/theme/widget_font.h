#pragma once

#include <QFont>

#include <functional>

class QWidget;

namespace dv {

// Gives `w` the font `make` returns, now and again at each change of the theme
// (a new text scale). The style sheet sets no font of its own on a plain
// widget, so this font shows; a text style (dvText) or a control's own rule (a
// button's size and weight) would still override it, so such a widget carries
// neither.
void setWidgetFont(QWidget* w, std::function<QFont()> make);

}  // namespace dv
