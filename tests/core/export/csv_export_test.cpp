#include "core/export/csv_export.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using dv::csvBytes;

namespace {
QByteArray bom(const char* text) { return QByteArray("\xEF\xBB\xBF") + QByteArray(text); }
}  // namespace

TEST(CsvExport, LinesAndLineFeeds) {
    EXPECT_EQ(csvBytes({"A", "B"}, {}, std::nullopt), bom("A,B\n"));
    EXPECT_EQ(csvBytes({"A", "B"}, {}, QStringList{"T", "9"}), bom("A,B\n\nT,9"));
    EXPECT_EQ(csvBytes({"A", "B"}, {{"1", "2"}, {"3", "4"}}, QStringList{"T", "10"}), bom("A,B\n1,2\n3,4\nT,10"));
    EXPECT_EQ(csvBytes({QString::fromUtf8("الاسم")}, {{QString::fromUtf8("محمد")}}, std::nullopt),
              bom("\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85\n\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF"));
}

TEST(CsvExport, QuotingAndFormulaGuard) {
    const struct { const char* cell; const char* written; } cases[] = {
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"1,000.00", "\"1,000.00\""},
        {"-250", "-250"},
        {"-", "'-"},
        {"-x", "'-x"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+966500000000", "'+966500000000"},
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"\r", "'\r"},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvBytes({QString::fromUtf8(c.cell)}, {}, std::nullopt), bom(c.written) + "\n") << c.cell;
}

TEST(CsvExport, WritesUnderReportsFolder) {
    const QString root = dv::test::tempDir("csv");
    const dv::FixedFolders folders(root);
    const dv::FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    const QString path = dv::exportCsv({folders, clock}, {"A"}, QStringLiteral("rent-roll"), {{"1"}}, std::nullopt);
    EXPECT_EQ(path, root + "/documents/Dalvor/reports/rent-roll-2026-01-05_093012.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bom("A\n1"));
}
