#include "features/settings_branding/presentation/secret_text_dialog.h"

#include "l10n/bi_text.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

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
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("secret-field"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));  // "•"
    field_->setFixedWidth(320);
    col->addWidget(field_);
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

void SecretTextDialog::tryAccept() {
    const QString text = field_->text();
    if (!accepts_(text)) return;
    answer_ = text;
    accept();
}

SecretTextDialog* SecretTextDialog::ask(QWidget* context, const QString& title, const QString& label,
                                        const QString& action, std::function<bool(const QString&)> accepts,
                                        std::function<void(std::optional<QString>)> done) {
    auto* d = new SecretTextDialog(title, label, action, std::move(accepts), context->window());
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QDialog::finished, context, [d, done = std::move(done)](int) {
        std::optional<QString> answer = std::move(d->answer_);
        d->answer_.reset();
        d->field_->clear();
        done(std::move(answer));
    });
    d->open();
    d->field_->setFocus();
    return d;
}

}  // namespace dv
