#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/expense_categories_table.h"
#include "features/properties/data/properties_repository.h"
#include "ui/form/dv_form_dialog.h"

#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dv {

class AmountField;
class DvAutocompleteFieldBase;
class DvDualDateField;
class FeatureServices;

// Records one expense: description, category, scope with its property or
// unit, amount and VAT (with the 15 % button), date and payee. A refused save
// keeps what was typed and shows the failure's code under the form.
class NewExpenseDialog final : public DvFormDialog {
    Q_OBJECT
public:
    explicit NewExpenseDialog(FeatureServices& services, QWidget* parent = nullptr);

    QLineEdit* descriptionField() const { return description_; }
    QComboBox* categoryField() const { return category_; }
    QComboBox* scopeField() const { return scope_; }
    QComboBox* propertyField() const { return property_; }
    QComboBox* unitField() const { return unit_; }
    AmountField* amountField() const { return amount_; }
    AmountField* vatField() const { return vat_; }
    QPushButton* vatButton() const { return vatButton_; }
    DvDualDateField* dateField() const { return date_; }
    DvAutocompleteFieldBase* payeeField() const { return payee_; }
    // Selects by stored value ("node", a unit's id, ...); false when not listed.
    static bool choose(QComboBox* box, const QString& value);

private:
    void fillCategories();
    void fillProperties();
    void fillUnits();
    void showScope();
    void fillVat();
    QString scope() const;

    std::unique_ptr<LiveQuery<std::vector<ExpenseCategory>>> categories_;
    std::shared_ptr<LiveQuery<std::vector<Property>>> properties_;
    std::shared_ptr<LiveQuery<std::vector<RentableUnit>>> units_;
    std::unique_ptr<LiveQuery<QStringList>> payees_;

    QLineEdit* description_;
    QComboBox* category_;
    QComboBox* scope_;
    QComboBox* property_;
    QComboBox* unit_;
    AmountField* amount_;
    AmountField* vat_;
    QPushButton* vatButton_;
    DvDualDateField* date_;
    DvAutocompleteFieldBase* payee_;
};

}  // namespace dv
