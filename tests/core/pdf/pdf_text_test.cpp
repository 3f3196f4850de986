/*
 * Checks the PDF text helpers on fixed strings: a table of inputs and outputs for bidiSafe, then
 * which strings count as Arabic first and which language codes read right to left.
 */
#include "core/pdf/pdf_text.h"

#include <gtest/gtest.h>

using dv::bidiSafe;

TEST(PdfText, BidiSafe) {
    const struct { const char* in; const char* out; } cases[] = {
        {"…تفاصيل", "...تفاصيل"},
        {"عقد…إيجار", "عقد…إيجار"},
        {"عقد إيجار", "عقد  إيجار"},
        {"عقد  إيجار", "عقد  إيجار"},
        {"شقة 12", "شقة 12"},
        {"Villa فيلا", "Villa فيلا"},
        {"أ ب ج", "أ  ب  ج"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bidiSafe(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(PdfText, ArabicFirstAndDirection) {
    // The first letter decides, not the presence of Arabic. Digits and separators alone give
    // false.
    EXPECT_FALSE(dv::isArabicFirst(QString::fromUtf8("Villa فيلا")));
    EXPECT_TRUE(dv::isArabicFirst(QString::fromUtf8("فيلا Villa")));
    EXPECT_FALSE(dv::isArabicFirst(QStringLiteral("2026/01/01")));
    EXPECT_FALSE(dv::isArabicFirst(QStringLiteral("1,000.00")));
    EXPECT_EQ(dv::docDirection(QStringLiteral("ar")), Qt::RightToLeft);
    EXPECT_EQ(dv::docDirection(QStringLiteral("ar_SA")), Qt::RightToLeft);
    EXPECT_EQ(dv::docDirection(QStringLiteral("en")), Qt::LeftToRight);
    EXPECT_EQ(dv::docDirection(QString()), Qt::LeftToRight);
}
