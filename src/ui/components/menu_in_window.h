#pragma once

#include <QString>

class QMenu;
class QToolButton;

namespace dv {

// Keeps `menu` inside the window of its parent widget whenever it opens: a
// menu of a button at the window's edge opens inwards rather than past the
// edge (onto another window, or off a small one). The menu's parent is the
// button that opens it.
void keepMenuInWindow(QMenu* menu);

// "More": what a button that opens a menu of further actions is called.
QString moreText();

// A record page's "⋮" button: its icon, "More" as tooltip and accessible
// name, and an empty menu that opens at once and stays inside the window.
QToolButton* moreButton();

}  // namespace dv
