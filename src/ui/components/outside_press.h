#pragma once

class QDialog;

namespace dv {

// A press outside `dialog` closes it (reject), as a barrier would, and goes no
// further. What the dialog opened is inside: its drop-down lists, menus and
// completers (pop-up windows) and the dialogs it raised over itself. Only for a
// dialog shown without modality (show(), not open() or exec()): the windows a
// modal dialog blocks never see the press.
void closeOnOutsidePress(QDialog* dialog);

}  // namespace dv
