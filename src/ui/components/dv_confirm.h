#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace dv {

// A yes/no question over `parent` with Cancel and a filled yes button (in the
// danger colour for a destructive yes); only yes runs `onYes`, in the context
// of `parent`. Window-modal, without a nested event loop: the router may
// delete the page while the question is open. The box deletes itself.
QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                          std::function<void()> onYes, bool destructive = false);

}  // namespace dv
