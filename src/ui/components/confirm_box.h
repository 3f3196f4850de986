#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace dv {

// A question with Cancel and a filled yes; only yes runs `onYes`, and only
// while `parent` lives. Window-modal without a nested event loop: the router
// may delete the page while it is open. The box deletes itself when closed.
QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                          std::function<void()> onYes);

}  // namespace dv
