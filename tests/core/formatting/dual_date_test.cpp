/*
 * Checks how one date is shown in both calendars, and how months are named. The short forms take
 * their language from setShortDateLocale, while the full form takes it from its argument and falls
 * back to Arabic. Two settings outlive a call: the short-date locale and the language of the Hijri
 * month names, which formatDualMonth sets as a side effect. A test that changes the short-date
 * locale therefore has to put Arabic back.
 */
#include "core/formatting/date_errors.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/hijri_calendar.h"
#include "core/formatting/short_date_locale.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(DualDate, ShortFormIsUnpaddedAndMarksItsHijriPartInTheInterfaceLanguage) {
    EXPECT_EQ(formatShortDate("1937-03-14"), "14/3/1937 · 1/1/1356هـ");
    EXPECT_EQ(formatShortDate("2024-03-11"), "11/3/2024 · 1/9/1445هـ");
    EXPECT_EQ(formatShortDate("2077-11-16"), "16/11/2077 · 30/12/1500هـ");
    // The month names' language is not the mark's.
    formatDualMonth(QDate(2024, 3, 1), "en");
    EXPECT_EQ(formatShortDate("1937-03-14"), "14/3/1937 · 1/1/1356هـ");
    EXPECT_THROW(formatShortDate("2024/03/05"), DateFormatError);

    // English marks it as its full dates do, so one document never shows both marks.
    setShortDateLocale("en");
    EXPECT_EQ(formatShortDate("2024-03-11"), "11/3/2024 · 1/9/1445 AH");
    EXPECT_EQ(shortDateCell("2026-12-14"), "14/12/2026 · 5/7/1448 AH");
    EXPECT_TRUE(formatDualDate(QDate(2026, 12, 14), "en").endsWith("(05/07/1448 AH)"));
    EXPECT_EQ(formatShortDate("1937-03-13"), "13/3/1937");  // outside the Hijri span: no mark at all
    setShortDateLocale("ar_SA");
    EXPECT_EQ(formatShortDate("2024-03-11"), "11/3/2024 · 1/9/1445هـ");
    // The setting outlives this test, and later tests expect the Arabic mark without choosing a
    // locale themselves.
    setShortDateLocale("ar");
}

TEST(DualDate, FullFormByLanguage) {
    // Day and month are padded here, unlike in the short form. French gets the same layout as
    // English, and a region suffix on "ar" changes nothing.
    const struct {
        QDate date;
        const char* locale;
        const char* expected;
    } cases[] = {
        {QDate(1937, 3, 14), "ar", "01/01/1356هـ الموافق 14/03/1937م"},
        {QDate(1937, 3, 14), "ar_SA", "01/01/1356هـ الموافق 14/03/1937م"},
        {QDate(1937, 3, 14), "en", "14/03/1937 (01/01/1356 AH)"},
        {QDate(1937, 3, 14), "fr", "14/03/1937 (01/01/1356 AH)"},
        {QDate(2026, 12, 14), "ar", "05/07/1448هـ الموافق 14/12/2026م"},
        {QDate(2026, 12, 14), "en", "14/12/2026 (05/07/1448 AH)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDualDate(c.date, QString::fromLatin1(c.locale)), QString::fromUtf8(c.expected)) << c.locale;
    EXPECT_EQ(formatDualDate(QDate(1937, 3, 14)), "01/01/1356هـ الموافق 14/03/1937م");
}

// Display never brings the application down for a date the Hijri table does
// not cover: the Gregorian part stands alone.
TEST(DualDate, OutsideTheHijriSpanShowsTheGregorianPartAlone) {
    // This is the day before the first covered one, 1937-03-14; 2077-11-17 below is the day after
    // the last, so both edges are tested.
    EXPECT_EQ(formatShortDate("1937-03-13"), "13/3/1937");
    EXPECT_EQ(formatShortDate("2090-01-05"), "5/1/2090");
    EXPECT_EQ(formatDualDate(QDate(1937, 3, 13), "ar"), "13/03/1937م");
    EXPECT_EQ(formatDualDate(QDate(2077, 11, 17), "en"), "17/11/2077");
    EXPECT_EQ(formatDualMonth(QDate(2090, 1, 5), "en"), "January 2090");
}

TEST(DualDate, ShortDateCellShowsUnreadableTextAsItIs) {
    EXPECT_EQ(shortDateCell("1937-03-14"), "14/3/1937 · 1/1/1356هـ");
    // Text that does not parse comes back unchanged, where formatShortDate would throw, so a table
    // cell can show whatever was stored.
    EXPECT_EQ(shortDateCell(""), "");
    EXPECT_EQ(shortDateCell("soon"), "soon");
    EXPECT_EQ(shortDateCell("1900-01-01"), "1/1/1900");
}

TEST(DualDate, MonthTexts) {
    EXPECT_EQ(formatMonthYear("2024-03", "en"), "March 2024");
    // A day after the month is accepted and has no effect on the text.
    EXPECT_EQ(formatMonthYear("2024-03-17", "en"), "March 2024");
    EXPECT_EQ(formatMonthName("2024-03", "en"), "March");
    EXPECT_EQ(formatMonthYear("2024-03", "ar"), "مارس 2024");
    EXPECT_EQ(formatMonthYear("1850-03", "en"), "March 1850");  // no Hijri part, any date
    const char16_t* arabic[] = {u"يناير", u"فبراير", u"مارس",  u"أبريل",  u"مايو",   u"يونيو",
                                u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
    // The month number goes in unpadded, as in "2024-1", so the loop also shows that single-digit
    // months are read.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(formatMonthName(QStringLiteral("2024-%1").arg(m), "ar"), QString::fromUtf16(arabic[m - 1])) << m;
    EXPECT_THROW(formatMonthYear("2024", "en"), DateFormatError);
    EXPECT_THROW(formatMonthName("2024-x", "en"), DateFormatError);
}

TEST(DualDate, DualMonthChoosesTheHijriNamesLanguage) {
    // The Hijri month is that of the given day: 1 Ramadan fell on 11 March, so the 20th gives
    // Ramadan although March began in the month before.
    EXPECT_EQ(formatDualMonth(QDate(2024, 3, 20), "en"), "March 2024 · Ramadan 1445");
    // Called without a language, this follows the choice made by the formatDualMonth call just
    // before, so the order of these lines matters.
    EXPECT_EQ(hijriMonthName(9), "Ramadan");
    EXPECT_EQ(formatDualMonth(QDate(2024, 3, 20), "ar_SA"), "مارس 2024 · رمضان 1445");
    EXPECT_EQ(hijriMonthName(9), "رمضان");
    // The full form does not follow that choice.
    EXPECT_EQ(formatDualDate(QDate(1937, 3, 14), "en"), "14/03/1937 (01/01/1356 AH)");
}
