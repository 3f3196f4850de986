/*
 * Runs the form for a new or an existing owner; whether owner_ holds a value decides the title,
 * the starting texts and whether save creates or updates. The checks and the submit functions are
 * handed to the base form in the constructor. save joins its one or two writes into a single
 * future that yields the owner's id. A failure in moving the default travels beside that future,
 * in defaultFailure_, because it must not make the save itself count as failed.
 */
#include "features/owners/presentation/owner_edit_dialog.h"

#include "core/async/continue_on.h"
#include "features/comms/presentation/phone_warning.h"
#include "features/owners/data/owners_repository.h"
#include "features/owners/domain/email_rule.h"
#include "l10n/bi_text.h"
#include "ui/components/snack_bars.h"
#include "ui/components/start_label.h"
#include "ui/form/text_box.h"
#include "ui/theme/text_styles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace dv {

// The title reads the parameter, because the base is built before owner_ takes the value over. The
// fields read owner_ instead, since the parameter has been moved from by then; owner_ must
// therefore stay declared ahead of them.
OwnerEditDialog::OwnerEditDialog(OwnersRepository& owners, SnackBars& snackBars, std::optional<Owner> owner, QWidget* parent)
    : DvFormDialog(owner ? bi(QStringLiteral("تعديل المالك"), QStringLiteral("Edit owner")) : bi(QStringLiteral("مالك جديد"), QStringLiteral("New owner")),
                   parent),
      owners_(owners),
      snackBars_(snackBars),
      owner_(std::move(owner)),
      name_(new QLineEdit(owner_ ? owner_->name : QString())),
      phone_(new QLineEdit(owner_ ? owner_->phone.value_or(QString()) : QString())),
      nationalId_(new QLineEdit(owner_ ? owner_->nationalId.value_or(QString()) : QString())),
      email_(new QLineEdit(owner_ ? owner_->email.value_or(QString()) : QString())),
      notes_(makeTextBox(3)),
      default_(new QCheckBox(bi(QStringLiteral("تعيين كافتراضي"), QStringLiteral("Make default")))) {
    setMinimumWidth(420);
    setMaximumWidth(520);
    notes_->setPlainText(owner_ ? owner_->notes.value_or(QString()) : QString());
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Fixed left to right, so an address keeps its reading order in the Arabic interface too.
    email_->setLayoutDirection(Qt::LeftToRight);
    addField(QStringLiteral("name"), bi(QStringLiteral("اسم المالك"), QStringLiteral("Owner name")), name_);
    addFieldRow({{QStringLiteral("phone"), bi(QStringLiteral("رقم الجوال"), QStringLiteral("Mobile number")), phone_},
                 {QStringLiteral("nationalId"), bi(QStringLiteral("رقم الهوية / الإقامة"), QStringLiteral("National ID / Iqama")), nationalId_}});
    addRow(new PhoneWarning(phone_));
    addField(QStringLiteral("email"), bi(QStringLiteral("البريد الإلكتروني"), QStringLiteral("Email")), email_);
    addField(QStringLiteral("notes"), bi(QStringLiteral("ملاحظات"), QStringLiteral("Notes")), notes_);

    // The default owner keeps its flag: the switch shows on and cannot change.
    const bool isDefault = owner_ && owner_->isDefault;
    default_->setChecked(isDefault);
    default_->setEnabled(!isDefault);
    auto* defaultRow = new QWidget;
    auto* defaultColumn = new QVBoxLayout(defaultRow);
    defaultColumn->setContentsMargins(0, 0, 0, 0);
    defaultColumn->setSpacing(2);
    defaultColumn->addWidget(default_);
    defaultColumn->addWidget(startLabel(bi(QStringLiteral("يُعيَّن تلقائيًا للعقارات الجديدة"), QStringLiteral("Assigned automatically to new properties")),
                                        DvTextStyle::BodySmall, QStringLiteral("subtle")));
    addRow(defaultRow);
    name_->setFocus();

    // Registers the wording for the code that the e-mail check below returns.
    setErrorText(QStringLiteral("invalidEmail"), QStringLiteral("بريد إلكتروني غير صالح"), QStringLiteral("Invalid email address"));
    // A name made only of spaces counts as missing.
    setCheck(QStringLiteral("name"), [this]() -> std::optional<QString> {
        if (name_->text().trimmed().isEmpty()) return QStringLiteral("requiredField");
        return std::nullopt;
    });
    setCheck(QStringLiteral("email"), [this]() -> std::optional<QString> {
        if (!isAcceptableEmail(email_->text())) return QStringLiteral("invalidEmail");
        return std::nullopt;
    });
    // The second function receives the id of a saved owner, so the only failure left to tell is
    // that of the default.
    onSubmit<QString>([this] { return save(); }, [this](const QString&) {
        if (defaultFailure_) snackBars_.showFailure(*defaultFailure_);
    });
}

// Create or update, then (when asked, for an owner that is not the default yet)
// the default. The dialog closes once both have answered, so a second Save
// cannot create the owner again.
QFuture<Result<QString>> OwnerEditDialog::save() {
    // Cleared at each attempt, so that a failure from an earlier one is not told after a later
    // save.
    defaultFailure_.reset();
    const OwnerFields fields{.name = name_->text(), .nationalId = nationalId_->text(), .phone = phone_->text(),
                             .email = email_->text(), .notes = notes_->toPlainText()};
    QFuture<Result<QString>> saved;
    if (owner_) {
        const QString id = owner_->id;
        // An update answers without a value, so the known id is put in. Both branches then give
        // the same result type, and the rest of the method need not know which one ran.
        saved = continueOn(owners_.update(id, fields), this, [id](const VoidResult& r) -> Result<QString> {
            if (r.isErr()) return r.failure();
            return id;
        });
    } else {
        saved = owners_.create(fields);
    }
    const bool wasDefault = owner_ && owner_->isDefault;
    // An owner that is already the default has its switch on but stops here, as does one with the
    // switch off; only a newly set switch leads to the second write.
    if (!default_->isChecked() || wasDefault) return saved;
    // The default can be moved only after the first write has answered, because a new owner has no
    // id before that.
    return continueOn(saved, this,
              [this](const Result<QString>& r) -> QFuture<Result<QString>> {
                  // A failed save is passed on unchanged and the default is not attempted.
                  if (r.isErr()) return QtFuture::makeReadyFuture(r);
                  const QString id = r.value();
                  return continueOn(owners_.setDefault(id), this, [this, id](const VoidResult& d) -> Result<QString> {
                      // The failure is set aside and the id still returned. Returning the failure
                      // would keep the dialog open, and saving a new owner again would create it
                      // twice.
                      if (d.isErr()) defaultFailure_ = d.failure();
                      return id;
                  });
              });
}

}  // namespace dv
