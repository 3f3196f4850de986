#pragma once

#include "core/db/live_query.h"
#include "features/properties/data/properties_repository.h"
#include "features/tenants/data/tenants_repository.h"
#include "ui/form/dv_form_dialog.h"

#include <QDate>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace dv {

class ContractsRepository;
class DvDualDateField;

// "New contract": one unit, one tenant, the term, rent, frequency, calendar
// and VAT treatment; Save activates the contract with its whole schedule.
// The proposed end is a year on in the chosen calendar, proposed again when
// the calendar changes until the user picks an end.
// A refused activation keeps the dialog open with what was typed and the
// error line (the conflicting contract's number, or the failure's code).
class NewContractDialog final : public DvFormDialog {
    Q_OBJECT
public:
    NewContractDialog(ContractsRepository& contracts, std::unique_ptr<LiveQuery<std::vector<RentableUnit>>> units,
                      std::unique_ptr<LiveQuery<std::vector<TenantListItem>>> tenants, QDate today,
                      std::function<void()> onActivated, QWidget* parent = nullptr);
    ~NewContractDialog() override;

    QComboBox* unitField() const { return unit_; }
    QComboBox* tenantField() const { return tenant_; }
    DvDualDateField* startField() const { return start_; }
    DvDualDateField* endField() const { return end_; }
    QComboBox* calendarField() const { return calendar_; }
    QLineEdit* rentField() const { return rent_; }
    QComboBox* frequencyField() const { return frequency_; }
    QPushButton* commercialButton() const;
    // Picks the unit or tenant with that id; false when the list has none.
    bool chooseUnit(const QString& id);
    bool chooseTenant(const QString& id);

private:
    void fillUnits();
    void fillTenants();

    std::unique_ptr<LiveQuery<std::vector<RentableUnit>>> units_;
    std::unique_ptr<LiveQuery<std::vector<TenantListItem>>> tenants_;
    QComboBox* unit_;
    QComboBox* tenant_;
    DvDualDateField* start_;
    DvDualDateField* end_;
    QComboBox* calendar_;
    QLineEdit* rent_;
    QComboBox* frequency_;
    QButtonGroup* vat_;
    bool endEdited_ = false;  // an end the user picked stays when the calendar changes
};

}  // namespace dv
