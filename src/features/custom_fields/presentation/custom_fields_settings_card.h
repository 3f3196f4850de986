#pragma once

#include "features/custom_fields/application/custom_fields_providers.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace dv {

class CustomFieldDefDialog;

// The "Custom fields" card of the settings tab of fields and taxonomies: every
// definition not deleted, archived ones included, with its scope, type, options
// and number of values, and the actions to add, edit, archive, restore and
// delete. Results of archive, restore and delete are not looked at: the list
// shows what is stored.
class CustomFieldsSettingsCard final : public QFrame {
    Q_OBJECT
public:
    explicit CustomFieldsSettingsCard(CustomFieldsProviders& providers, QWidget* parent = nullptr);

    QPushButton* newButton() const { return new_; }
    // The rows in shown order (each a QWidget named "cf-row-<id>").
    QList<QWidget*> rows() const;
    // Opens the definition dialog, for a new field or for `def`; gives the dialog.
    CustomFieldDefDialog* openDialog(const std::optional<CustomFieldDef>& def = std::nullopt);

private:
    void rebuild();
    QWidget* defRow(const CustomFieldDef& def, std::int64_t count);
    void askArchive(const CustomFieldDef& def);
    void askDelete(const CustomFieldDef& def);

    const CustomFieldsRepository& repo_;
    CustomFieldsShared<std::vector<CustomFieldDef>> defs_;
    CustomFieldsShared<SqlRows> counts_;
    QPushButton* new_ = nullptr;
    QProgressBar* loading_ = nullptr;
    QLabel* error_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

}  // namespace dv
