/*
 * Tests the table-driven conversion between Gregorian and Hijri dates, which covers 1 Muharram
 * 1356 to 30 Dhu al-Hijjah 1500 and throws HijriRangeError beyond it. Known pairs anchor the table
 * to real days. A walk over the whole span then checks that both conversions, the month lengths
 * and the month arithmetic agree with each other. The remaining tests fix the edges, the clamping
 * and the month names.
 */
#include "core/formatting/calendar_date.h"
#include "core/formatting/date_errors.h"
#include "core/formatting/hijri_calendar.h"

#include <gtest/gtest.h>

using namespace dv;

namespace dv {
// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// HijriDate. It prints the year first, whereas the braces in these tests list day, month, year.
void PrintTo(const HijriDate& h, std::ostream* os) { *os << h.year << "-" << h.month << "-" << h.day; }
}  // namespace dv

namespace {
QDate d(int y, int m, int day) { return QDate(y, m, day); }
}  // namespace

TEST(HijriCalendar, ConvertsBothWaysAtKnownDays) {
    const struct {
        QDate gregorian;
        HijriDate hijri;
    } cases[] = {
        {d(1937, 3, 14), {1, 1, 1356}},    // first day of the span
        {d(2077, 11, 16), {30, 12, 1500}},  // last day of the span
        {d(2024, 3, 11), {1, 9, 1445}},
        {d(2024, 7, 7), {1, 1, 1446}},
        {d(2026, 12, 14), {5, 7, 1448}},
        {d(1945, 8, 7), {28, 8, 1364}},  // last day of the 28-day month
        {d(1945, 8, 8), {1, 9, 1364}},
    };
    for (const auto& c : cases) {
        const HijriDate h = hijriFromGregorian(c.gregorian);
        EXPECT_EQ(h, c.hijri) << c.gregorian.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(gregorianFromHijri(c.hijri), c.gregorian);
    }
}

TEST(HijriCalendar, EveryDayOfTheSpanRoundTripsAndFollowsTheTable) {
    // Advanced by one day per step without using the conversion under test, so a skipped or
    // repeated Hijri day shows up at the first date where it happens.
    HijriDate expected{1, 1, 1356};
    for (QDate g = d(1937, 3, 14); g <= d(2077, 11, 16); g = g.addDays(1)) {
        const HijriDate h = hijriFromGregorian(g);
        ASSERT_EQ(h, expected) << g.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(gregorianFromHijri(h), g);
        // Stops before the step: the day after 30/12/1500 lies in 1501, and hijriAddMonthsClamped
        // would throw.
        if (g == d(2077, 11, 16)) break;
        if (expected.day == daysInHijriMonth(expected.year, expected.month)) {
            // Starting from day 1 means no clamping can occur, and the call also carries month 12
            // into the next year.
            expected = hijriAddMonthsClamped(HijriDate{1, expected.month, expected.year}, 1);
        } else {
            ++expected.day;
        }
    }
}

TEST(HijriCalendar, OutsideTheSpanThrows) {
    EXPECT_THROW(hijriFromGregorian(d(1937, 3, 13)), HijriRangeError);
    EXPECT_THROW(hijriFromGregorian(d(2077, 11, 17)), HijriRangeError);
    // A null date counts as out of range and throws the same error.
    EXPECT_THROW(hijriFromGregorian(QDate()), HijriRangeError);
    EXPECT_THROW(gregorianFromHijri({1, 1, 1355}), HijriRangeError);
    EXPECT_THROW(gregorianFromHijri({1, 1, 1501}), HijriRangeError);
    EXPECT_THROW(gregorianFromHijri({1, 13, 1400}), HijriRangeError);
    EXPECT_THROW(gregorianFromHijri({31, 1, 1400}), HijriRangeError);
    EXPECT_THROW(daysInHijriMonth(1501, 1), HijriRangeError);
    // The start is valid, but one month later is 1501, so the result is range-checked too.
    EXPECT_THROW(hijriAddMonthsClamped({1, 12, 1500}, 1), HijriRangeError);
    EXPECT_FALSE(hijriCovers(d(1937, 3, 13)));
    EXPECT_TRUE(hijriCovers(d(1937, 3, 14)));
}

TEST(HijriCalendar, MonthLengthsComeFromTheTable) {
    EXPECT_EQ(daysInHijriMonth(1356, 1), 29);  // 1937-03-14 .. 1937-04-12
    EXPECT_EQ(daysInHijriMonth(1364, 8), 28);
    EXPECT_EQ(daysInHijriMonth(1445, 8), 29);
    EXPECT_EQ(daysInHijriMonth(1500, 12), 30);  // closed by the known start of 1501
    for (int y = 1356; y <= 1500; ++y)
        for (int m = 1; m <= 12; ++m) {
            const int days = daysInHijriMonth(y, m);
            const HijriDate first{1, m, y};
            const HijriDate next = m == 12 ? HijriDate{1, 1, y + 1} : HijriDate{1, m + 1, y};
            // The first day of 1501 cannot be converted, so the last month has no following start
            // to measure against. The other 145 * 12 - 1 = 1739 months are checked.
            if (y == 1500 && m == 12) continue;
            EXPECT_EQ(daysBetween(gregorianFromHijri(first), gregorianFromHijri(next)), days);
        }
}

TEST(HijriCalendar, AddMonthsClampsTheDay) {
    // 1445-09 has 30 days, 1445-10 and 1445-11 have 29, 1445-12 has 30.
    ASSERT_EQ(daysInHijriMonth(1445, 10), 29);
    EXPECT_EQ(hijriAddMonthsClamped({30, 9, 1445}, 1), (HijriDate{29, 10, 1445}));
    // The day is clamped only against the target month: passing through two 29-day months does not
    // cost the 30th.
    EXPECT_EQ(hijriAddMonthsClamped({30, 9, 1445}, 3), (HijriDate{30, 12, 1445}));
    EXPECT_EQ(hijriAddMonthsClamped({15, 3, 1445}, 12), (HijriDate{15, 3, 1446}));
    // Month 11 + 3 = 14, which wraps to month 2 of the next year.
    EXPECT_EQ(hijriAddMonthsClamped({15, 11, 1445}, 3), (HijriDate{15, 2, 1446}));
    EXPECT_EQ(hijriAddMonthsClamped({15, 11, 1445}, 0), (HijriDate{15, 11, 1445}));
    EXPECT_EQ(hijriAddMonthsClamped({29, 7, 1364}, 1), (HijriDate{28, 8, 1364}));
}

TEST(HijriCalendar, MonthNames) {
    EXPECT_EQ(hijriMonthName(3, true), "ربيع الاول");
    EXPECT_EQ(hijriMonthName(5, true), "جمادى الأول");
    EXPECT_EQ(hijriMonthName(12, true), "ذو الحجة");
    EXPECT_EQ(hijriMonthName(8, false), "Sha'aban");
    EXPECT_EQ(hijriMonthName(11, false), "Dhu Al-Qi'dah");
    EXPECT_THROW(hijriMonthName(13, false), HijriRangeError);
}
