#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/property_types_table.h"
#include "features/properties/presentation/type_combo_field.h"
#include "ui/form/dv_form_dialog.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace dv {

class FeatureServices;
class StructureCard;

// "New property": a single rentable unit or a building whose floors and
// apartments are made from two numbers. A refused create keeps the dialog
// open with what was typed and shows the failure's code in a snack bar; an
// Ok goes to the new property's page.
class NewPropertyDialog final : public DvFormDialog {
    Q_OBJECT
public:
    NewPropertyDialog(FeatureServices& services, QWidget* parent = nullptr);
    ~NewPropertyDialog() override;

    QLineEdit* nameField() const { return name_; }
    TypeComboField<PropertyType>* typeField() const { return type_; }
    QComboBox* ownerField() const { return owner_; }
    StructureCard* singleCard() const { return single_; }
    StructureCard* buildingCard() const { return building_; }
    QLineEdit* floorsField() const { return floors_; }
    QLineEdit* perFloorField() const { return perFloor_; }
    QLabel* structureLine() const { return structure_; }
    QLineEdit* rentField() const { return rent_; }
    bool isBuilding() const { return isBuilding_; }
    void setBuilding(bool on);

    // The floors and units-per-floor texts read as whole numbers (Arabic-Indic
    // digits folded); 0 when a text is not one.
    int floors() const;
    int perFloor() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showOwners();
    void fillType();
    void showStructure();
    std::optional<QString> ownerToUse() const;

    FeatureServices& services_;
    std::shared_ptr<LiveQuery<std::vector<PropertyType>>> types_;
    std::unique_ptr<LiveQuery<std::vector<Owner>>> owners_;
    QLineEdit* name_;
    TypeComboField<PropertyType>* type_;
    QComboBox* owner_;
    StructureCard* single_;
    StructureCard* building_;
    QLineEdit* floors_;
    QLineEdit* perFloor_;
    QLabel* structure_;
    QLineEdit* rent_;
    bool isBuilding_ = false;
    bool typeFilled_ = false;
    std::optional<QString> chosenOwner_;
};

// A whole number of at least 1 from typed text, Arabic-Indic digits folded; 0 otherwise.
int positiveWholeNumber(const QString& text);

}  // namespace dv
