#include "features/comms/domain/message_labels.h"

#include "l10n/app_localizations.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace dv {
namespace {

using Labels = QHash<QString, std::pair<QString, QString>>;  // key -> (Arabic, English)

const Labels& templateLabels() {
    static const Labels labels = {
        {QStringLiteral("tnt.welcome"), {QStringLiteral("ترحيب بمستأجر جديد"), QStringLiteral("New tenant welcome")}},
        {QStringLiteral("tnt.rent_upcoming"), {QStringLiteral("تذكير قبل الاستحقاق"), QStringLiteral("Reminder before due date")}},
        {QStringLiteral("tnt.rent_due_today"), {QStringLiteral("تذكير يوم الاستحقاق"), QStringLiteral("Due-today reminder")}},
        {QStringLiteral("tnt.rent_overdue"), {QStringLiteral("متابعة متأخرات"), QStringLiteral("Overdue follow-up")}},
        {QStringLiteral("tnt.payment_receipt_full"), {QStringLiteral("إشعار سداد كامل"), QStringLiteral("Payment received (full)")}},
        {QStringLiteral("tnt.payment_receipt_partial"),
         {QStringLiteral("إشعار سداد جزئي"), QStringLiteral("Payment received (partial)")}},
        {QStringLiteral("tnt.lease_expiring"), {QStringLiteral("قرب انتهاء العقد"), QStringLiteral("Lease expiring")}},
        {QStringLiteral("tnt.renewal_offer"), {QStringLiteral("عرض تجديد العقد"), QStringLiteral("Renewal offer")}},
        {QStringLiteral("tnt.maintenance_scheduled"), {QStringLiteral("موعد صيانة"), QStringLiteral("Maintenance scheduled")}},
        {QStringLiteral("tnt.maintenance_closed"), {QStringLiteral("إنجاز صيانة"), QStringLiteral("Maintenance completed")}},
        {QStringLiteral("tnt.custom"), {QStringLiteral("رسالة حرة"), QStringLiteral("Free-form message")}},
        {QStringLiteral("own.rent_collected"), {QStringLiteral("تحصيل إيجار (للمالك)"), QStringLiteral("Rent collected (owner)")}},
        {QStringLiteral("own.tenant_moved_in"), {QStringLiteral("عقد جديد (للمالك)"), QStringLiteral("New lease (owner)")}},
        {QStringLiteral("own.tenant_moved_out"), {QStringLiteral("إخلاء وحدة (للمالك)"), QStringLiteral("Unit vacated (owner)")}},
        {QStringLiteral("own.statement_ready"), {QStringLiteral("كشف حساب جاهز"), QStringLiteral("Statement ready")}},
        {QStringLiteral("mnt.contractor_scheduled"),
         {QStringLiteral("تأكيد موعد المقاول"), QStringLiteral("Contractor schedule confirmation")}},
    };
    return labels;
}

const Labels& ruleLabels() {
    static const Labels labels = {
        {QStringLiteral("tnt.rent_upcoming"),
         {QStringLiteral("تذكير قبل استحقاق الإيجار"), QStringLiteral("Rent reminder before due date")}},
        {QStringLiteral("tnt.rent_due_today"), {QStringLiteral("تذكير يوم الاستحقاق"), QStringLiteral("Due-today reminder")}},
        {QStringLiteral("tnt.rent_overdue"),
         {QStringLiteral("متابعة المتأخرات (أسبوعياً)"), QStringLiteral("Overdue follow-up (weekly)")}},
        {QStringLiteral("tnt.lease_expiring"), {QStringLiteral("قرب انتهاء العقد"), QStringLiteral("Lease expiring soon")}},
    };
    return labels;
}

std::optional<QString> lookup(const Labels& labels, const AppLocalizations& l10n, const QString& key) {
    const auto it = labels.constFind(key);
    if (it == labels.cend()) return std::nullopt;
    return l10n.isEnglish() ? it->second : it->first;
}

}  // namespace

QString templateLabel(const AppLocalizations& l10n, const QString& key) {
    // At the very end: PCRE's "$" would also match before a final line break.
    static const QRegularExpression copySuffix(QStringLiteral("\\.copy[0-9]+\\z"));
    const QRegularExpressionMatch m = copySuffix.match(key);
    const QString base = m.hasMatch() ? key.left(m.capturedStart()) : key;
    const auto label = lookup(templateLabels(), l10n, base);
    if (!label) return key;
    return m.hasMatch() ? *label + QStringLiteral(" (") + m.captured(0) + QLatin1Char(')') : *label;
}

QString ruleLabel(const AppLocalizations& l10n, const QString& ruleKey) {
    return lookup(ruleLabels(), l10n, ruleKey).value_or(ruleKey);
}

}  // namespace dv
