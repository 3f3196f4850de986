#pragma once

#include "features/payments/data/payment_read_models.h"
#include "ui/components/dv_pill.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// The worklist's state pill.
QString installmentStateLabel(InstallmentState state);
DvPillTone installmentStateTone(InstallmentState state);

// A method as the receipts list shows it: "Transfer", "Cheque", "Card", and
// "Cash" for every other code.
QString methodShort(const QString& code);
// The record dialog's choices, in order: cash, bank transfer, cheque, card.
struct MethodChoice {
    QString code;
    QString label;
};
QList<MethodChoice> recordMethodChoices();

// The tone of the collection rate's figure: "subtle" without one, "danger"
// under 60, "warning" up to 89, "success" from 90.
QString collectionRateTone(std::optional<std::int64_t> rate);
// The rate with "%", or "—".
QString collectionRateText(std::optional<std::int64_t> rate);

}  // namespace dv
