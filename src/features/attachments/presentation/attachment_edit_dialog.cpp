#include "features/attachments/presentation/attachment_edit_dialog.h"

#include "core/formatting/calendar_date.h"
#include "core/formatting/date_errors.h"
#include "core/time/clock.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/presentation/attachment_notice.h"
#include "features/attachments/presentation/attachment_texts.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_autocomplete_field.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {
namespace {

std::optional<QDate> dateOf(const std::optional<QString>& iso) {
    if (!iso) return std::nullopt;
    try {
        const QDate d = parseIsoDate(*iso);
        return d.isValid() ? std::optional(d) : std::nullopt;
    } catch (const DateFormatError&) {
        return std::nullopt;
    }
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setTextStyle(label, DvTextStyle::LabelLarge);
    return label;
}

}  // namespace

AttachmentEditDialog::AttachmentEditDialog(AttachmentServices& services, const Attachment& attachment,
                                           QWidget* parent)
    : QDialog(parent), services_(services), id_(attachment.id), expiry_(dateOf(attachment.expiryDate)) {
    setObjectName(QStringLiteral("attachmentEditDialog"));
    setWindowTitle(bi(QStringLiteral("تعديل"), QStringLiteral("Edit")));
    setModal(true);

    auto* content = new QWidget;
    content->setFixedWidth(460);
    auto* form = new QVBoxLayout(content);
    form->setSpacing(8);

    auto* heading = new QLabel(windowTitle(), content);
    setTextStyle(heading, DvTextStyle::TitleMedium);
    form->addWidget(heading);

    form->addWidget(fieldLabel(bi(QStringLiteral("اسم المستند"), QStringLiteral("Document name")), content));
    title_ = new QLineEdit(attachment.title.value_or(attachment.originalName), content);
    form->addWidget(title_);
    auto* original = new QLabel(content);
    original->setProperty("dvTone", "muted");
    setTextStyle(original, DvTextStyle::BodySmall);
    original->setText(original->fontMetrics().elidedText(attachment.originalName, Qt::ElideMiddle, 460));
    original->setToolTip(attachment.originalName);
    form->addWidget(original);

    DvAutocompleteField<QString>::Config categories;
    categories.label = bi(QStringLiteral("تصنيف المستند"), QStringLiteral("Document category"));
    categories.options = [](const QString& typed) {
        return QtFuture::makeReadyFuture(QList<QString>(matchingCategories(typed)));
    };
    categories.displayString = [](const QString& s) { return s; };
    category_ = new DvAutocompleteField<QString>(std::move(categories), content);
    category_->setText(attachment.category.value_or(QString()));
    form->addWidget(category_);

    form->addWidget(fieldLabel(bi(QStringLiteral("الوصف"), QStringLiteral("Description")), content));
    description_ = new QPlainTextEdit(attachment.description.value_or(QString()), content);
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 2 + 16);
    form->addWidget(description_);

    setExpiry_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                 bi(QStringLiteral("تحديد تاريخ انتهاء"), QStringLiteral("Set expiry date")), content);
    form->addWidget(setExpiry_, 0, Qt::AlignLeading);
    expiryRow_ = new QWidget(content);
    auto* expiryLine = new QHBoxLayout(expiryRow_);
    expiryLine->setContentsMargins(0, 0, 0, 0);
    expiryField_ = new DvDualDateField(bi(QStringLiteral("تاريخ انتهاء المستند"), QStringLiteral("Document expiry date")),
                                       expiry_.value_or(QDate()), expiryRow_);
    clearExpiry_ = new QToolButton(expiryRow_);
    clearExpiry_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    clearExpiry_->setToolTip(bi(QStringLiteral("حذف"), QStringLiteral("Delete")));
    expiryLine->addWidget(expiryField_, 1);
    expiryLine->addWidget(clearExpiry_);
    form->addWidget(expiryRow_);

    auto* note = new QLabel(bi(QStringLiteral("تصلك تنبيهات قبل انتهاء المستند"),
                               QStringLiteral("You'll get reminders before the document expires")),
                            content);
    note->setProperty("dvTone", "muted");
    setTextStyle(note, DvTextStyle::BodySmall);
    form->addWidget(note);
    form->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")), this);
    cancel_->setProperty("dvButton", "text");
    save_ = new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")), this);
    save_->setProperty("dvButton", "filled");
    save_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    resize(460 + 40, 520);

    connect(setExpiry_, &QPushButton::clicked, this, [this] {
        // 365 days, not a calendar year.
        setExpiry(services_.clock().now().addDays(365).date());
    });
    connect(clearExpiry_, &QToolButton::clicked, this, [this] { setExpiry(std::nullopt); });
    connect(expiryField_, &DvDualDateField::changed, this, [this](QDate d) { expiry_ = d; });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &AttachmentEditDialog::save);
    setExpiry(expiry_);
    QTimer::singleShot(0, title_, qOverload<>(&QWidget::setFocus));
}

void AttachmentEditDialog::setExpiry(std::optional<QDate> date) {
    expiry_ = date;
    setExpiry_->setVisible(!date);
    expiryRow_->setVisible(date.has_value());
    if (date) expiryField_->setValue(*date);
}

void AttachmentEditDialog::save() {
    save_->setEnabled(false);
    const std::optional<QString> expiry = expiry_ ? std::optional(formatIsoDate(*expiry_)) : std::nullopt;
    services_.repository()
        .updateMeta(id_, title_->text(), description_->toPlainText(), category_->text(), expiry)
        .then(this, [this](VoidResult r) {
            if (r.isErr()) {
                save_->setEnabled(true);
                return;
            }
            QWidget* owner = parentWidget();
            accept();
            showAttachmentNotice(owner ? owner : this,
                                 bi(QStringLiteral("تم حفظ التعديلات"), QStringLiteral("Changes saved")));
        });
}

}  // namespace dv
