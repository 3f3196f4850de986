/*
 * Compares the Arabic and English catalogues with expected texts written out by hand. The checks
 * climb from the bare category rule, through every form of each listed counted text, to sentences
 * that carry two or three numbers, and end with how a locale name finds its catalogue. Two
 * constant catalogue objects are shared, and no test changes them, so the tests can run in any
 * order. Where a table drives a test, the failure message prints the count or the method name,
 * because the line number is the same for every row.
 */
#include "l10n/app_localizations.h"
#include "l10n/occupancy_text.h"
#include "l10n/plural_rules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dv;

namespace {

const AppLocalizationsAr ar;
const AppLocalizationsEn en;

using Counted = QString (AppLocalizations::*)(qint64) const;

// The Arabic text each form must give, "{n}" standing for the count.
struct ArabicForms {
    // Used in the failure message alone; the call itself goes through `text`.
    const char* method;
    Counted text;
    // Six forms in the order zero, one, two, few, many, other. A form the catalogue lacks is
    // written here as the text it falls back to, since the test reads all six.
    PluralForms expected;
};

// Puts plain ungrouped digits in place of "{n}". A form without the mark comes back unchanged, so
// the expected text for 2 can be a dual noun with no number in it.
QString expand(const char16_t* form, qint64 n) {
    return QString::fromUtf16(form).replace(QLatin1String("{n}"), QString::number(n));
}

}  // namespace

// Zero, One and Two belong to exactly 0, 1 and 2. Above that the remainder by 100 decides: 3 to 10
// is Few, 11 to 99 is Many, and 0 to 2 is Other. So 1010 leaves 10 and is Few, 111 leaves 11 and
// is Many, while 102 leaves 2 and is Other, not Two.
TEST(PluralRules, ArabicCategoriesByTheLastTwoDigits) {
    const struct {
        qint64 n;
        PluralCategory category;
    } cases[] = {
        {0, PluralCategory::Zero},   {1, PluralCategory::One},    {2, PluralCategory::Two},
        {3, PluralCategory::Few},    {10, PluralCategory::Few},   {11, PluralCategory::Many},
        {99, PluralCategory::Many},  {100, PluralCategory::Other}, {101, PluralCategory::Other},
        {102, PluralCategory::Other}, {103, PluralCategory::Few},  {111, PluralCategory::Many},
        {200, PluralCategory::Other}, {1010, PluralCategory::Few},
    };
    for (const auto& c : cases) EXPECT_EQ(pluralCategory(c.n, true), c.category) << c.n;
    EXPECT_EQ(pluralCategory(1, false), PluralCategory::One);
    // The English rule looks at the whole number, not its last digits: 21 and 101 are Other
    // although they end in 1, and 0 has no category of its own.
    for (qint64 n : {0, 2, 3, 11, 21, 101}) EXPECT_EQ(pluralCategory(n, false), PluralCategory::Other) << n;
}

