#pragma once

class QMenu;

namespace dv {

// Keeps `menu` inside the window of its parent widget whenever it opens: a
// menu of a button at the window's edge opens inwards rather than past the
// edge (onto another window, or off a small one). The menu's parent is the
// button that opens it.
void keepMenuInWindow(QMenu* menu);

}  // namespace dv
