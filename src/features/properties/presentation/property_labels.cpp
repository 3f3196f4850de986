/*
 * Chooses the wording and pill tones shared by the property pages; texts use the interface
 * language at the time of the call.
 */
#include "features/properties/presentation/property_labels.h"

#include "l10n/bi_text.h"

namespace dv {

QString nameByLanguage(const QString& nameAr, const std::optional<QString>& nameEn) {
    // An empty English name counts as missing, so a blank translation shows the Arabic name.
    return CurrentLanguage::isArabic() || !nameEn || nameEn->isEmpty() ? nameAr : *nameEn;
}

DvPillTone occupancyTone(int percent) {
    if (percent == 100) return DvPillTone::ok;
    if (percent < 50) return DvPillTone::bad;
    return DvPillTone::warn;
}

QString propertyStatusLabel(bool inactive) {
    return inactive ? bi(QStringLiteral("غير نشط"), QStringLiteral("Inactive")) : bi(QStringLiteral("نشط"), QStringLiteral("Active"));
}

QString requiredFieldText() { return bi(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("This field is required")); }

}  // namespace dv