// Every Arabic counted text through every form: 0, 1, 2, a few (3 and 103), many
// (11 and 111) and other (100 and 102). Absent forms fall back as the rule says.
TEST(AppLocalizations, EveryArabicPluralForm) {
    // Each row pairs a method with its forms. In pdfMoreInstallments the zero and other forms are
    // the same text, so 0 is printed as a digit there too.
    const ArabicForms texts[] = {
        {"ticketsCount", &AppLocalizations::ticketsCount, {u"لا طلبات", u"طلب واحد", u"طلبان", u"{n} طلبات", u"{n} طلبًا", u"{n} طلب"}},
        {"reportRowsCount", &AppLocalizations::reportRowsCount, {u"لا صفوف", u"صف واحد", u"صفان", u"{n} صفوف", u"{n} صفًا", u"{n} صف"}},
        {"msgQueueCount", &AppLocalizations::msgQueueCount, {u"لا رسائل", u"رسالة واحدة", u"رسالتان", u"{n} رسائل", u"{n} رسالة", u"{n} رسالة"}},
        {"contractsCount", &AppLocalizations::contractsCount, {u"لا عقود", u"عقد واحد", u"عقدان", u"{n} عقود", u"{n} عقدًا", u"{n} عقد"}},
        {"receiptsCount", &AppLocalizations::receiptsCount, {u"لا سندات", u"سند واحد", u"سندان", u"{n} سندات", u"{n} سندًا", u"{n} سند"}},
        {"overdueOfCount", &AppLocalizations::overdueOfCount, {u"لا أقساط", u"قسط واحد", u"قسطان", u"{n} أقساط", u"{n} قسطًا", u"{n} قسط"}},
        {"installmentsCount", &AppLocalizations::installmentsCount, {u"لا أقساط", u"قسط واحد", u"قسطان", u"{n} أقساط", u"{n} قسطًا", u"{n} قسط"}},
        {"pdfMoreInstallments", &AppLocalizations::pdfMoreInstallments, {u"… و{n} قسط آخر", u"… وقسط آخر", u"… وقسطان آخران", u"… و{n} أقساط أخرى", u"… و{n} قسطًا آخر", u"… و{n} قسط آخر"}},
        {"expensesCount", &AppLocalizations::expensesCount, {u"لا مصروفات", u"مصروف واحد", u"مصروفان", u"{n} مصروفات", u"{n} مصروفًا", u"{n} مصروف"}},
        {"expenseOpsCount", &AppLocalizations::expenseOpsCount, {u"لا عمليات", u"عملية واحدة", u"عمليتان", u"{n} عمليات", u"{n} عملية", u"{n} عملية"}},
        {"typeUsageProperties", &AppLocalizations::typeUsageProperties, {u"غير مستخدم", u"عقار واحد", u"عقاران", u"{n} عقارات", u"{n} عقارًا", u"{n} عقار"}},
        {"typeUsageUnits", &AppLocalizations::typeUsageUnits, {u"غير مستخدم", u"وحدة واحدة", u"وحدتان", u"{n} وحدات", u"{n} وحدة", u"{n} وحدة"}},
        {"fieldUsageValues", &AppLocalizations::fieldUsageValues, {u"بلا قيم", u"قيمة واحدة", u"قيمتان", u"{n} قيم", u"{n} قيمة", u"{n} قيمة"}},
        {"paletteResultsCount", &AppLocalizations::paletteResultsCount, {u"لا نتائج", u"نتيجة واحدة", u"نتيجتان", u"{n} نتائج", u"{n} نتيجة", u"{n} نتيجة"}},
        {"ownersWithOverdue", &AppLocalizations::ownersWithOverdue, {u"لا متأخرات", u"مالك واحد لديه متأخرات", u"مالكان لديهما متأخرات", u"{n} مُلّاك لديهم متأخرات", u"{n} مالكًا لديهم متأخرات", u"{n} مالك لديهم متأخرات"}},
        {"tenantsCount", &AppLocalizations::tenantsCount, {u"لا مستأجرين", u"مستأجر واحد", u"مستأجران", u"{n} مستأجرين", u"{n} مستأجرًا", u"{n} مستأجر"}},
        {"propertiesCount", &AppLocalizations::propertiesCount, {u"لا عقارات", u"عقار واحد", u"عقاران", u"{n} عقارات", u"{n} عقارًا", u"{n} عقار"}},
        {"expiresInDays", &AppLocalizations::expiresInDays, {u"ينتهي اليوم", u"ينتهي غدًا", u"ينتهي بعد يومين", u"ينتهي بعد {n} أيام", u"ينتهي بعد {n} يومًا", u"ينتهي بعد {n} يوم"}},
        // No zero form: 0 takes the other form.
        {"daysLateBadge", &AppLocalizations::daysLateBadge, {u"متأخر {n} يوم", u"متأخر يومًا", u"متأخر يومين", u"متأخر {n} أيام", u"متأخر {n} يومًا", u"متأخر {n} يوم"}},
        // No zero and no many form.
        {"attachmentsAdded", &AppLocalizations::attachmentsAdded, {u"تمت إضافة {n} مرفقًا", u"تمت إضافة مرفق واحد", u"تمت إضافة مرفقين", u"تمت إضافة {n} مرفقات", u"تمت إضافة {n} مرفقًا", u"تمت إضافة {n} مرفقًا"}},
        // No many form.
        {"vacantUnitsNote", &AppLocalizations::vacantUnitsNote, {u"لا وحدات شاغرة", u"وحدة شاغرة واحدة", u"وحدتان شاغرتان", u"{n} وحدات شاغرة", u"{n} وحدة شاغرة", u"{n} وحدة شاغرة"}},
    };
    for (const ArabicForms& t : texts) {
        // EXPECT rather than ASSERT, so one wrong form does not hide the remaining counts and
        // rows.
        const auto check = [&](qint64 n, const char16_t* form) {
            EXPECT_EQ((ar.*t.text)(n), expand(form, n)) << t.method << " " << n;
        };
        check(0, t.expected.zero);
        check(1, t.expected.one);
        check(2, t.expected.two);
        // Few is tried at both ends of its range, 3 and 10, and once past a hundred; many follows
        // the same pattern with 11, 99 and 111.
        check(3, t.expected.few);
        check(10, t.expected.few);
        check(103, t.expected.few);
        check(11, t.expected.many);
        check(99, t.expected.many);
        check(111, t.expected.many);
        // These leave 0, 1 and 2 after division by 100 and must still print their digits:
        // ticketsCount(102) ends in the singular noun, not in the dual that 2 gets.
        check(100, t.expected.other);
        check(101, t.expected.other);
        check(102, t.expected.other);
    }
}

