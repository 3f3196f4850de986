#pragma once

#include "core/db/tables/owners_table.h"
#include "ui/form/dv_form_dialog.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace dv {

class OwnersRepository;
class SnackBars;

// "New owner" (no owner given) or "Edit owner". Save creates or updates, then,
// with "Make default" on for an owner that is not the default yet, moves the
// default to it. A failed save keeps the dialog open with its code; a failed
// move of the default is told in a snack bar after the dialog closed, since
// the owner itself was saved.
class OwnerEditDialog final : public DvFormDialog {
    Q_OBJECT
public:
    OwnerEditDialog(OwnersRepository& owners, SnackBars& snackBars, std::optional<Owner> owner, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* phoneField() const { return phone_; }
    QLineEdit* nationalIdField() const { return nationalId_; }
    QLineEdit* emailField() const { return email_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QCheckBox* defaultSwitch() const { return default_; }

private:
    QFuture<Result<QString>> save();

    OwnersRepository& owners_;
    SnackBars& snackBars_;
    std::optional<Owner> owner_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* nationalId_;
    QLineEdit* email_;
    QPlainTextEdit* notes_;
    QCheckBox* default_;
    std::optional<AppFailure> defaultFailure_;
};

}  // namespace dv
