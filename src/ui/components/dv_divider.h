#pragma once

class QFrame;
class QWidget;

namespace dv {

// A one-pixel horizontal line in the divider colour.
QFrame* dvDivider(QWidget* parent);

}  // namespace dv