TEST(AppLocalizations, EnglishForms) {
    // The category rule puts 0 under Other in English, yet this text has its own wording for 0. A
    // text without one, such as daysLateBadge, prints "0" with the plural.
    EXPECT_EQ(en.ticketsCount(0), "No tickets");
    EXPECT_EQ(en.ticketsCount(1), "1 ticket");
    EXPECT_EQ(en.ticketsCount(2), "2 tickets");
    EXPECT_EQ(en.ticketsCount(21), "21 tickets");
    EXPECT_EQ(en.daysLateBadge(0), "0 days late");
    EXPECT_EQ(en.daysLateBadge(1), "1 day late");
    EXPECT_EQ(en.expiresInDays(0), "Expires today");
    EXPECT_EQ(en.expiresInDays(1), "Expires tomorrow");
    EXPECT_EQ(en.expiresInDays(12), "Expires in 12 days");
    EXPECT_EQ(en.pdfMoreInstallments(1), "… and 1 more installment");
    EXPECT_EQ(en.pdfMoreInstallments(0), "… and 0 more installments");
    EXPECT_EQ(en.attachmentsAdded(3), "3 attachments added");
    EXPECT_EQ(en.vacantUnitsNote(0), "no vacant units");
    EXPECT_EQ(en.typeUsageUnits(0), "not used");
    EXPECT_EQ(en.ownersWithOverdue(4), "4 owners with overdue");
    for (qint64 n : {0, 1, 2, 5, 1234}) {
        // Both methods must give the same text in each language, so a change to one wording has to
        // be made in the other.
        EXPECT_EQ(en.installmentsCount(n), en.overdueOfCount(n));
        EXPECT_EQ(ar.installmentsCount(n), ar.overdueOfCount(n));
    }
}

TEST(AppLocalizations, TextsWithTwoValues) {
    // With no installments the tenant count is left out, whatever it is; the Arabic check passes 3
    // and it does not appear.
    EXPECT_EQ(en.overdueBreakdown(0, 0), "no overdue installments");
    EXPECT_EQ(en.overdueBreakdown(1, 5), "1 installment across 5 tenant(s)");
    EXPECT_EQ(en.overdueBreakdown(7, 1), "7 installments across 1 tenant(s)");
    EXPECT_EQ(ar.overdueBreakdown(0, 3), "لا أقساط متأخرة");
    // The installment count picks the whole Arabic sentence, tenant noun included: 1 installment
    // gives one tenant noun form, 4 gives another and 15 a third, whatever the number of tenants.
    EXPECT_EQ(ar.overdueBreakdown(1, 5), "قسط واحد على 5 مستأجر");
    EXPECT_EQ(ar.overdueBreakdown(2, 1), "قسطان على 1 مستأجر");
    EXPECT_EQ(ar.overdueBreakdown(4, 2), "4 أقساط على 2 مستأجرين");
    EXPECT_EQ(ar.overdueBreakdown(15, 12), "15 قسطًا على 12 مستأجرًا");  // no many form
    EXPECT_EQ(ar.overdueBreakdown(100, 3), "100 قسطًا على 3 مستأجرًا");
    // Occupancy: the noun agrees with the total, never with the occupied count.
    EXPECT_EQ(occupiedOfUnits(ar, 2, 7), "2 من 7 وحدات");
    EXPECT_EQ(occupiedOfUnits(ar, 7, 11), "7 من 11 وحدة");
    EXPECT_EQ(occupiedOfUnits(ar, 3, 100), "3 من 100 وحدة");
    // A total of 1 or 2 is written as a word without its digit, while the occupied count stays a
    // digit.
    EXPECT_EQ(occupiedOfUnits(ar, 1, 1), "1 من وحدة واحدة");
    // After the preposition the dual takes another ending than in typeUsageUnits, so that method's
    // text for 2 cannot be reused here.
    EXPECT_EQ(occupiedOfUnits(ar, 0, 2), "0 من وحدتين");
    // A total of 0 replaces the whole phrase, and the occupied count is not shown.
    EXPECT_EQ(occupiedOfUnits(ar, 0, 0), "لا وحدات");
    EXPECT_EQ(occupiedOfUnits(en, 2, 7), "2 of 7 units");
    EXPECT_EQ(occupiedOfUnits(en, 1, 1), "1 of 1 unit");
    EXPECT_EQ(en.propertiesCountFiltered(12, 340), "12 of 340");
    EXPECT_EQ(ar.propertiesCountFiltered(12, 340), "12 من 340");
    // Both amounts arrive as formatted text and are inserted as they are; the currency comes with
    // the second one.
    EXPECT_EQ(en.paidOfTotal("1,500.00", "3,000.00 SAR"), "1,500.00 of 3,000.00 SAR");
    EXPECT_EQ(ar.paidOfTotal("1,500.00", "3,000.00 ر.س"), "1,500.00 من 3,000.00 ر.س");
    // The path reads left to right in both, its leading "/" kept with it.
    EXPECT_EQ(en.backupCreated("/b/x.dvb"), QStringLiteral("Backup created: \u202A/b/x.dvb\u202C"));
    // U+202A opens a left-to-right run and U+202C closes it. Both are invisible but part of the
    // text, so dropping either fails the comparison.
    EXPECT_EQ(ar.backupCreated("/b/x.dvb"), QStringLiteral("أُنشئت النسخة: \u202A/b/x.dvb\u202C"));
}

