/*
 * Shows or hides a fixed hint as the text of a phone field changes, judging the text by whether
 * waDigits can make WhatsApp digits of it.
 */
#include "features/comms/presentation/phone_warning.h"

#include "features/comms/domain/whatsapp_links.h"
#include "l10n/bi_text.h"
#include "ui/theme/text_styles.h"

#include <QLineEdit>

namespace dv {

PhoneWarning::PhoneWarning(QLineEdit* number, QWidget* parent)
    : QLabel(bi(QStringLiteral("تنبيه: لا يمكن مراسلة هذا الرقم عبر واتساب — رقم الجوال عادة 10 أرقام يبدأ بـ 05."),
                QStringLiteral("Note: WhatsApp cannot reach this number — a mobile number is usually 10 digits starting with 05.")),
             parent),
      number_(number) {
    setObjectName(QStringLiteral("phoneWarning"));
    setWordWrap(true);
    setProperty("dvTone", QStringLiteral("warning"));
    setTextStyle(this, DvTextStyle::BodySmall);
    connect(number_, &QLineEdit::textChanged, this, &PhoneWarning::refresh);
    // textChanged tells of later edits only, so text already in the field is judged here.
    refresh();
}

void PhoneWarning::refresh() {
    const QString text = number_->text();
    // Trimming serves the blank test alone; waDigits gets the text as typed.
    applies_ = !text.trimmed().isEmpty() && !waDigits(text).has_value();
    setVisible(applies_);
}

}  // namespace dv
