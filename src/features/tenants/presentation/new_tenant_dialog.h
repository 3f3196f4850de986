#pragma once

#include "ui/form/dv_form_dialog.h"

class QLineEdit;

namespace dv {

class IdKindDropdown;
class KsaIdWarning;
class SalutationField;
class TenantKindSwitch;
class TenantsRepository;

// "New tenant": creates the tenant with a first phone. A failed save keeps the
// dialog open with what was typed and the field error or the failure's code.
class NewTenantDialog final : public DvFormDialog {
    Q_OBJECT
public:
    NewTenantDialog(TenantsRepository& tenants, QWidget* parent = nullptr);

    TenantKindSwitch* kindSwitch() const { return kind_; }
    SalutationField* salutationField() const { return salutation_; }
    IdKindDropdown* idKindField() const { return idKind_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* idNumberField() const { return idNumber_; }
    QLineEdit* phoneField() const { return phone_; }
    KsaIdWarning* idWarning() const { return warning_; }

private:
    void showKind();

    TenantKindSwitch* kind_;
    SalutationField* salutation_;
    QLineEdit* name_;
    IdKindDropdown* idKind_;
    QLineEdit* idNumber_;
    KsaIdWarning* warning_;
    QLineEdit* phone_;
};

}  // namespace dv
