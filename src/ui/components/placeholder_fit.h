#pragma once

class QLineEdit;

namespace dv {

// The width `edit` needs to show its placeholder whole: the text, the frame
// and padding the style gives it, its text margins (a drop-down arrow's room)
// and its action icons (a search glass), as the line edit lays them out.
int placeholderWidth(QLineEdit& edit);

}  // namespace dv
