#pragma once

#include "core/db/live_query.h"
#include "features/properties/data/properties_repository.h"
#include "ui/form/dv_form_dialog.h"

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace dv {

class FeatureServices;
class ScheduledDateField;

// Opens a maintenance request: title, property and optionally one of its
// rentable units, priority, scheduled date, contractor and description. A
// refused save only lets Save be pressed again.
class NewTicketDialog final : public DvFormDialog {
    Q_OBJECT
public:
    explicit NewTicketDialog(FeatureServices& services, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QComboBox* propertyField() const { return property_; }
    QComboBox* unitField() const { return unit_; }
    QComboBox* priorityField() const { return priority_; }
    ScheduledDateField* scheduledField() const { return scheduled_; }
    QLineEdit* contractorField() const { return contractor_; }
    QLineEdit* contractorPhoneField() const { return phone_; }
    QPlainTextEdit* descriptionField() const { return description_; }

private:
    void fillProperties();
    void fillUnits();

    std::shared_ptr<LiveQuery<std::vector<Property>>> properties_;
    std::shared_ptr<LiveQuery<std::vector<RentableUnit>>> units_;
    QLineEdit* title_;
    QComboBox* property_;
    QComboBox* unit_;
    QComboBox* priority_;
    ScheduledDateField* scheduled_;
    QLineEdit* contractor_;
    QLineEdit* phone_;
    QPlainTextEdit* description_;
};

// The four priorities in the order the pickers list them, low first.
void addPriorityItems(QComboBox* box);

}  // namespace dv
