#pragma once

class QRect;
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
// A window that grew (or opened) past the end of its place moves back into it.
void growWindowToFit(QWidget* window);

// The screen's free area, and within it the window `window` stands over.
QRect placeOver(const QWidget* window);
// Moves a shown window the least that brings it inside `placeOver` it (its top
// and start first where it is larger): a dialog that grows never leaves the
// window under it, its buttons out of reach.
void keepInsidePlace(QWidget* window);

// Calls growWindowToFit on every layout request of `window` from now on.
void keepWindowFitted(QWidget* window);

}  // namespace dv
