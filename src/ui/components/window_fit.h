#pragma once

class QRect;
class QWidget;

namespace dv {

// The height a dialog may take: that of the application's window it stands
// over (through any dialogs between; a dialog drawn inside a page: the page's
// window), never more than the screen's free height; the screen's alone for a
// window of its own.
int roomOver(const QWidget* dialog);

// Grows a window to the height its layout asks for at its present width, so a
// line that appears in it (a hint, an error, a wrapped warning) pushes the
// rest down instead of squeezing the fields or drawing over them. Qt does not
// do this by itself for layouts whose height follows their width. It never
// shrinks the window and stops at `roomOver` it: a taller form scrolls inside.
void growWindowToFit(QWidget* window);

// The screen's free area, and within it the application's window `window`
// stands over (through any dialogs between).
QRect placeOver(const QWidget* window);
// Moves a shown window the least that brings it inside `placeOver` it (its top
// and start first where it is larger).
void keepInsidePlace(QWidget* window);
// From now on every dialog with a parent opens where Qt places it (centred
// over its parent's window) and is moved, the least, only where that place or
// a later change of its size would leave its own (keepInsidePlace): a dialog
// that grows, or a picker opened from a form near the window's edge, never
// stands past the application's window or the screen, its buttons out of
// reach. A dialog growing before the user has pressed a key or a button in
// it (its content read after it opened) grows about its centre, so it stands
// where Qt would have centred it at its full size. Once, however often
// asked; the run asks as its window is made, the tests' main as it starts.
void keepDialogsInPlace();

// Calls growWindowToFit on every layout request of `window` from now on.
void keepWindowFitted(QWidget* window);

}  // namespace dv
