/*
 * Exports tables to PDF and checks them by reading their text back page by page. A shared fixture
 * supplies the folders and a fixed clock, so the output path is exact, and officeBrand supplies a
 * brand with every image set. Reading text needs pdftotext: where no pages come back, a test skips
 * the rest or leaves out its text checks. Text is mostly compared after squeezed has taken out the
 * spaces, because the spacing of extracted text depends on the layout.
 */
#include "core/export/tabular_pdf.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"
#include "../pdf/doc_images.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using test::squeezed;
const auto pageTexts = test::pdfPageTexts;
const auto keepSample = test::keepPdfSample;

// The images are drawn in memory, so the tests need no picture files. Their shapes differ on
// purpose of layout: a 4:1 logo, a 5:2 signature and a square stamp.
DocBrand officeBrand() {
    DocBrand brand;
    brand.nameAr = QString::fromUtf8("مكتب الدار للعقارات");
    brand.nameEn = QStringLiteral("Al Dar Real Estate");
    brand.accentHex = QStringLiteral("#1F6F5C");
    brand.headerStyle = QStringLiteral("logo_name");
    brand.logo = test::imageBytes(400, 100, QColor("#1F6F5C"));
    brand.signature = test::imageBytes(300, 120, Qt::darkBlue);
    brand.stamp = test::imageBytes(160, 160, QColor("#7A2E8E"));
    return brand;
}

// GoogleTest builds a new fixture for each test, so no test sees another's folders or clock
// object.
class TabularPdfExport : public ::testing::Test {
protected:
    // Has to stay above folders, which is built from it: members are initialised in the order they
    // are declared.
    QString root = test::tempDir("pdf");
    FixedFolders folders{root};
    FixedClock clock{QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12))};
};

}  // namespace

TEST_F(TabularPdfExport, ArabicTableFlowsOverThreePagesWithRepeatedHeaderAndFooters) {
    const QStringList headers = {QString::fromUtf8("الوحدة"), QString::fromUtf8("المستأجر"),
                                 QString::fromUtf8("تاريخ الاستحقاق"), QString::fromUtf8("المبلغ")};
    QList<QStringList> rows;
    // Seventy rows are enough to reach a third page. The month is i % 12 + 1 padded to two digits,
    // so row 11 falls in 12 and row 12 in 01.
    for (int i = 1; i <= 70; ++i)
        rows.append({QString::fromUtf8("شقة %1").arg(i), QString::fromUtf8("محمد بن عبد الله"),
                     QStringLiteral("2026/%1/01").arg(i % 12 + 1, 2, 10, QChar('0')), QStringLiteral("1,250.00")});
    const AppLocalizationsAr ar;
    const QString path = exportTabularPdf({folders, clock}, officeBrand(), headers, QStringLiteral("rent-roll"), ar,
                                          rows, QString::fromUtf8("الربع الأول 2026"),
                                          QString::fromUtf8("كشف الإيجارات المستحقة"), QStringList{
                                              QString::fromUtf8("الإجمالي"), "", "", "87,500.00"});
    // Checked before any text is read, so the path is tested even where pdftotext is absent.
    EXPECT_EQ(path, root + "/documents/Dalvor/reports/rent-roll-2026-01-05_093012.pdf");
    keepSample(path, "tabular-ar.pdf");

    const QStringList pages = pageTexts(path);
    if (pages.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    ASSERT_EQ(pages.size(), 3);
    // Title, office name, column header and page number have to appear on each page. p counts from
    // zero, so the first page reads 1/3.
    for (int p = 0; p < 3; ++p) {
        const QString text = squeezed(pages[p]);
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8("كشف الإيجارات المستحقة")))) << p;
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8("مكتب الدار للعقارات")))) << p;
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8("تاريخ الاستحقاق")))) << p;  // header row repeats
        EXPECT_TRUE(text.contains(QStringLiteral("%1/3").arg(p + 1))) << p;
    }
    const QString first = squeezed(pages[0]);
    EXPECT_TRUE(first.contains(squeezed(QString::fromUtf8("محمد بن عبد الله"))));
    EXPECT_TRUE(first.contains(squeezed(QString::fromUtf8("الربع الأول 2026"))));  // digits among Arabic survive
    EXPECT_TRUE(first.contains(squeezed(QString::fromUtf8("شقة 12"))));
    // The last row, the total and the signature label share the final page. The total is passed in
    // ready made: 70 rows of 1,250.00 come to 87,500.00.
    const QString last = squeezed(pages[2]);
    EXPECT_TRUE(last.contains(squeezed(QString::fromUtf8("شقة 70"))));
    EXPECT_TRUE(last.contains(QStringLiteral("87,500.00")));
    EXPECT_TRUE(last.contains(squeezed(QString::fromUtf8("التوقيع:"))));
}

