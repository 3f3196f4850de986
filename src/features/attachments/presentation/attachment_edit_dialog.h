#pragma once

#include "core/db/tables/attachments_table.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QLabel;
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
// is required; Save stores through updateMeta and closes with the notice
// "Changes saved"; a failed save leaves the dialog open with Save enabled.
class AttachmentEditDialog final : public QDialog {
    Q_OBJECT
public:
    AttachmentEditDialog(AttachmentServices& services, const Attachment& attachment, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    DvAutocompleteFieldBase* categoryField() const { return category_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QPushButton* setExpiryButton() const { return setExpiry_; }
    DvDualDateField* expiryField() const { return expiryField_; }
    QToolButton* clearExpiryButton() const { return clearExpiry_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<QDate> expiry() const { return expiry_; }

    void save();

private:
    void setExpiry(std::optional<QDate> date);

    AttachmentServices& services_;
    QString id_;
    std::optional<QDate> expiry_;
    QLineEdit* title_;
    DvAutocompleteFieldBase* category_;
    QPlainTextEdit* description_;
    QPushButton* setExpiry_;
    QWidget* expiryRow_;
    DvDualDateField* expiryField_;
    QToolButton* clearExpiry_;
    QPushButton* save_;
    QPushButton* cancel_;
};

}  // namespace dv
