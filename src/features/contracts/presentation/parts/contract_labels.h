#pragma once

#include "ui/components/dv_pill.h"

#include <QList>
#include <QPair>
#include <QString>

namespace dv {

// A contract status's name in the interface language: "active" Active,
// "draft" Draft, "terminated" Terminated, "renewed" Renewed, anything else Expired.
QString contractStatusText(const QString& status);
// Its pill in the contracts list (only active is ok, terminated bad) and on
// the contract page (expired also warns; an unknown status reads Draft there).
DvPillTone contractListTone(const QString& status);
struct ContractPagePill {
    QString label;
    DvPillTone tone;
};
ContractPagePill contractPagePill(const QString& status);

// The payment frequencies the new-contract dialog offers, in order, as
// (code, label); frequencyText gives any code's label (the code itself when unknown).
QList<QPair<QString, QString>> offeredFrequencies();
QString frequencyText(const QString& code);
// "hijri" reads Hijri (Umm al-Qura), anything else Gregorian.
QString calendarText(const QString& code);
// "exempt" reads Residential (VAT exempt), anything else Commercial (15% VAT).
QString vatTreatmentText(const QString& treatment);
// The label of the termination reason, in the terminate dialog and the terms card.
QString terminationReasonLabel();

}  // namespace dv
