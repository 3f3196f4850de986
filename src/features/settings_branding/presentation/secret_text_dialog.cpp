/*
 * Asks for a secret text in a masked field and hands it to a callback. ask opens the dialog
 * without blocking and returns it, so the caller can still add a second field with askTwice.
 * tryAccept checks the input and is where answer_ gets its value; when the dialog finishes, the
 * handler set up in ask passes that answer on, or none after a cancel.
 */
#include "features/settings_branding/presentation/secret_text_dialog.h"

#include "l10n/bi_text.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {
namespace {
QLineEdit* hiddenField(const QString& name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));  // "•"
    field->setFixedWidth(320);
    return field;
}
}  // namespace

SecretTextDialog::SecretTextDialog(const QString& title, const QString& label, const QString& action,
                                   std::function<bool(const QString&)> accepts, QWidget* parent)
    : QDialog(parent), accepts_(std::move(accepts)) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 16);
    col->setSpacing(8);
    auto* heading = new QLabel(title);
    setTextStyle(heading, DvTextStyle::TitleMedium);
    col->addWidget(heading);
    col->addWidget(new QLabel(label));
    field_ = hiddenField(QStringLiteral("secret-field"));
    col->addWidget(field_);
    // Kept so that askTwice can insert its widgets later.
    fields_ = col;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel->setProperty("dvButton", QStringLiteral("text"));
    action_ = new QPushButton(action);
    action_->setProperty("dvButton", QStringLiteral("filled"));
    action_->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(action_);
    col->addSpacing(8);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(action_, &QPushButton::clicked, this, &SecretTextDialog::tryAccept);
    connect(field_, &QLineEdit::returnPressed, this, &SecretTextDialog::tryAccept);
    field_->setFocus();
}

// Adds a second field that must match the first. A further call does nothing, and its label is
// ignored.
void SecretTextDialog::askTwice(const QString& label) {
    if (repeat_) return;
    // The heading, label and field sit at 0, 1 and 2, so this gives 3: the new widgets land at 3,
    // 4 and 5, above the spacing and the buttons.
    const int at = fields_->indexOf(field_) + 1;
    repeat_ = hiddenField(QStringLiteral("secret-repeat"));
    mismatch_ = new QLabel(bi(QStringLiteral("كلمتا المرور غير متطابقتين؛ اكتبها مرة أخرى"),
                              QStringLiteral("The two passwords differ; type it again")));
    mismatch_->setObjectName(QStringLiteral("secret-mismatch"));
    mismatch_->setProperty("dvTone", QStringLiteral("danger"));
    mismatch_->setWordWrap(true);
    mismatch_->hide();
    fields_->insertWidget(at, new QLabel(label));
    fields_->insertWidget(at + 1, repeat_);
    fields_->insertWidget(at + 2, mismatch_);
    // Enter in the first field goes on to the second.
    disconnect(field_, &QLineEdit::returnPressed, this, &SecretTextDialog::tryAccept);
    connect(field_, &QLineEdit::returnPressed, repeat_, [this] { repeat_->setFocus(); });
    connect(repeat_, &QLineEdit::returnPressed, this, &SecretTextDialog::tryAccept);
    // textEdited reports the user's typing but not clear(), so the message stays up when tryAccept
    // empties the field and goes at the next keystroke.
    connect(repeat_, &QLineEdit::textEdited, mismatch_, &QWidget::hide);
}

// A text that accepts_ refuses leaves the dialog open with no message from here. That test comes
// before the comparison, so a mismatch is reported only for a text that would otherwise do. After
// a mismatch the first field keeps its text and the second is typed again.
void SecretTextDialog::tryAccept() {
    const QString text = field_->text();
    if (!accepts_(text)) return;
    if (repeat_ && repeat_->text() != text) {
        mismatch_->show();
        repeat_->clear();
        repeat_->setFocus();
        return;
    }
    answer_ = text;
    accept();
}

SecretTextDialog* SecretTextDialog::ask(QWidget* context, const QString& title, const QString& label,
                                        const QString& action, std::function<bool(const QString&)> accepts,
                                        std::function<void(std::optional<QString>)> done) {
    auto* d = new SecretTextDialog(title, label, action, std::move(accepts), context->window());
    d->setWindowModality(Qt::WindowModal);
    // With context as the receiver, done is not called once context is gone.
    connect(d, &QDialog::finished, context, [d, done = std::move(done)](int) {
        std::optional<QString> answer = std::move(d->answer_);
        // A moved-from optional still counts as holding a value, so it is reset explicitly. The
        // fields are emptied before done runs, whichever way the dialog was closed.
        d->answer_.reset();
        d->field_->clear();
        if (d->repeat_) d->repeat_->clear();
        done(std::move(answer));
    });
    d->open();
    d->field_->setFocus();
    return d;
}

}  // namespace dv
