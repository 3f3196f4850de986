/*
 * Covers the text of money amounts, held as a 64-bit count of hundredths: formatting, the currency
 * word and parsing. Formatted negatives carry an invisible left-to-right mark, and drawnOrder runs
 * the ICU bidirectional algorithm to show what a reader would see. The default currency word is a
 * setting that outlives the call to setCurrencyLocale. Parsing is stricter than formatting, since
 * it takes no sign.
 */
#include "core/formatting/money_text.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <cstdint>
#include <string>

using namespace dv;

TEST(MoneyText, PlainForm) {
    const struct {
        // The last digits are padded, so -5 reads -0.05. INT64_MIN is included because its
        // magnitude does not fit in a signed 64-bit integer, so simply negating it would overflow.
        std::int64_t minor;
        const char* text;
    } cases[] = {
        {123456789, "1,234,567.89"},
        {-5, "\u200E-0.05"},
        {0, "0.00"},
        {100, "1.00"},
        {99999, "999.99"},
        {100000, "1,000.00"},
        {-123456, "\u200E-1,234.56"},
        {INT64_MAX, "92,233,720,368,547,758.07"},
        {INT64_MIN, "\u200E-92,233,720,368,547,758.08"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatMoneyPlain(Money(c.minor)), QString::fromUtf8(c.text)) << c.minor;
}

namespace {
// `logical` as the Unicode bidirectional algorithm lays it out from left to
// right in a paragraph of that direction, its marks dropped: what the eye reads.
QString drawnOrder(const QString& logical, bool rightToLeft) {
    // ICU calls do nothing once this holds a failure, so the single check at the end covers both
    // calls.
    UErrorCode error = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    // ICU keeps a pointer to this text instead of copying it, so the string has to outlive the
    // reordering below.
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(logical.utf16()), int32_t(logical.size()), rightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &error);
    std::u16string out(std::size_t(logical.size()) + 8, u'\0');
    const int32_t length = ubidi_writeReordered(bidi, out.data(), int32_t(out.size()), UBIDI_REMOVE_BIDI_CONTROLS, &error);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    // The length is clamped at 0 because a negative value cast to size_t would become huge.
    return QString::fromStdU16String(out.substr(0, std::size_t(std::max(0, length))));
}
}  // namespace

// A negative amount keeps its minus before its digits in an Arabic line as in an
// English one, alone, with its currency word, and inside a sentence.
TEST(MoneyText, NegativeAmountReadsWithItsMinusFirstInEitherDirection) {
    const QString rial = QStringLiteral("ر.س");
    const QString plain = formatMoneyPlain(Money(-123456));
    EXPECT_EQ(drawnOrder(plain, true), QStringLiteral("-1,234.56"));
    EXPECT_EQ(drawnOrder(plain, false), QStringLiteral("-1,234.56"));
    // In a right-to-left line the currency word, which follows the amount, is drawn to its left
    // with its letters reversed, while the amount keeps its own order.
    EXPECT_EQ(drawnOrder(formatMoney(Money(-123456), rial), true), QStringLiteral("س.ر -1,234.56"));
    EXPECT_EQ(drawnOrder(formatMoney(Money(-5800000), QStringLiteral("SAR")), false), QStringLiteral("-58,000.00 SAR"));
    EXPECT_TRUE(drawnOrder(QStringLiteral("الصافي: ") + formatMoney(Money(-5800000), rial), true).contains(QStringLiteral("-58,000.00")));
    EXPECT_EQ(drawnOrder(formatMoney(Money(123456), rial), true), QStringLiteral("س.ر 1,234.56"));
}

TEST(MoneyText, CurrencyWordFollowsTheLanguageUnlessASymbolIsGiven) {
    EXPECT_EQ(setCurrencyLocale("en"), "SAR");
    // With no symbol given, the word chosen by the last setCurrencyLocale call is used; a symbol
    // passed in wins over it.
    EXPECT_EQ(formatMoney(Money(150000)), "1,500.00 SAR");
    EXPECT_EQ(formatMoney(Money(150000), QStringLiteral("ر.س")), "1,500.00 ر.س");
    EXPECT_EQ(setCurrencyLocale("ar_SA"), "SAR");  // only "ar" exactly is Arabic
    EXPECT_EQ(setCurrencyLocale("ar"), "ر.س");
    EXPECT_EQ(formatMoney(Money(150000)), "1,500.00 ر.س");
    EXPECT_EQ(formatMoney(Money(150000), QStringLiteral("SAR")), "1,500.00 SAR");
}

TEST(MoneyText, ParseAcceptsTypedAmounts) {
    // One decimal digit counts as tenths, so 1,234.5 is 123450. The largest entry has 13 digits
    // before the point; 14 are refused below.
    const struct {
        const char16_t* text;
        std::int64_t minor;
    } cases[] = {
        {u"1,234.5", 123450},
        {u"١٬٢٣٤", 123400},
        {u"  7  ", 700},
        {u"0.05", 5},
        {u"12.30", 1230},
        {u"۱۲۳.۴", 12340},
        {u"9999999999999.99", 999999999999999},
    };
    for (const auto& c : cases) {
        const auto parsed = parseMoney(QString::fromUtf16(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.minor;
        EXPECT_EQ(parsed->amount(), c.minor);
    }
}

TEST(MoneyText, ParseRejectsEverythingElse) {
    // A third decimal is refused and not rounded, and so are signs, inner spaces and the Arabic
    // decimal separator.
    for (const char16_t* text : {u"12.345", u"-5", u"+5", u".5", u"5.", u"", u"   ", u"5٫5", u"12a", u"1.2.3",
                                 u"1 000", u"99999999999999", u"99999999999999.00", u"٫5"})
        EXPECT_FALSE(parseMoney(QString::fromUtf16(text)).has_value()) << QString::fromUtf16(text).toStdString();
}

TEST(MoneyText, ParseReadsWhatFormatWrites) {
    // Negative amounts are left out because the parser refuses a minus.
    for (std::int64_t minor : {0LL, 5LL, 150000LL, 123456789LL, 999999999999999LL})
        EXPECT_EQ(parseMoney(formatMoneyPlain(Money(minor))), Money(minor));
}
