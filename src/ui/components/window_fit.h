#pragma once

class QWidget;

namespace dv {

// Grows a window to the height its layout asks for at its present width, so a
// line that appears in it (a hint, an error, a wrapped warning) pushes the
// rest down instead of squeezing the fields or drawing over them. Qt does not
// do this by itself for layouts whose height follows their width. It never
// shrinks the window and stops at the screen's free height.
void growWindowToFit(QWidget* window);

// Calls growWindowToFit on every layout request of `window` from now on.
void keepWindowFitted(QWidget* window);

}  // namespace dv
