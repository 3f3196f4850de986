/*
 * Translates the keys of templates, draft rules and template variables into words for the
 * interface, in Arabic or English. Three fixed tables hold the pairs, and one lookup serves them
 * all, giving none for a key it does not find. Each public function then picks its own fallback,
 * so an unknown key still shows as something readable instead of a blank. The language is that of
 * the interface, which may differ from the language a message is written in.
 */
#include "features/comms/domain/message_labels.h"

#include "l10n/app_localizations.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace dv {
namespace {

using Labels = QHash<QString, std::pair<QString, QString>>;  // key -> (Arabic, English)

// Holds base keys only; templateLabel takes a copy's suffix off before it looks here. The table is
// built on the first call and shared by reference afterwards.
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

// A table of its own although its keys also occur among the templates, because the wording
// differs: tnt.rent_overdue is "Overdue follow-up" as a template and "Overdue follow-up (weekly)"
// as a rule.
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

// One per catalogue variable (template_variables.cpp).
const Labels& variableLabels() {
    // The keys must be spelled exactly as resolveVariables inserts them, since the lookup is
    // case-sensitive. A variable added there without an entry here appears in the interface as its
    // raw placeholder.
    static const Labels labels = {
        {QStringLiteral("tenantName"), {QStringLiteral("اسم المستأجر"), QStringLiteral("Tenant name")}},
        {QStringLiteral("tenantSalutation"), {QStringLiteral("لقب المستأجر"), QStringLiteral("Tenant salutation")}},
        {QStringLiteral("ownerName"), {QStringLiteral("اسم المالك"), QStringLiteral("Owner name")}},
        {QStringLiteral("companyName"), {QStringLiteral("اسم المكتب"), QStringLiteral("Office name")}},
        {QStringLiteral("companyPhone"), {QStringLiteral("هاتف المكتب"), QStringLiteral("Office phone")}},
        {QStringLiteral("propertyName"), {QStringLiteral("اسم العقار"), QStringLiteral("Property name")}},
        {QStringLiteral("unitName"), {QStringLiteral("اسم الوحدة"), QStringLiteral("Unit name")}},
        {QStringLiteral("contractNo"), {QStringLiteral("رقم العقد"), QStringLiteral("Contract number")}},
        {QStringLiteral("leaseStartDate"), {QStringLiteral("بداية العقد"), QStringLiteral("Lease start date")}},
        {QStringLiteral("leaseStartDateHijri"), {QStringLiteral("بداية العقد (هجري)"), QStringLiteral("Lease start date (Hijri)")}},
        {QStringLiteral("leaseEndDate"), {QStringLiteral("نهاية العقد"), QStringLiteral("Lease end date")}},
        {QStringLiteral("leaseEndDateHijri"), {QStringLiteral("نهاية العقد (هجري)"), QStringLiteral("Lease end date (Hijri)")}},
        {QStringLiteral("rentAmount"), {QStringLiteral("مبلغ الإيجار"), QStringLiteral("Rent amount")}},
        {QStringLiteral("dueDate"), {QStringLiteral("تاريخ الاستحقاق"), QStringLiteral("Due date")}},
        {QStringLiteral("dueDateHijri"), {QStringLiteral("تاريخ الاستحقاق (هجري)"), QStringLiteral("Due date (Hijri)")}},
        {QStringLiteral("installmentAmount"), {QStringLiteral("مبلغ القسط"), QStringLiteral("Installment amount")}},
        {QStringLiteral("remainingBalance"), {QStringLiteral("المبلغ المتبقي"), QStringLiteral("Remaining balance")}},
        {QStringLiteral("paidAmount"), {QStringLiteral("المبلغ المدفوع"), QStringLiteral("Amount paid")}},
        {QStringLiteral("paymentDate"), {QStringLiteral("تاريخ الدفع"), QStringLiteral("Payment date")}},
        {QStringLiteral("receiptNo"), {QStringLiteral("رقم السند"), QStringLiteral("Receipt number")}},
        {QStringLiteral("paymentMethod"), {QStringLiteral("طريقة السداد"), QStringLiteral("Payment method")}},
        {QStringLiteral("ticketTitle"), {QStringLiteral("عنوان طلب الصيانة"), QStringLiteral("Maintenance request")}},
        {QStringLiteral("scheduledOn"), {QStringLiteral("موعد الصيانة"), QStringLiteral("Maintenance date")}},
        {QStringLiteral("ticketCost"), {QStringLiteral("تكلفة الصيانة"), QStringLiteral("Maintenance cost")}},
    };
    return labels;
}

// Gives none for an unknown key, which leaves the fallback to the caller.
std::optional<QString> lookup(const Labels& labels, const AppLocalizations& l10n, const QString& key) {
    const auto it = labels.constFind(key);
    if (it == labels.cend()) return std::nullopt;
    // Arabic is the default: an interface language other than English gets the first of the pair.
    return l10n.isEnglish() ? it->second : it->first;
}

}  // namespace

// Splits the key into base and copy suffix, looks up the base and puts the suffix back.
// "tnt.welcome.copy2" has the base "tnt.welcome" and gives "New tenant welcome (.copy2)" in
// English.
QString templateLabel(const AppLocalizations& l10n, const QString& key) {
    // At the very end: PCRE's "$" would also match before a final line break.
    static const QRegularExpression copySuffix(QStringLiteral("\\.copy[0-9]+\\z"));
    // The suffix needs at least one digit; a key ending in plain ".copy" does not match and is
    // looked up whole.
    const QRegularExpressionMatch m = copySuffix.match(key);
    // Only the last suffix is cut. "tnt.welcome.copy2.copy3" leaves "tnt.welcome.copy2", which has
    // no label, so the whole key comes back.
    const QString base = m.hasMatch() ? key.left(m.capturedStart()) : key;
    const auto label = lookup(templateLabels(), l10n, base);
    // Returns the full key and not the base, so two copies of an unknown template can still be
    // told apart.
    if (!label) return key;
    // captured(0) is the whole match, so the dot and the word "copy" appear inside the parentheses
    // along with the digits.
    return m.hasMatch() ? *label + QStringLiteral(" (") + m.captured(0) + QLatin1Char(')') : *label;
}

QString ruleLabel(const AppLocalizations& l10n, const QString& ruleKey) {
    return lookup(ruleLabels(), l10n, ruleKey).value_or(ruleKey);
}

QString variableLabel(const AppLocalizations& l10n, const QString& name) {
    // Extra fields have no entry in the table, so they take this way out: "cf_color" shows as
    // "{{cf_color}}", just as it can be typed in a template.
    return lookup(variableLabels(), l10n, name).value_or(QStringLiteral("{{") + name + QStringLiteral("}}"));
}

}  // namespace dv
