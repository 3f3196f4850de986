#pragma once

class QWidget;

namespace dv {

// The height a dialog may take: that of the window it stands over (a dialog
// drawn inside a page: the page's window), never more than the screen's free
// height; the screen's alone for a window of its own.
int roomOver(const QWidget* dialog);

// Grows a window to the height its layout asks for at its present width, so a
// line that appears in it (a hint, an error, a wrapped warning) pushes the
// rest down instead of squeezing the fields or drawing over them. Qt does not
// do this by itself for layouts whose height follows their width. It never
// shrinks the window and stops at `roomOver` it: a taller form scrolls inside.
void growWindowToFit(QWidget* window);

// Calls growWindowToFit on every layout request of `window` from now on.
void keepWindowFitted(QWidget* window);

}  // namespace dv
