#include "features/onboarding/application/onboarding_rules.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(OnboardingRulesTest, VatTextToBasisPoints) {
    const struct {
        const char* text;
        std::int64_t basisPoints;
    } cases[] = {
        {"15", 1500},
        {"١٥", 1500},            // Arabic-Indic digits are folded
        {"۱۵", 1500},            // Extended Arabic-Indic too
        {" 12.5 ", 1250},        // white space around is allowed
        {"١٢.٥", 1250},
        {"١٢٫٥", 1500},          // the Arabic decimal separator is not folded: no number
        {"", 1500},
        {"abc", 1500},
        {"1,000", 1500},         // grouping is no number
        {"150", 10000},          // clamped to 100 %
        {"-3", 0},               // and to 0 %
        {"0.005", 1},            // halves round away from zero
        {"7.125", 713},
        {"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vatRateBasisPoints(QString::fromUtf8(c.text)), c.basisPoints) << c.text;
}

TEST(OnboardingRulesTest, OnlyABlankOrANumberIsAReadableVatRate) {
    for (const char* text : {"15", "١٢.٥", " 7.125 ", "", "  ", "150", "-3"}) EXPECT_TRUE(vatRateReadable(QString::fromUtf8(text))) << text;
    for (const char* text : {"١٢٫٥", "abc", "1,000", "12%"}) EXPECT_FALSE(vatRateReadable(QString::fromUtf8(text))) << text;
}

TEST(OnboardingRulesTest, PassphraseRuleReportsTheFirstProblem) {
    using P = PassphraseProblem;
    const struct {
        const char* passphrase;
        const char* confirmation;
        bool acknowledged;
        P problem;
    } cases[] = {
        {"1234567", "1234567", true, P::TooShort},        // 7 characters
        {"12345678", "12345678", true, P::None},          // exactly 8
        {" 123456 ", " 123456 ", true, P::None},          // white space counts
        {"عبارة سر", "عبارة سر", true, P::None},          // 8 code units
        {"short", "other", false, P::TooShort},           // length first
        {"12345678", "12345678 ", true, P::Mismatch},     // exact comparison
        {"12345678", "12345678", false, P::NotAcknowledged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPassphrase(QString::fromUtf8(c.passphrase), QString::fromUtf8(c.confirmation), c.acknowledged),
                  c.problem)
            << c.passphrase << " / " << c.confirmation;
}
