#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace dv {

// A yes/no question without a nested event loop: "Cancel" (a text button),
// closing or a click away answer no; only the filled yes button runs onYes.
// The dialog is deleted when it closes.
void askCustomFieldQuestion(QWidget* parent, const QString& title, const QString& message, const QString& yes,
                            std::function<void()> onYes);

}  // namespace dv
