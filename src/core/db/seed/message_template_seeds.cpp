/*
 * Keeps the message wording as compile-time arrays of raw literals and hands it out as QString
 * lists. Each list is built from its array on the first call that asks for it and then stays
 * unchanged for the rest of the run. ReferenceSeeder inserts the current list into a database, and
 * later pairs the superseded list with it to replace stored bodies that still hold an old text.
 * Lookup by key and locale searches the same current list, so seeding, refreshing and looking up a
 * default share one wording. The row ids are derived here too, so that both database paths name
 * the same row.
 */
#include "core/db/seed/message_template_seeds.h"

#include <iterator>

// The system message templates, one per key and language. The texts are the
// office's own wording; restoring a template's default reads them from here.

namespace dv {

namespace {

// Plain pointers to literals let both tables be constexpr, with no QString built until a list is
// first asked for. A key and locale together identify an entry within its table; the same pair may
// stand in both tables, once with the current body and once with the replaced one.
struct RawSeed {
    const char* key;
    const char* locale;
    // UTF-8 text with its placeholders and if blocks still unexpanded. It reaches the database
    // exactly in this form, so the names inside the double braces are part of the stored data.
    const char* body;
};

// Changing a body here affects newly seeded rows only. To reach rows already stored, the old body
// must also go word for word into kSupersededSeeds, and a migration step must call
// refreshUneditedTemplates, as the step from 10 to 11 does. Optional values stand in if blocks
// together with their spacing: the space after tenantSalutation lies inside its block, so it goes
// when the block goes. The two languages need not use the same placeholders: the salutation and
// the Hijri dates occur only in the Arabic texts. The partial receipt differs from the full one by
// its line with remainingBalance.
constexpr RawSeed kSeeds[] = {
    {"tnt.welcome", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nيسعدنا انضمامكم إلينا. تم تفعيل عقد الإيجار رقم {{contractNo}}{{#if unitName}} عن {{unitName}}{{/if}} للفترة من {{leaseStartDate}} إلى {{leaseEndDate}}.\nنتمنى لكم إقامة سعيدة، ونبقى في خدمتكم.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.welcome", "en",
     "Dear {{tenantName}},\nWelcome! Your lease contract {{contractNo}}{{#if unitName}} for {{unitName}}{{/if}} is now active, from {{leaseStartDate}} to {{leaseEndDate}}.\nWe wish you a pleasant stay.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.rent_upcoming", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنذكّركم بأن دفعة الإيجار بمبلغ {{remainingBalance}} تستحق بتاريخ {{dueDate}} (الموافق {{dueDateHijri}}هـ){{#if unitName}} عن {{unitName}}{{/if}} — عقد رقم {{contractNo}}.\nنشكر لكم حسن التزامكم.\n{{companyName}}"},
    {"tnt.rent_upcoming", "en",
     "Dear {{tenantName}},\nThis is a reminder that a rent payment of {{remainingBalance}} is due on {{dueDate}}{{#if unitName}} for {{unitName}}{{/if}} — contract {{contractNo}}.\nThank you.\n{{companyName}}"},
    {"tnt.rent_due_today", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنذكّركم بأن دفعة الإيجار بمبلغ {{remainingBalance}} تستحق اليوم {{dueDate}}{{#if unitName}} عن {{unitName}}{{/if}} — عقد رقم {{contractNo}}.\nنشكر لكم حسن التزامكم.\n{{companyName}}"},
    {"tnt.rent_due_today", "en",
     "Dear {{tenantName}},\nA rent payment of {{remainingBalance}} is due today ({{dueDate}}){{#if unitName}} for {{unitName}}{{/if}} — contract {{contractNo}}.\nThank you.\n{{companyName}}"},
    {"tnt.rent_overdue", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنفيدكم بأن دفعة الإيجار المستحقة بتاريخ {{dueDate}} لم تُسدَّد بعد، والمبلغ المتبقي {{remainingBalance}}.\nنأمل التكرم بالسداد في أقرب وقت ممكن، ونبقى في خدمتكم لأي استفسار.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.rent_overdue", "en",
     "Dear {{tenantName}},\nThe rent installment due on {{dueDate}} is still outstanding; the remaining balance is {{remainingBalance}}.\nWe kindly ask you to settle it at your earliest convenience.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.payment_receipt_full", "ar",
     "عزيزي {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنؤكد استلام دفعتكم بمبلغ {{paidAmount}} بتاريخ {{paymentDate}} — سند قبض رقم {{receiptNo}} ({{paymentMethod}}).\nشاكرين لكم تعاملكم معنا.\n{{companyName}}"},
    {"tnt.payment_receipt_full", "en",
     "Dear {{tenantName}},\nWe confirm receipt of your payment of {{paidAmount}} on {{paymentDate}} — receipt no. {{receiptNo}} ({{paymentMethod}}).\nThank you for your business.\n{{companyName}}"},
    {"tnt.payment_receipt_partial", "ar",
     "عزيزي {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنؤكد استلام دفعتكم بمبلغ {{paidAmount}} بتاريخ {{paymentDate}} — سند قبض رقم {{receiptNo}} ({{paymentMethod}}).\nالمبلغ المتبقي: {{remainingBalance}}.\nشاكرين لكم تعاملكم معنا.\n{{companyName}}"},
    {"tnt.payment_receipt_partial", "en",
     "Dear {{tenantName}},\nWe confirm receipt of your payment of {{paidAmount}} on {{paymentDate}} — receipt no. {{receiptNo}} ({{paymentMethod}}).\nRemaining balance: {{remainingBalance}}.\nThank you for your business.\n{{companyName}}"},
    {"tnt.lease_expiring", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنحيطكم علماً بأن عقد الإيجار رقم {{contractNo}} سينتهي بتاريخ {{leaseEndDate}} (الموافق {{leaseEndDateHijri}}هـ).\nيسعدنا تواصلكم معنا لترتيب التجديد أو التسليم.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.lease_expiring", "en",
     "Dear {{tenantName}},\nPlease note that lease contract {{contractNo}} ends on {{leaseEndDate}}.\nWe would be glad to discuss renewal or hand-over arrangements.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.renewal_offer", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nيقترب موعد انتهاء عقد الإيجار رقم {{contractNo}} بتاريخ {{leaseEndDate}}، ويسعدنا رغبتكم في تجديده.\nنأمل التواصل معنا لترتيب إجراءات التجديد.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.renewal_offer", "en",
     "Dear {{tenantName}},\nLease contract {{contractNo}} is approaching its end date ({{leaseEndDate}}), and we would be delighted to renew it.\nPlease contact us to arrange the renewal.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"tnt.maintenance_scheduled", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنحيطكم علماً بأنه تمت جدولة أعمال صيانة ({{ticketTitle}}){{#if unitName}} في {{unitName}}{{/if}} بتاريخ {{scheduledOn}}.\nنعتذر عن أي إزعاج، وشاكرين تعاونكم.\n{{companyName}}"},
    {"tnt.maintenance_scheduled", "en",
     "Dear {{tenantName}},\nMaintenance work ({{ticketTitle}}) has been scheduled{{#if unitName}} for {{unitName}}{{/if}} on {{scheduledOn}}.\nWe apologise for any inconvenience and appreciate your cooperation.\n{{companyName}}"},
    {"tnt.maintenance_closed", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنفيدكم بأنه تم إنجاز أعمال الصيانة ({{ticketTitle}}){{#if unitName}} في {{unitName}}{{/if}}.\nنأمل أن يكون كل شيء على ما يرام، ولا تترددوا في التواصل معنا لأي ملاحظة.\n{{companyName}}"},
    {"tnt.maintenance_closed", "en",
     "Dear {{tenantName}},\nThe maintenance work ({{ticketTitle}}){{#if unitName}} in {{unitName}}{{/if}} has been completed.\nWe hope everything is in order — please let us know if anything needs attention.\n{{companyName}}"},
    {"tnt.custom", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\n\n{{companyName}}"},
    {"tnt.custom", "en",
     "Dear {{tenantName}},\n\n{{companyName}}"},
    {"own.rent_collected", "ar",
     "مرحباً {{ownerName}}،\nتم تحصيل دفعة إيجار بمبلغ {{paidAmount}} من المستأجر {{tenantName}}{{#if unitName}} عن {{unitName}}{{/if}} بتاريخ {{paymentDate}} — سند رقم {{receiptNo}}.\n{{companyName}}"},
    {"own.rent_collected", "en",
     "Hello {{ownerName}},\nA rent payment of {{paidAmount}} was collected from tenant {{tenantName}}{{#if unitName}} for {{unitName}}{{/if}} on {{paymentDate}} — receipt no. {{receiptNo}}.\n{{companyName}}"},
    {"own.tenant_moved_in", "ar",
     "مرحباً {{ownerName}}،\nنفيدكم بأنه تم توقيع عقد إيجار جديد رقم {{contractNo}} للمستأجر {{tenantName}}{{#if unitName}} عن {{unitName}}{{/if}}{{#if propertyName}} في عقار {{propertyName}}{{/if}}، للفترة من {{leaseStartDate}} إلى {{leaseEndDate}}.\n{{companyName}}"},
    {"own.tenant_moved_in", "en",
     "Hello {{ownerName}},\nA new lease contract {{contractNo}} was signed with tenant {{tenantName}}{{#if unitName}} for {{unitName}}{{/if}}{{#if propertyName}} at {{propertyName}}{{/if}}, from {{leaseStartDate}} to {{leaseEndDate}}.\n{{companyName}}"},
    {"own.tenant_moved_out", "ar",
     "مرحباً {{ownerName}}،\nنفيدكم بأن المستأجر {{tenantName}} قد أخلى {{#if unitName}}{{unitName}}{{/if}}{{#if propertyName}} في عقار {{propertyName}}{{/if}}، وانتهى العقد رقم {{contractNo}} بتاريخ {{leaseEndDate}}.\n{{companyName}}"},
    {"own.tenant_moved_out", "en",
     "Hello {{ownerName}},\nTenant {{tenantName}} has vacated {{#if unitName}}{{unitName}}{{/if}}{{#if propertyName}} at {{propertyName}}{{/if}}; contract {{contractNo}} ended on {{leaseEndDate}}.\n{{companyName}}"},
    {"own.statement_ready", "ar",
     "مرحباً {{ownerName}}،\nتم إعداد كشف الحساب الخاص بعقاراتكم، وسنوافيكم به مرفقاً.\nلأي استفسار، نبقى في خدمتكم.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"own.statement_ready", "en",
     "Hello {{ownerName}},\nYour property statement is ready and will follow as an attachment.\nWe remain at your service for any questions.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"mnt.contractor_scheduled", "ar",
     "السلام عليكم،\nبخصوص أعمال ({{ticketTitle}}){{#if propertyName}} في {{propertyName}}{{/if}}{{#if scheduledOn}}، الموعد المحدد: {{scheduledOn}}{{/if}}.\nنأمل التأكيد، وشكراً لكم.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
    {"mnt.contractor_scheduled", "en",
     "Hello,\nRegarding the work ({{ticketTitle}}){{#if propertyName}} at {{propertyName}}{{/if}}{{#if scheduledOn}}, scheduled for {{scheduledOn}}{{/if}}.\nPlease confirm. Thank you.\n{{companyName}}{{#if companyPhone}} — {{companyPhone}}{{/if}}"},
};

// Texts seeded by earlier versions that the current seeds replace. The rent
// reminders quoted the whole installment, so a part-paid one was asked for
// again in full; they now quote what is still owed.
constexpr RawSeed kSupersededSeeds[] = {
    {"tnt.rent_upcoming", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنذكّركم بأن دفعة الإيجار بمبلغ {{installmentAmount}} تستحق بتاريخ {{dueDate}} (الموافق {{dueDateHijri}}هـ){{#if unitName}} عن {{unitName}}{{/if}} — عقد رقم {{contractNo}}.\nنشكر لكم حسن التزامكم.\n{{companyName}}"},
    {"tnt.rent_upcoming", "en",
     "Dear {{tenantName}},\nThis is a reminder that a rent installment of {{installmentAmount}} is due on {{dueDate}}{{#if unitName}} for {{unitName}}{{/if}} — contract {{contractNo}}.\nThank you.\n{{companyName}}"},
    {"tnt.rent_due_today", "ar",
     "السلام عليكم {{#if tenantSalutation}}{{tenantSalutation}} {{/if}}{{tenantName}}،\nنذكّركم بأن دفعة الإيجار بمبلغ {{installmentAmount}} تستحق اليوم {{dueDate}}{{#if unitName}} عن {{unitName}}{{/if}} — عقد رقم {{contractNo}}.\nنشكر لكم حسن التزامكم.\n{{companyName}}"},
    {"tnt.rent_due_today", "en",
     "Dear {{tenantName}},\nA rent installment of {{installmentAmount}} is due today ({{dueDate}}){{#if unitName}} for {{unitName}}{{/if}} — contract {{contractNo}}.\nThank you.\n{{companyName}}"},
};

// Converts the half-open range from first up to, but not including, last, and keeps the array
// order, which becomes the insert order in seedMessageTemplates. Equal pointers give an empty
// list. Both public lists go through here, so current and superseded texts are decoded the same
// way and can be compared with stored bodies on equal terms.
std::vector<MessageTemplateSeed> seedList(const RawSeed* first, const RawSeed* last) {
    std::vector<MessageTemplateSeed> list;
    // Keys and locales are pure ASCII, for which Latin-1 decoding is exact. Bodies hold Arabic
    // letters and long dashes that take several bytes each, so they need fromUtf8; read as
    // Latin-1, each of those bytes would become a character of its own.
    for (const RawSeed* s = first; s != last; ++s)
        list.push_back({QString::fromLatin1(s->key), QString::fromLatin1(s->locale), QString::fromUtf8(s->body)});
    return list;
}

}  // namespace

// Returns a reference to one shared list that lives until the program ends, so callers may keep
// references or pointers to its elements. The list is const and never grows, which is what keeps
// the pointers from findMessageTemplateSeed valid.
const std::vector<MessageTemplateSeed>& messageTemplateSeeds() {
    // A function-local static is initialised once, even when several threads make the first call
    // together, and does not depend on the initialisation order of other source files.
    static const std::vector<MessageTemplateSeed> seeds = seedList(std::begin(kSeeds), std::end(kSeeds));
    return seeds;
}

// These entries serve as search texts and are not inserted by the seeder. Each must match the
// formerly seeded body character for character, because the refresh compares whole bodies: a
// corrected typo or a changed line break here would make it pass over the rows it is meant to
// find. The four present entries, two keys in two languages, quote installmentAmount where the
// current seeds quote remainingBalance.
const std::vector<MessageTemplateSeed>& supersededMessageTemplateSeeds() {
    static const std::vector<MessageTemplateSeed> seeds = seedList(std::begin(kSupersededSeeds), std::end(kSupersededSeeds));
    return seeds;
}

// Builds a fixed id from its parts, so a row can be addressed without a query: "tnt.custom" and
// "en" give "mt-tnt.custom-en". seedMessageTemplates writes this id and refreshUneditedTemplates
// looks for it again. With another format, the refresh would match no row in databases seeded
// before, and would do so without an error. The arguments are not checked against the seed list.
QString messageTemplateSeedId(const QString& key, const QString& locale) {
    return QStringLiteral("mt-") + key + QLatin1Char('-') + locale;
}

// Walks the current list from the start and returns the first entry where both parts match
// exactly, including case. The result points into the shared static list, so the caller must not
// delete it. Superseded texts are not searched.
const MessageTemplateSeed* findMessageTemplateSeed(const QString& key, const QString& locale) {
    for (const MessageTemplateSeed& s : messageTemplateSeeds())
        if (s.key == key && s.locale == locale) return &s;
    // There is no fallback to the other language: "tnt.welcome" with "fr" ends here although the
    // key exists, so callers must test the pointer before they use it.
    return nullptr;
}

}  // namespace dv
