#pragma once

#include "core/db/tables/custom_field_defs_table.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dv {

class CustomFieldsRepository;
class ProgressRing;

// Creates a definition, or edits the label, options and searchable flag of one
// (scope and type are fixed once made). Fields are checked on Save; a failed
// save leaves the dialog as it was, and a good one closes it. Shown without
// modality so that a press outside reaches it and closes it.
class CustomFieldDefDialog final : public QDialog {
    Q_OBJECT
public:
    CustomFieldDefDialog(const CustomFieldsRepository& repo, std::optional<CustomFieldDef> editing,
                         QWidget* parent = nullptr);

    QLineEdit* labelField() const { return label_; }
    QComboBox* scopeBox() const { return scope_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* optionsField() const { return options_; }
    QWidget* optionsRow() const { return optionsRow_; }
    QCheckBox* searchableSwitch() const { return searchable_; }
    QLabel* labelError() const { return labelError_; }
    QLabel* optionsError() const { return optionsError_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool saving() const { return saving_; }

protected:
    // A press outside the dialog closes it, as a barrier would, and goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTypeChanged();
    void save();
    void setSaving(bool on);

    const CustomFieldsRepository& repo_;
    std::optional<CustomFieldDef> editing_;
    bool saving_ = false;
    QLineEdit* label_ = nullptr;
    QLabel* labelError_ = nullptr;
    QComboBox* scope_ = nullptr;
    QComboBox* type_ = nullptr;
    QWidget* optionsRow_ = nullptr;
    QLineEdit* options_ = nullptr;
    QLabel* optionsError_ = nullptr;
    QCheckBox* searchable_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* ring_ = nullptr;
};

}  // namespace dv
