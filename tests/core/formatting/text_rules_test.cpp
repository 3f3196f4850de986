/*
 * Checks the small text rules for user input and labels: digit folding, phone numbers, ID
 * warnings, Arabic salutations, search keys and byte sizes. Most are tables of input and expected
 * text, and the functions need no order of calls. Arabic-Indic digits are accepted across the
 * phone, ID and search rules, giving the same result as ASCII ones.
 */
#include "core/formatting/byte_size.h"
#include "core/formatting/digits.h"
#include "core/formatting/person_text.h"
#include "core/formatting/phone_number.h"
#include "core/formatting/search_text.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {
QString u16(const char16_t* s) { return QString::fromUtf16(s); }
}  // namespace

TEST(TextRules, FoldDigits) {
    // Both the Arabic-Indic and the Persian digits fold to ASCII; spaces and letters stay as they
    // are.
    EXPECT_EQ(foldDigits(u16(u"٠١٢٣٤٥٦٧٨٩ ۰۱۲۳۴۵۶۷۸۹ x9")), "0123456789 0123456789 x9");
}

TEST(TextRules, NormalizePhone) {
    // A ten-digit number starting with 05 loses its 0 and gains +966, while nine digits starting
    // with 5 just gain the prefix. A number starting with 00966 is kept, and text without digits
    // is only trimmed.
    const struct {
        const char16_t* typed;
        const char* stored;
    } cases[] = {
        {u"0500000000", "+966500000000"},
        {u"500000000", "+966500000000"},
        {u"966500000000", "+966500000000"},
        {u"+966 50 000 0000", "+966500000000"},
        {u"٠٥٠٠٠٠٠٠٠٠", "+966500000000"},
        {u"+٩٦٦ ٥٠ ٠٠٠ ٠٠٠٠", "+966500000000"},
        {u"00966500000000", "00966500000000"},
        {u"+44 20 7946 0958", "+442079460958"},
        {u"12345", "12345"},
        {u"050-000-000", "050000000"},  // nine digits with a 0: no rule applies
        {u"  no phone  ", "no phone"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizePhone(u16(c.typed)), c.stored) << c.stored;
}

TEST(TextRules, PhoneDigitsAndLooksNumeric) {
    // The country code is replaced by the local leading 0, so both ways of typing a number give
    // the same digits.
    EXPECT_EQ(phoneDigits("+966 50 000 0000"), "0500000000");
    EXPECT_EQ(phoneDigits(u16(u"٠٥٠ ١٢٣")), "050123");
    // Three digits are needed after that replacement: "+9665" becomes "05" and fails, "+96650"
    // becomes "050" and passes. A letter or a point rules the text out.
    const struct {
        const char16_t* text;
        bool numeric;
    } cases[] = {
        {u"050 123", true}, {u"12", false},          {u"abc 123", false}, {u"(050) 000-0000", true},
        {u"٠٥٠١", true},    {u"", false},             {u" - + ", false},   {u"1.5", false},
        // A bare country code folds to the single digit "0".
        {u"+966", false},   {u"+9665", false},        {u"+96650", true},
    };
    for (const auto& c : cases) EXPECT_EQ(looksNumeric(u16(c.text)), c.numeric) << u16(c.text).toStdString();
}

TEST(TextRules, KsaIdWarning) {
    // Ten digits starting with 1 or 2 pass, with outer spaces ignored. Blank input gives no
    // warning, so an unfilled field stays quiet.
    for (const char16_t* ok : {u"1012345678", u"2012345678", u"١٠١٢٣٤٥٦٧٨", u" 1012345678 ", u"", u"   "})
        EXPECT_FALSE(ksaIdWarning(u16(ok)).has_value()) << u16(ok).toStdString();
    for (const char16_t* bad : {u"101234567", u"10123456789", u"3012345678", u"10123456a8", u"1012 45678"})
        EXPECT_EQ(ksaIdWarning(u16(bad)), QStringLiteral("idFormatWarning")) << u16(bad).toStdString();
}

TEST(TextRules, SalutationsAndAddressedNames) {
    EXPECT_EQ(salutationAr("mr"), u16(u"السيد"));
    EXPECT_EQ(salutationAr("sheikh"), u16(u"الشيخ"));
    // The keys are case-sensitive.
    EXPECT_EQ(salutationAr("Mr"), std::nullopt);
    EXPECT_EQ(addressedNameAr(QStringLiteral("mr"), u16(u"محمد")), u16(u"السيد محمد"));
    EXPECT_EQ(addressedNameAr(QStringLiteral("dra"), u16(u"سارة")), u16(u"الدكتورة سارة"));
    // Text that is no known key is trimmed and used as the salutation itself.
    EXPECT_EQ(addressedNameAr(u16(u"  سمو الأمير  "), u16(u"فيصل")), u16(u"سمو الأمير فيصل"));
    // A blank salutation returns the name untouched, including its leading space.
    EXPECT_EQ(addressedNameAr(QStringLiteral("   "), u16(u" محمد")), u16(u" محمد"));
    EXPECT_EQ(addressedNameAr(std::nullopt, u16(u"محمد")), u16(u"محمد"));
}

TEST(TextRules, NormalizeForSearch) {
    // Spelling variants of alef, final yeh and teh marbuta become one letter, and vowel marks and
    // stretching are dropped. Hamza on waw or yeh, alef wasla and the spaces are kept.
    const struct {
        const char16_t* text;
        const char16_t* key;
    } cases[] = {
        {u"أحمد", u"احمد"},
        {u"إبراهيم آل", u"ابراهيم ال"},
        {u"فاطمة", u"فاطمه"},
        {u"مصطفى", u"مصطفي"},
        {u"مُحَمَّدٌ", u"محمد"},
        {u"عـــلي", u"علي"},
        {u"رحمٰن", u"رحمن"},
        {u"Villa ONE", u"villa one"},
        {u"شقة ١٢", u"شقه 12"},
        {u"  ؤ ئ ٱ  ", u"  ؤ ئ ٱ  "},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizeForSearch(u16(c.text)), u16(c.key)) << u16(c.text).toStdString();
}

TEST(TextRules, FormatBytes) {
    // The unit is chosen before rounding, so 1048575 reads 1024 KB and not 1.0 MB. In KB the
    // decimal goes from 10240 bytes on: 10239 still gives 10.0 KB. A half rounds up, as 1280 /
    // 1024 = 1.25 gives 1.3.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},           {1023, "1023 B"},         {1024, "1.0 KB"},        {1280, "1.3 KB"},
        {10239, "10.0 KB"},   {10240, "10 KB"},         {1048575, "1024 KB"},    {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},  {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}, {5905580032LL, "5.5 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatBytes(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}
