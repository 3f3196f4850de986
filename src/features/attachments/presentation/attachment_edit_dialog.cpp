/*
 * Builds the form for one attachment's details and hands the entered values to the repository when
 * it is submitted. The text fields are read only at submit, while the expiry date lives in
 * expiry_, the value that is saved. setExpiry() keeps that value in step with what is visible, and
 * the picker writes its changes straight into it. A snack bar follows once the dialog has been
 * accepted.
 */
#include "features/attachments/presentation/attachment_edit_dialog.h"

#include "core/formatting/calendar_date.h"
#include "core/formatting/date_errors.h"
#include "core/time/clock.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/presentation/attachment_texts.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_autocomplete_field.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/snack_bars.h"
#include "ui/form/text_box.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace dv {
namespace {

// Missing, malformed and invalid dates all become nullopt, so the form opens with no expiry
// instead of letting DateFormatError escape the constructor.
std::optional<QDate> dateOf(const std::optional<QString>& iso) {
    if (!iso) return std::nullopt;
    try {
        const QDate d = parseIsoDate(*iso);
        return d.isValid() ? std::optional(d) : std::nullopt;
    } catch (const DateFormatError&) {
        return std::nullopt;
    }
}

// The muted line under a field.
QLabel* hint(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("dvTone", "muted");
    setTextStyle(label, DvTextStyle::BodySmall);
    return label;
}

}  // namespace

// Members are initialised in the header's order: expiry_ must come before expiryField_, which
// starts from it, and expiryRow_ before the two widgets parented to it. With no title the original
// name is filled in, and saving it unchanged passes that name on as the title.
AttachmentEditDialog::AttachmentEditDialog(AttachmentServices& services, const Attachment& attachment,
                                           QWidget* parent, Purpose purpose)
    : DvFormDialog(purpose == Purpose::NameNewDocument ? bi(QStringLiteral("إضافة مرفق"), QStringLiteral("Add attachment"))
                                                       : bi(QStringLiteral("تعديل"), QStringLiteral("Edit")),
                   parent),
      services_(services),
      expiry_(dateOf(attachment.expiryDate)),
      title_(new QLineEdit(attachment.title.value_or(attachment.originalName))),
      description_(makeTextBox(3)),
      setExpiry_(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                 bi(QStringLiteral("تحديد تاريخ انتهاء"), QStringLiteral("Set expiry date")))),
      expiryRow_(new QWidget),
      expiryField_(new DvDualDateField(bi(QStringLiteral("تاريخ انتهاء المستند"), QStringLiteral("Document expiry date")),
                                       expiry_.value_or(QDate()), expiryRow_)),
      clearExpiry_(new QToolButton(expiryRow_)) {
    setObjectName(QStringLiteral("attachmentEditDialog"));
    setMinimumWidth(460);
    constexpr int kFieldWidth = 460 - 2 * 24;  // the form's margins

    addField(QStringLiteral("title"), bi(QStringLiteral("اسم المستند"), QStringLiteral("Document name")), title_);
    QLabel* original = hint(QString());
    // The label is made empty first so that its own font metrics measure the name against 412
    // pixels (460 - 48). Eliding the middle keeps the beginning and the extension readable.
    original->setText(original->fontMetrics().elidedText(attachment.originalName, Qt::ElideMiddle, kFieldWidth));
    original->setToolTip(attachment.originalName);
    addRow(original);

    DvAutocompleteField<QString>::Config categories;
    categories.label = bi(QStringLiteral("تصنيف المستند"), QStringLiteral("Document category"));
    categories.options = [](const QString& typed) {
        return QtFuture::makeReadyFuture(QList<QString>(matchingCategories(typed)));
    };
    categories.displayString = [](const QString& s) { return s; };
    category_ = new DvAutocompleteField<QString>(std::move(categories));
    category_->setText(attachment.category.value_or(QString()));
    addField(QStringLiteral("category"), QString(), category_);  // the field shows its own label

    description_->setPlainText(attachment.description.value_or(QString()));
    addField(QStringLiteral("description"), bi(QStringLiteral("الوصف"), QStringLiteral("Description")), description_);

    setExpiryLine_ = new QWidget;
    auto* setExpiryRow = new QHBoxLayout(setExpiryLine_);
    setExpiryRow->setContentsMargins(0, 0, 0, 0);
    setExpiryRow->addWidget(setExpiry_);
    setExpiryRow->addStretch();
    addRow(setExpiryLine_);
    auto* expiryLine = new QHBoxLayout(expiryRow_);
    expiryLine->setContentsMargins(0, 0, 0, 0);
    clearExpiry_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    clearExpiry_->setToolTip(bi(QStringLiteral("حذف"), QStringLiteral("Delete")));
    expiryLine->addWidget(expiryField_, 1);
    expiryLine->addWidget(clearExpiry_);
    addField(QStringLiteral("expiryDate"), QString(), expiryRow_);
    addRow(hint(bi(QStringLiteral("تصلك تنبيهات قبل انتهاء المستند"),
                   QStringLiteral("You'll get reminders before the document expires"))));

    // Copied because the submit handler runs after the constructor has returned, when the
    // referenced attachment may be gone.
    const QString id = attachment.id;
    onSubmit<Unit>([this, id] {
        const std::optional<QString> expiry = expiry_ ? std::optional(formatIsoDate(*expiry_)) : std::nullopt;
        return services_.repository().updateMeta(id, title_->text(), description_->toPlainText(), category_->text(),
                                                 expiry);
    });
    // After closing, so the bar is not shown over this dialog.
    connect(this, &QDialog::accepted, this, [this, purpose] {
        services_.snackBars().show(purpose == Purpose::NameNewDocument
                                       ? CurrentLanguage::catalogue().attachmentsAdded(1)
                                       : bi(QStringLiteral("تم حفظ التعديلات"), QStringLiteral("Changes saved")));
    });
    // A span that holds a leap day therefore ends one day short of the same calendar date next
    // year.
    connect(setExpiry_, &QPushButton::clicked, this, [this] {
        // 365 days, not a calendar year.
        setExpiry(services_.clock().now().addDays(365).date());
    });
    connect(clearExpiry_, &QToolButton::clicked, this, [this] { setExpiry(std::nullopt); });
    // Assigned directly: the field already holds the new date, so going through setExpiry() would
    // only set it again.
    connect(expiryField_, &DvDualDateField::changed, this, [this](QDate d) { expiry_ = d; });
    setExpiry(expiry_);
    // Queued so that focus is asked for once the event loop runs, after the constructor; with
    // title_ as context, nothing fires if the field is gone.
    QTimer::singleShot(0, title_, qOverload<>(&QWidget::setFocus));
}

// One of two rows shows: the button when there is no date, the picker when there is one. Clearing
// leaves the old date in the hidden picker, but saving reads expiry_, so that date is not stored.
void AttachmentEditDialog::setExpiry(std::optional<QDate> date) {
    expiry_ = date;
    setExpiryLine_->setVisible(!date);
    setFieldVisible(QStringLiteral("expiryDate"), date.has_value());
    if (date) expiryField_->setValue(*date);
}

}  // namespace dv
