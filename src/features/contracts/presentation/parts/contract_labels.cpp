/*
 * Turns the codes stored on contracts into bilingual labels and pill tones, so that lists, pages
 * and dialogs word them alike. Each function is a plain lookup without state, and codes are
 * compared exactly, including case. An unrecognised code gets a fallback rather than an error, and
 * the fallback differs from function to function.
 */
#include "features/contracts/presentation/parts/contract_labels.h"

#include "l10n/bi_text.h"

namespace dv {

// Expired is the fall-through, so a new status shows as Expired until it gets a line of its own.
QString contractStatusText(const QString& status) {
    if (status == QStringLiteral("active")) return bi(QStringLiteral("ساري"), QStringLiteral("Active"));
    if (status == QStringLiteral("draft")) return bi(QStringLiteral("مسودة"), QStringLiteral("Draft"));
    if (status == QStringLiteral("terminated")) return bi(QStringLiteral("منتهي مبكرًا"), QStringLiteral("Terminated"));
    if (status == QStringLiteral("renewed")) return bi(QStringLiteral("مُجدَّد"), QStringLiteral("Renewed"));
    return bi(QStringLiteral("منتهي"), QStringLiteral("Expired"));
}

DvPillTone contractListTone(const QString& status) {
    if (status == QStringLiteral("active")) return DvPillTone::ok;
    if (status == QStringLiteral("terminated")) return DvPillTone::bad;
    return DvPillTone::muted;
}

// Does not simply reuse the list's fallbacks. A status such as "paused" reads Expired through
// contractStatusText, but here it reaches the last line and reads Draft; both are muted. Expired
// is tested first because contractListTone would make it muted instead of a warning.
ContractPagePill contractPagePill(const QString& status) {
    if (status == QStringLiteral("expired")) return {contractStatusText(status), DvPillTone::warn};
    if (status == QStringLiteral("active") || status == QStringLiteral("terminated") || status == QStringLiteral("renewed"))
        return {contractStatusText(status), contractListTone(status)};
    return {contractStatusText(QStringLiteral("draft")), DvPillTone::muted};
}

// The array order is the order in the dialog's list, and its first entry is the one preselected
// there. A code added here also needs a label in frequencyText, or the user sees the bare code.
QList<QPair<QString, QString>> offeredFrequencies() {
    QList<QPair<QString, QString>> out;
    for (const char* code : {"monthly", "quarterly", "semi_annual", "annual", "weekly", "daily"})
        out.append({QString::fromLatin1(code), frequencyText(QString::fromLatin1(code))});
    return out;
}

QString frequencyText(const QString& code) {
    if (code == QStringLiteral("monthly")) return bi(QStringLiteral("شهري"), QStringLiteral("Monthly"));
    if (code == QStringLiteral("quarterly")) return bi(QStringLiteral("ربع سنوي"), QStringLiteral("Quarterly"));
    if (code == QStringLiteral("semi_annual")) return bi(QStringLiteral("نصف سنوي"), QStringLiteral("Semi-annual"));
    if (code == QStringLiteral("annual")) return bi(QStringLiteral("سنوي"), QStringLiteral("Annual"));
    if (code == QStringLiteral("weekly")) return bi(QStringLiteral("أسبوعي"), QStringLiteral("Weekly"));
    if (code == QStringLiteral("daily")) return bi(QStringLiteral("يومي"), QStringLiteral("Daily"));
    // Schedules the generator knows but no dialog offers.
    if (code == QStringLiteral("every_2_months")) return bi(QStringLiteral("كل شهرين"), QStringLiteral("Every 2 months"));
    if (code == QStringLiteral("every_4_months")) return bi(QStringLiteral("كل 4 أشهر"), QStringLiteral("Every 4 months"));
    return code;
}

// Anything but "hijri", an empty code included, counts as Gregorian.
QString calendarText(const QString& code) {
    return code == QStringLiteral("hijri") ? bi(QStringLiteral("هجري (أم القرى)"), QStringLiteral("Hijri (Umm al-Qura)"))
                                           : bi(QStringLiteral("ميلادي"), QStringLiteral("Gregorian"));
}

// The 15% is part of the wording and is not calculated from the contract.
QString vatTreatmentText(const QString& treatment) {
    return treatment == QStringLiteral("exempt")
               ? bi(QStringLiteral("سكني (معفى من الضريبة)"), QStringLiteral("Residential (VAT exempt)"))
               : bi(QStringLiteral("تجاري (خاضع للضريبة 15%)"), QStringLiteral("Commercial (15% VAT)"));
}

QString terminationReasonLabel() { return bi(QStringLiteral("سبب الإنهاء"), QStringLiteral("Termination reason")); }

}  // namespace dv