// Floors, units per floor and their product each take the form of their own count.
TEST(AppLocalizations, BuildingStructureCountsEachTermInItsForm) {
    const struct {
        // The product is not passed in; buildingStructure works it out. For 11 and 3 the terms are
        // many, few and, for 33, many again.
        qint64 floors, perFloor;
        const char* arabic;
    } cases[] = {
        {1, 1, "سيُنشأ دور واحد × وحدة واحدة = وحدة واحدة قابلة للتأجير"},
        {2, 1, "سيُنشأ دوران × وحدة واحدة = وحدتان قابلتان للتأجير"},
        {3, 2, "سيُنشأ 3 أدوار × وحدتان = 6 وحدات قابلة للتأجير"},
        {11, 3, "سيُنشأ 11 دورًا × 3 وحدات = 33 وحدة قابلة للتأجير"},
        {100, 11, "سيُنشأ 100 دور × 11 وحدة = 1100 وحدة قابلة للتأجير"},
        {5, 2, "سيُنشأ 5 أدوار × وحدتان = 10 وحدات قابلة للتأجير"},
        {1, 100, "سيُنشأ دور واحد × 100 وحدة = 100 وحدة قابلة للتأجير"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ar.buildingStructure(c.floors, c.perFloor), QString::fromUtf8(c.arabic)) << c.floors << " × " << c.perFloor;
    EXPECT_EQ(en.buildingStructure(4, 3), "Creates 4 floors × 3 units = 12 rentable units");
    EXPECT_EQ(en.buildingStructure(1, 1), "Creates 1 floor × 1 unit = 1 rentable unit");
}

TEST(AppLocalizations, LookupAndDelegate) {
    // The region is dropped and either separator, "_" or "-", is accepted.
    EXPECT_EQ(lookupAppLocalizations("ar_SA")->localeName(), "ar");
    EXPECT_FALSE(lookupAppLocalizations("ar-EG")->isEnglish());
    EXPECT_EQ(lookupAppLocalizations("en_US")->localeName(), "en");
    // Caught by hand because the message is checked as well as the type.
    try {
        lookupAppLocalizations("fr");
        FAIL() << "fr must not load";
    } catch (const std::invalid_argument& e) {
        // Only the start is compared, so the rest of the message may change.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "AppLocalizations.delegate failed to load unsupported locale \"fr\". "));
    }
    // The comparison includes the order, Arabic first.
    EXPECT_EQ(AppLocalizationsDelegate::supportedLocales(), (QStringList{"ar", "en"}));
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported("ar_SA"));
    // The language part decides; a script between it and the region does no harm.
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported("ar_Arab_EG"));
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported("en"));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported("fr_FR"));
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
}
