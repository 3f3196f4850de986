/*
 * Checks the text rules behind custom fields as pairs of input and expected output, with no
 * database or widget. One part covers select options: typed text becomes a list, the list becomes
 * stored JSON, and stored JSON is read back. The other covers numbers, from typed text to a double
 * and from a double to its display text. The tests share no state.
 */
#include "features/custom_fields/domain/custom_field_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dv;

TEST(CustomFieldRules, SelectOptionsReadsOnlyAJsonArrayOfTexts) {
    const struct {
        std::optional<QString> stored;
        QStringList expected;
    } cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("A, B"), {}},                 // not JSON
        {QStringLiteral("{\"a\":\"b\"}"), {}},        // an object
        {QStringLiteral("\"A\""), {}},                // a lone text
        {QStringLiteral("[\"A\",\"B\",\"A\"]"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}},
        {QStringLiteral("[\"أ\",3,\"ب\"]"), {QStringLiteral("أ"), QStringLiteral("ب")}},
        {QStringLiteral("[]"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(selectOptions(c.stored), c.expected) << c.stored.value_or("<null>").toStdString();
}

TEST(CustomFieldRules, ParseOptionsSplitsAtBothCommasAndDropsBlanks) {
    // The text splits into "A", " ", "B", "C" and two empty pieces; dropping the blank ones leaves
    // three options.
    EXPECT_EQ(parseOptions(QStringLiteral("A, ,B\u060CC,,")), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(optionsJson(parseOptions(QStringLiteral("A, ,B\u060CC,,"))), QStringLiteral("[\"A\",\"B\",\"C\"]"));
    EXPECT_EQ(parseOptions(QStringLiteral(" , \u060C ,, ")), QStringList());
    // Order and duplicates are kept: the second "ب" stays.
    EXPECT_EQ(parseOptions(QStringLiteral("ب، أ، ب")), (QStringList{"ب", "أ", "ب"}));
    // Non-ASCII text is written as itself, quotes escaped.
    EXPECT_EQ(optionsJson({QStringLiteral("شمالي"), QStringLiteral("a\"b")}), QStringLiteral("[\"شمالي\",\"a\\\"b\"]"));
}

TEST(CustomFieldRules, NumberDisplayIsTheShortestRoundTripText) {
    // The cases sit on both sides of each change of form: plain digits hold down to 0.000001 and
    // up to 1e20, while 1e-7 and 1e21 take an exponent. Whole numbers in plain form keep ".0".
    const struct {
        double value;
        const char* text;
    } cases[] = {{12, "12.0"},       {0.5, "0.5"},       {1e20, "100000000000000000000.0"}, {1e21, "1e+21"},
                 {0.000001, "0.000001"}, {1e-7, "1e-7"}, {-3.25, "-3.25"}};
    for (const auto& c : cases) EXPECT_EQ(numberDisplay(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(CustomFieldRules, NumberInputTakesFoldedDigitsAndTheAsciiGrammarOnly) {
    const struct {
        const char16_t* typed;
        std::optional<double> expected;
    } cases[] = {
        {u"١٢.٥", 12.5},         // Arabic-Indic digits with "."
        {u"۱۲.۵", 12.5},         // Extended Arabic-Indic
        {u" 42 ", 42.0},
        {u"-0.5", -0.5},
        {u"+7", 7.0},
        {u"1e3", 1000.0},
        {u"2.5E-2", 0.025},
        {u".5", 0.5},
        {u"5.", 5.0},
        {u"12.0", 12.0},
        {u"١٢\u066B٥", std::nullopt},  // the Arabic decimal separator
        {u"1,000", std::nullopt},      // a group separator
        {u"1\u066C000", std::nullopt},
        {u"12a", std::nullopt},
        {u"abc", std::nullopt},
        {u"   ", std::nullopt},
        {u"", std::nullopt},
        {u"1 2", std::nullopt},
        {u"Infinity", std::nullopt},
        {u"NaN", std::nullopt},
        {u"0x10", std::nullopt},
        {u"1e400", std::nullopt},  // beyond double
        {u"-", std::nullopt},
        {u"e5", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        // Optionals are compared whole, so a refused text that came back as 0 would fail here.
        EXPECT_EQ(parseNumberInput(typed), c.expected) << typed.toStdString();
    }
}
