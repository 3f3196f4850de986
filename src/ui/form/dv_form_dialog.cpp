#include "ui/form/dv_form_dialog.h"

#include "core/domain/failure_text.h"
#include "l10n/bi_text.h"
#include "ui/form/amount_check.h"
#include "ui/form/form_fields_area.h"
#include "ui/components/window_fit.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace dv {
namespace {

QLabel* errorLine() {
    auto* label = new QLabel;
    setTextStyle(label, DvTextStyle::BodySmall);
    label->setWordWrap(true);
    label->setProperty("dvTone", "danger");
    label->hide();
    return label;
}

void showLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

}  // namespace

DvFormDialog::DvFormDialog(const QString& title, QWidget* parent)
    : QDialog(parent), fields_(new QVBoxLayout), formError_(errorLine()),
      confirm_(new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")))),
      cancel_(new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")))) {
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    // The fields' scroll gutters lie in the dialog's margins: all else is inset by them.
    constexpr int kGutter = FormFieldsArea::kGutter;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24 - kGutter, 20, 24 - kGutter, 20);
    column->setSpacing(16);
    auto inset = [column](QWidget* w) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(kGutter, 0, kGutter, 0);
        box->addWidget(w);
        column->addLayout(box);
    };
    auto* heading = new QLabel(title);
    setTextStyle(heading, DvTextStyle::TitleMedium);
    inset(heading);
    fields_->setSpacing(12);
    column->addWidget(new FormFieldsArea(fields_));
    formError_->setObjectName(QStringLiteral("formError"));
    inset(formError_);
    column->addStretch(1);  // a window taller than the form keeps the room under it, the fields their heights
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kGutter, 0, kGutter, 0);
    buttons->addStretch(1);
    cancel_->setProperty("dvButton", "text");
    confirm_->setProperty("dvButton", "filled");
    confirm_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &DvFormDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &DvFormDialog::confirm);
    // A hint or an error line that appears takes room of its own: the fields keep theirs.
    keepWindowFitted(this);
}

void DvFormDialog::addRow(QWidget* row) { fields_->addWidget(row); }

void DvFormDialog::addField(const QString& key, const QString& label, QWidget* editor) {
    fields_->addLayout(fieldBox(key, label, editor));
}

void DvFormDialog::addFieldRow(const QList<Field>& fields) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const Field& f : fields) {
        QVBoxLayout* box = fieldBox(f.key, f.label, f.editor);
        box->addStretch();  // fields of one row keep their tops aligned when one shows an error line
        row->addLayout(box, f.stretch);
    }
    fields_->addLayout(row);
}

QVBoxLayout* DvFormDialog::fieldBox(const QString& key, const QString& label, QWidget* editor) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    auto* caption = new QLabel(label);
    setTextStyle(caption, DvTextStyle::BodySmall);
    caption->setBuddy(editor);
    QLabel* error = errorLine();
    error->setObjectName(QStringLiteral("fieldError.") + key);
    caption->setVisible(!label.isEmpty());  // an editor that shows its own label takes no empty line
    box->addWidget(caption);
    box->addWidget(editor);
    box->addWidget(error);
    fieldErrors_.insert(key, error);
    editors_.insert(key, editor);
    captions_.insert(key, caption);
    return box;
}

void DvFormDialog::setFieldLabel(const QString& key, const QString& label) {
    QLabel* caption = captions_.value(key);
    if (!caption) return;
    caption->setText(label);
    caption->setVisible(!label.isEmpty() && !editors_.value(key)->isHidden());
}

void DvFormDialog::setFieldVisible(const QString& key, bool visible) {
    if (QWidget* editor = editors_.value(key)) editor->setVisible(visible);
    if (QLabel* caption = captions_.value(key)) caption->setVisible(visible && !caption->text().isEmpty());
    if (!visible) showFieldError(key, {});
}

void DvFormDialog::showFieldError(const QString& key, const QString& text) {
    showLine(fieldErrors_.value(key), text);
    QWidget* editor = editors_.value(key);
    // A field made of parts (an amount and its currency) is outlined on the part
    // that takes the typing, inside its own rounded border.
    if (editor && editor->focusProxy()) editor = editor->focusProxy();
    if (editor && editor->property("dvError").toBool() != !text.isEmpty()) {
        editor->setProperty("dvError", !text.isEmpty());  // the theme's red outline
        editor->style()->unpolish(editor);
        editor->style()->polish(editor);
    }
}

