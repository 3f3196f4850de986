/*
 * Supplies the wording that several branding views have in common. Each function asks bi for its
 * text on every call and stores nothing, so a label filled earlier keeps its wording until it is
 * set again.
 */
#include "features/settings_branding/presentation/branding_texts.h"

#include "l10n/bi_text.h"

namespace dv::branding_texts {

QString letterhead() { return bi(QStringLiteral("الترويسة"), QStringLiteral("Letterhead")); }
QString preview() { return bi(QStringLiteral("معاينة"), QStringLiteral("Preview")); }
QString pngHint() { return bi(QStringLiteral("صور PNG بخلفية شفافة تعطي أفضل نتيجة في المستندات"), QStringLiteral("Transparent-background PNG images look best on documents")); }
QString paymentReceipt() { return bi(QStringLiteral("سند قبض"), QStringLiteral("Payment Receipt")); }
QString brandingTitle() { return bi(QStringLiteral("الهوية التجارية"), QStringLiteral("Branding")); }
QString recipient() { return bi(QStringLiteral("المستلم"), QStringLiteral("Recipient")); }

}  // namespace dv::branding_texts
