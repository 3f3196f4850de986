#pragma once

#include "ui/form/dv_form_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace dv {

class TenantsRepository;

// "Add number": the number, its label and the primary mark. An empty number
// shows "This field is required"; a failed save keeps the dialog open.
class AddPhoneDialog final : public DvFormDialog {
    Q_OBJECT
public:
    AddPhoneDialog(TenantsRepository& tenants, const QString& tenantId, QWidget* parent = nullptr);
    QLineEdit* numberField() const { return number_; }
    QComboBox* labelField() const { return label_; }
    QCheckBox* primaryBox() const { return primary_; }

private:
    QLineEdit* number_;
    QComboBox* label_;
    QCheckBox* primary_;
};

// "Add contact": name, relation and phone; the name and the phone are required.
class AddContactDialog final : public DvFormDialog {
    Q_OBJECT
public:
    AddContactDialog(TenantsRepository& tenants, const QString& tenantId, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    QLineEdit* relationField() const { return relation_; }
    QLineEdit* phoneField() const { return phone_; }

private:
    QLineEdit* name_;
    QLineEdit* relation_;
    QLineEdit* phone_;
};

}  // namespace dv
