/*
 * Checks the text forms that must stay exact: JSON with members in the order they were added,
 * numbers in their shortest form and UTC times with microseconds. OrderedJson is built by chained
 * add and push calls and then written in one go. Its finite doubles look like the output of
 * numberText, but the two differ for NaN.
 */
#include "core/formatting/number_text.h"
#include "core/json/ordered_json.h"
#include "core/time/utc_timestamp.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace dv {
namespace {

// The C++ type decides the number's form: the integer 1 is written as 1, the double 0.0 as 0.0.
// NaN has no JSON form and becomes null. Arabic text stays as UTF-8, while quotes, newlines,
// backslashes and control characters are escaped.
TEST(OrderedJson, KeepsWrittenOrderAndWritesCompactUtf8) {
    const QByteArray json = OrderedJson::object()
                                .add(QStringLiteral("z"), 1)
                                .add(QStringLiteral("a"), 0.0)
                                .add(QStringLiteral("m"), QStringLiteral("نص \"مقتبس\"\n"))
                                .add(QStringLiteral("n"), nullptr)
                                .add(QStringLiteral("t"), true)
                                .add(QStringLiteral("l"), OrderedJson::array().push(1e21).push(1e-7).push(std::int64_t{-5}))
                                .add(QStringLiteral("e"), OrderedJson::object())
                                .add(QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN())
                                .toCompactJson();
    EXPECT_EQ(QString::fromUtf8(json),
              QStringLiteral("{\"z\":1,\"a\":0.0,\"m\":\"نص \\\"مقتبس\\\"\\n\",\"n\":null,\"t\":true,"
                             "\"l\":[1e+21,1e-7,-5],\"e\":{},\"x\":null}"));
    EXPECT_EQ(OrderedJson(QStringLiteral("\x01\\")).toCompactJson(), QByteArray("\"\\u0001\\\\\""));
}

// Exponents start at 1e21 and at 1e-7; 1e20 and 1e-6 are still written out. A whole number in
// plain form gets ".0" so that it reads as a double, a mantissa such as 1e+21 does not, and
// negative zero keeps its sign.
TEST(NumberText, ShortestRoundTripWithDotZeroAndExponentBounds) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},          {-0.0, "-0.0"},         {12, "12.0"},           {0.5, "0.5"},
        {-3.25, "-3.25"},      {0.1, "0.1"},           {1.0 / 3, "0.3333333333333333"},
        {1e21, "1e+21"},       {1.5e21, "1.5e+21"},    {1e20, "100000000000000000000.0"},
        {1e-7, "1e-7"},        {1.5e-7, "1.5e-7"},     {1e-6, "0.000001"},     {123456.789, "123456.789"},
        {-2.5e-8, "-2.5e-8"},  {std::numeric_limits<double>::infinity(), "Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The three-hour offset is taken off, 14:05 becoming 11:05, and the 123 milliseconds are padded to
// six digits as 123000.
TEST(UtcTimestamp, MicrosecondsAndZ) {
    const QDateTime local(QDate(2025, 3, 1), QTime(14, 5, 9, 123), QTimeZone(3 * 3600));
    EXPECT_EQ(utcIsoMicros(local), QStringLiteral("2025-03-01T11:05:09.123000Z"));
}

}  // namespace
}  // namespace dv
