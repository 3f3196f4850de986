#pragma once

#include "ui/components/dv_confirm.h"

#include <QString>

#include <functional>

class QWidget;

namespace dv {

// A yes/no question without a nested event loop: "Cancel" (a text button),
// closing or a click away answer no; only the filled yes button runs onYes.
// A destructive yes is filled in the danger colour. The dialog is deleted
// when it closes.
void askCustomFieldQuestion(QWidget* parent, const QString& title, const QString& message, const QString& yes,
                            ConfirmYes kind, std::function<void()> onYes);

}  // namespace dv
