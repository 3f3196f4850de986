#pragma once

#include "core/db/tables/attachments_table.h"
#include "ui/form/dv_form_dialog.h"

#include <QDate>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace dv {

class AttachmentServices;
class DvAutocompleteFieldBase;
class DvDualDateField;

// Edits an attachment's name, category, description and expiry date. Nothing
// is required; Save stores through updateMeta and closes with the snack bar
// "Changes saved"; a failed save stays open with its code under the form.
// Opened on a document just added, it is titled and answers as adding one.
class AttachmentEditDialog final : public DvFormDialog {
    Q_OBJECT
public:
    enum class Purpose { Edit, NameNewDocument };
    AttachmentEditDialog(AttachmentServices& services, const Attachment& attachment, QWidget* parent = nullptr,
                         Purpose purpose = Purpose::Edit);

    QLineEdit* titleField() const { return title_; }
    DvAutocompleteFieldBase* categoryField() const { return category_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QPushButton* setExpiryButton() const { return setExpiry_; }
    DvDualDateField* expiryField() const { return expiryField_; }
    QToolButton* clearExpiryButton() const { return clearExpiry_; }
    QPushButton* saveButton() const { return confirmButton(); }
    std::optional<QDate> expiry() const { return expiry_; }

private:
    void setExpiry(std::optional<QDate> date);

    AttachmentServices& services_;
    std::optional<QDate> expiry_;
    QLineEdit* title_;
    DvAutocompleteFieldBase* category_;
    QPlainTextEdit* description_;
    QPushButton* setExpiry_;
    QWidget* setExpiryLine_;
    QWidget* expiryRow_;
    DvDualDateField* expiryField_;
    QToolButton* clearExpiry_;
};

}  // namespace dv
