#pragma once

#include "core/db/tables/custom_field_defs_table.h"
#include "core/db/tables/custom_field_values_table.h"
#include "features/custom_fields/data/custom_fields_repository.h"

#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace dv {

class DvDualDateField;

// The editor of one record's value in one field, by the field's type. It saves
// on its own through setValue: a switch and a drop-down at once, a date when
// picked, a text or number line on save() (Enter, or a press outside while it
// has focus; never on Tab).
class CustomFieldEditor final : public QWidget {
    Q_OBJECT
public:
    CustomFieldEditor(const CustomFieldsRepository& repo, const CustomFieldDef& def, QString entityId, QDate today,
                      QWidget* parent = nullptr);

    const QString& defId() const { return def_.id; }
    // A new version of the definition (a label or options edit).
    void setDef(const CustomFieldDef& def);
    // The stored value arrived or changed. A line that has no focus shows it,
    // unless the value is the one it already knew (a typed, unsaved text stays).
    void setStored(const std::optional<CustomFieldValue>& stored);
    // The line of a text or number field, else none.
    QLineEdit* line() const { return line_; }
    QCheckBox* checkBox() const { return check_; }
    QComboBox* comboBox() const { return combo_; }
    DvDualDateField* dateField() const { return date_; }
    // Saves the line's text when it differs from what is stored.
    void save();

private:
    QString label() const;
    void fillOptions();
    void showStored();
    void saveText();
    void saveNumber();
    void send(const CustomFieldInput& input);

    const CustomFieldsRepository& repo_;
    CustomFieldDef def_;
    QString entityId_;
    std::optional<CustomFieldValue> stored_;
    // What the last save sent, until the stored value catches up or the save fails:
    // an Enter followed by a click outside writes once.
    std::optional<CustomFieldInput> sent_;
    bool seen_ = false;  // a stored value (or its absence) has been shown once
    QLabel* caption_ = nullptr;
    QLineEdit* line_ = nullptr;
    QCheckBox* check_ = nullptr;
    QComboBox* combo_ = nullptr;
    DvDualDateField* date_ = nullptr;
};

}  // namespace dv
