#pragma once

class QToolButton;

namespace dv {

// A detail page's back button: an arrow pointing to the start edge of the interface.
QToolButton* backButton();

}  // namespace dv
