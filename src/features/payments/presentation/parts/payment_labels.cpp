/*
 * Turns payment states, method codes and the collection rate into display text in the current
 * language and into tones. The functions hold no state, and each has an answer for input it does
 * not recognise or that is absent.
 */
#include "features/payments/presentation/parts/payment_labels.h"

#include "l10n/bi_text.h"

namespace dv {

QString installmentStateLabel(InstallmentState state) {
    switch (state) {
    case InstallmentState::overdue: return bi(QStringLiteral("متأخر"), QStringLiteral("Overdue"));
    case InstallmentState::dueToday: return bi(QStringLiteral("مستحق اليوم"), QStringLiteral("Due today"));
    case InstallmentState::partial: return bi(QStringLiteral("مدفوع جزئيًا"), QStringLiteral("Partially paid"));
    case InstallmentState::upcoming: return bi(QStringLiteral("قادم"), QStringLiteral("Upcoming"));
    case InstallmentState::paid: return bi(QStringLiteral("مدفوع"), QStringLiteral("Paid"));
    }
    // Reached only by a value outside the enumerators above. Leaving out a default case lets
    // compilers warn when a new state is not handled.
    return {};
}

DvPillTone installmentStateTone(InstallmentState state) {
    switch (state) {
    case InstallmentState::overdue: return DvPillTone::bad;
    case InstallmentState::dueToday:
    case InstallmentState::partial: return DvPillTone::warn;
    case InstallmentState::upcoming: return DvPillTone::muted;
    case InstallmentState::paid: return DvPillTone::ok;
    }
    return DvPillTone::muted;
}

QString methodShort(const QString& code) {
    if (code == QLatin1String("bank_transfer")) return bi(QStringLiteral("تحويل"), QStringLiteral("Transfer"));
    if (code == QLatin1String("cheque")) return bi(QStringLiteral("شيك"), QStringLiteral("Cheque"));
    if (code == QLatin1String("card")) return bi(QStringLiteral("بطاقة"), QStringLiteral("Card"));
    // An unknown or empty code also ends here and reads as cash.
    return bi(QStringLiteral("نقدًا"), QStringLiteral("Cash"));
}

// The codes must match those tested in methodShort, otherwise a recorded method would be listed as
// cash.
QList<MethodChoice> recordMethodChoices() {
    return {{QStringLiteral("cash"), bi(QStringLiteral("نقدًا"), QStringLiteral("Cash"))},
            {QStringLiteral("bank_transfer"), bi(QStringLiteral("تحويل بنكي"), QStringLiteral("Bank transfer"))},
            {QStringLiteral("cheque"), bi(QStringLiteral("شيك"), QStringLiteral("Cheque"))},
            {QStringLiteral("card"), bi(QStringLiteral("بطاقة"), QStringLiteral("Card"))}};
}

QString collectionRateTone(std::optional<std::int64_t> rate) {
    // Must come first, since the comparisons below read the value.
    if (!rate) return QStringLiteral("subtle");
    if (*rate < 60) return QStringLiteral("danger");
    if (*rate < 90) return QStringLiteral("warning");
    return QStringLiteral("success");
}

// Tests for presence, not for zero: a rate of 0 shows as "0%".
QString collectionRateText(std::optional<std::int64_t> rate) {
    return rate ? QString::number(*rate) + QLatin1Char('%') : QStringLiteral("—");
}

}  // namespace dv
