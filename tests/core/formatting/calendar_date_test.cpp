/*
 * Pins down the Gregorian date helpers: writing and reading ISO text, counting days, moving by
 * months and month lengths. The tests share no state and compare with literal dates. Between them
 * they fix two different answers to a day that does not exist: the parser carries the excess into
 * the next month, while the month arithmetic clamps to the month's last day.
 */
#include "core/formatting/calendar_date.h"
#include "core/formatting/date_errors.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dv;

TEST(CalendarDate, FormatIsoDateIgnoresTimeAndPadsYear) {
    EXPECT_EQ(formatIsoDate(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), "2024-03-05");
    EXPECT_EQ(formatIsoDate(QDate(999, 12, 1)), "0999-12-01");
}

TEST(CalendarDate, ParseIsoDateAcceptsShortPartsAndCarriesOver) {
    // February 2024 has 29 days, so day 30 carries one day over to 1 March; month 13 becomes
    // January of the next year, and day 0 steps back to the last day of the month before.
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024-3-5", QDate(2024, 3, 5)},
        {"2024-02-30", QDate(2024, 3, 1)},
        {"2024-13-01", QDate(2025, 1, 1)},
        {"2024-03-00", QDate(2024, 2, 29)},
        {"2024-03-05-extra", QDate(2024, 3, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIsoDate(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(CalendarDate, ParseIsoDateRejectsOtherText) {
    for (const char* text : {"2024/03/05", "2024-03-05T10:00", "", "2024-03", "2024-x-05", "2024- 3-05",
                             "99999999999-01-01",
                             // Found by fuzzing: these carry back before year 1, a day no ISO text can write back.
                             "1-0-5", "1-1-0", "-5-01-01"})
        EXPECT_THROW(parseIsoDate(QString::fromLatin1(text)), DateFormatError) << text;
}

TEST(CalendarDate, DaysBetweenCountsCalendarDays) {
    const QDateTime lateEvening(QDate(2024, 3, 5), QTime(23, 59));
    const QDateTime earlyMorning(QDate(2024, 3, 6), QTime(0, 1));
    // The two times are only two minutes apart, but the count compares dates, so the answer is 1
    // and not 0.
    EXPECT_EQ(daysBetween(lateEvening, earlyMorning), 1);
    EXPECT_EQ(daysBetween(earlyMorning, lateEvening), -1);
    EXPECT_EQ(daysBetween(QDate(2024, 3, 5), QDate(2024, 3, 5)), 0);
    EXPECT_EQ(daysBetween(QDate(2024, 1, 1), QDate(2025, 1, 1)), 366);
}

// Dividing local midnights by 24 hours loses the day that is 23 hours long.
TEST(CalendarDate, DaysBetweenKeepsTheDayOfAClockChange) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime before(QDate(2024, 3, 31), QTime(0, 0), berlin);
    const QDateTime after(QDate(2024, 4, 1), QTime(0, 0), berlin);
    // Proves the premise first: with 23 hours between the midnights, whole division by 24 hours
    // would give 0.
    ASSERT_EQ(before.secsTo(after), 23 * 3600);
    EXPECT_EQ(daysBetween(before, after), 1);
    EXPECT_EQ(daysBetween(before.date(), after.date()), 1);
}

TEST(CalendarDate, AddMonthsClampedKeepsTheAnchorDay) {
    // The anchor, not the base's own day, is the day aimed for: 10 May plus 0 months with anchor
    // 31 gives 31 May. That lets a series return to the 31st after a short February.
    const struct {
        QDate base;
        int months;
        int anchor;
        QDate expected;
    } cases[] = {
        {QDate(2024, 1, 31), 1, 31, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), 1, 31, QDate(2023, 2, 28)},
        {QDate(2024, 11, 15), 3, 15, QDate(2025, 2, 15)},
        {QDate(2024, 1, 31), 2, 31, QDate(2024, 3, 31)},
        {QDate(2024, 1, 31), 3, 31, QDate(2024, 4, 30)},
        {QDate(2024, 2, 29), 12, 29, QDate(2025, 2, 28)},
        {QDate(2024, 5, 10), 0, 31, QDate(2024, 5, 31)},
        {QDate(2024, 1, 15), -1, 15, QDate(2023, 12, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addMonthsClamped(c.base, c.months, c.anchor), c.expected)
            << c.base.toString(Qt::ISODate).toStdString() << " + " << c.months;
}

TEST(CalendarDate, DaysInMonth) {
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    // A century year is a leap year only when 400 divides it, hence 28 here and 29 for 2000.
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2024, 12), 31);
    EXPECT_EQ(daysInMonth(2024, 4), 30);
}