TEST_F(TabularPdfExport, EnglishTableOnOnePage) {
    const AppLocalizationsEn en;
    // The second unit mixes Arabic with a digit inside an English table, to try a cell whose
    // direction differs from the page.
    const QList<QStringList> rows = {{"Villa 7", "Omar Al-Harbi", "2026/02/01", "12,000.00"},
                                     {QString::fromUtf8("فيلا 9"), "Sara Ali", "2026/03/01", "9,500.00"}};
    const QString path = exportTabularPdf({folders, clock}, officeBrand(), {"Unit", "Tenant", "Due", "Amount"},
                                          QStringLiteral("rent-roll"), en, rows, QStringLiteral("Q1 2026"),
                                          QStringLiteral("Rent due"), QStringList{"Total", "", "", "21,500.00"});
    keepSample(path, "tabular-en.pdf");
    const QStringList pages = pageTexts(path);
    if (pages.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    // These strings have no spaces because the page text was squeezed first.
    for (const char* s : {"AlDarRealEstate", "Rentdue", "Q12026", "OmarAl-Harbi", "21,500.00", "Signature:", "1/1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
    // An Arabic-first cell reads right to left; its digit is extracted, on whichever side.
    EXPECT_TRUE(text.contains(QString::fromUtf8("9فيلا")) || text.contains(QString::fromUtf8("فيلا9")));
}

TEST_F(TabularPdfExport, SignatureBlockOnlyWithSomethingToShowAndFailuresWriteNothing) {
    // This brand has no logo, signature or stamp, so the signature block has nothing to show.
    DocBrand brand;
    brand.nameEn = QStringLiteral("Office");
    const AppLocalizationsEn en;
    const QString path = exportTabularPdf({folders, clock}, brand, {"A"}, QStringLiteral("plain"), en, {{"1"}}, {},
                                          QStringLiteral("T"), std::nullopt, {true, false});
    const QStringList pages = pageTexts(path);
    // No skip here: only this check needs the page text, and the failure checks below have to run
    // either way.
    if (!pages.isEmpty()) {
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Signature")));
    }

    // z is not a hex digit, so the colour is refused as an invalid argument, a different exception
    // from the one for a bad image.
    brand.accentHex = QStringLiteral("#zz0000");
    EXPECT_THROW(exportTabularPdf({folders, clock}, brand, {"A"}, QStringLiteral("bad"), en, {}, {}, {}, std::nullopt),
                 std::invalid_argument);
    // Cleared so that the next failure can come only from the signature bytes.
    brand.accentHex.reset();
    brand.signature = QByteArray("not an image");
    EXPECT_THROW(exportTabularPdf({folders, clock}, brand, {"A"}, QStringLiteral("bad"), en, {}, {}, {}, std::nullopt),
                 std::runtime_error);
    // Both failed exports were named bad, so the pattern would find a file left by either one.
    EXPECT_EQ(QDir(root + "/documents/Dalvor/reports").entryList({"bad*"}, QDir::Files).size(), 0);
}