void DvFormDialog::setCheck(const QString& key, std::function<std::optional<QString>()> check) {
    checks_.append({key, std::move(check)});
}

void DvFormDialog::setErrorText(const QString& key, const QString& ar, const QString& en) { texts_.insert(key, {ar, en}); }

QString DvFormDialog::errorText(const QString& key, const QString& fallback) const {
    if (auto it = texts_.constFind(key); it != texts_.constEnd()) return bi(it->first, it->second);
    if (key == QLatin1String("requiredField")) return bi(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("This field is required"));
    if (key == kAmountFormatKey) return amountFormatText();
    if (key == QLatin1String("mustBePositive"))
        return bi(QStringLiteral("يجب أن تكون القيمة أكبر من صفر"), QStringLiteral("The value must be greater than zero"));
    if (key == QLatin1String("invalidRange")) return bi(QStringLiteral("النطاق غير صحيح"), QStringLiteral("The range is not valid"));
    return fallback;
}

void DvFormDialog::clearErrors() {
    for (auto it = fieldErrors_.constBegin(); it != fieldErrors_.constEnd(); ++it) showFieldError(it.key(), {});
    showLine(formError_, {});
}

void DvFormDialog::showFailure(const AppFailure& failure) {
    clearErrors();
    const QString general = failureText(failure);
    if (const auto* validation = failure.as<ValidationFailure>()) {
        bool fieldless = false;
        for (auto it = validation->fieldErrors.constBegin(); it != validation->fieldErrors.constEnd(); ++it) {
            if (fieldErrors_.contains(it.key())) showFieldError(it.key(), errorText(it.value(), general));
            else fieldless = true;
        }
        if (fieldless) showLine(formError_, general);
        return;
    }
    if (const auto* conflict = failure.as<ConflictFailure>()) {
        const QString own = errorText(conflict->messageKey, {});
        if (own.isEmpty()) return showLine(formError_, general);
        // A screen's text with "%1" takes the detail in its place, else in parentheses after it.
        QString text = own;
        if (text.contains(QLatin1String("%1"))) text = text.arg(conflict->detail.value_or(QString()));
        else if (conflict->detail) text += QStringLiteral(" (") + *conflict->detail + QLatin1Char(')');
        showLine(formError_, withFailureCode(text, failure.code()));
        return;
    }
    showLine(formError_, general);
}

void DvFormDialog::confirm() {
    if (running_ || finished_) return;
    clearErrors();
    QMap<QString, QString> errors;
    for (const auto& [key, check] : std::as_const(checks_))
        if (auto error = check(); error && !errors.contains(key)) errors.insert(key, *error);
    if (!errors.isEmpty()) {
        showFailure(AppFailure(ValidationFailure{errors}));
        return;
    }
    if (!submit_) {
        accept();
        return;
    }
    running_ = true;
    confirm_->setEnabled(false);
    cancel_->setEnabled(false);
    submit_([this](std::optional<AppFailure> failure) {
        running_ = false;
        // A dialog whose call has ended its work stays off: a press that reaches
        // it while it closes (or a continuation that ran at once) writes nothing more.
        if (!failure || closeOnFailure_) finished_ = true;
        cancel_->setEnabled(true);
        if (failure && closeOnFailure_) {
            auto report = closeOnFailure_;  // closing may delete the dialog
            const AppFailure f = *failure;
            QDialog::reject();
            report(f);
        } else if (failure) {
            confirm_->setEnabled(true);
            if (failureHandler_ && failureHandler_(*failure)) {
                // the screen showed it its own way
            } else if (failureDisplay_ == FailureDisplay::Fields) {
                showFailure(*failure);
            } else if (failureDisplay_ == FailureDisplay::UnderForm) {
                showLine(formError_, failureText(*failure));
            }
            confirm_->setFocus();  // it lost the focus while it was off
        } else {
            accept();
        }
    });
}

void DvFormDialog::reject() {
    if (running_) return;
    QDialog::reject();
}

}  // namespace dv
