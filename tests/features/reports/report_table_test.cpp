// A report's rows kept as places of shared texts: what is read back is what
// was put in, however the rows were cut into batches and joined again.
#include "features/reports/domain/report_data.h"
#include "features/reports/domain/report_table.h"
#include "features/reports/presentation/report_catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <vector>

namespace dv {
namespace {

// Rows whose columns repeat the row above (a day, a method), change every row
// (a receipt) or hold an empty cell, in both scripts.
std::vector<QStringList> sampleRows(int n) {
    std::vector<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("%1/3/2026").arg(1 + i / 3), QStringLiteral("RCP-%1").arg(i),
                        i % 4 == 0 ? QString() : QStringLiteral("مستأجر %1").arg(i % 2), QStringLiteral("cash")});
    return rows;
}

std::vector<QStringList> read(const ReportTable& t) { return {t.begin(), t.end()}; }

TEST(ReportTable, BatchesCutAndJoinedAgainReadAsTheWhole) {
    const std::vector<QStringList> rows = sampleRows(10);
    const ReportTable whole(rows);
    ASSERT_EQ(read(whole), rows);
    // As a run hands them over: batches of its rows, joined after what shows.
    const struct {
        std::vector<std::size_t> cuts;
    } cases[] = {{{0, 10}}, {{0, 1, 10}}, {{0, 3, 4, 9, 10}}, {{0, 5, 5, 10}}};
    for (const auto& c : cases) {
        ReportTable joined;
        for (std::size_t i = 0; i + 1 < c.cuts.size(); ++i) joined.append(whole.rows(c.cuts[i], c.cuts[i + 1]));
        EXPECT_EQ(read(joined), rows) << c.cuts.size() << " cuts";
    }
    // Kept texts and rows written out, mixed in one table.
    ReportTable mixed = whole.rows(0, 2);
    mixed.append(rows[2]);
    mixed.append(whole.rows(3, 4));
    const ReportTable::Place day = mixed.text(u"2/3/2026"), empty = mixed.textUtf8({});
    mixed.append(std::array<ReportTable::Place, 4>{day, mixed.textUtf8("RCP-4"), empty, mixed.text(u"cash")});
    EXPECT_EQ(read(mixed), std::vector<QStringList>(rows.begin(), rows.begin() + 5));
    // Past the table: no rows, empty cells.
    EXPECT_TRUE(whole.rows(8, 20).size() == 2 && whole.rows(10, 20).empty() && whole.rows(6, 3).empty());
    EXPECT_TRUE(whole.cell(10, 0).isEmpty() && whole.cell(0, 4).isEmpty() && whole.cell(0, -1).isEmpty());
}

TEST(ReportTable, ACopyKeepsItsRowsWhenTheOtherChanges) {
    ReportTable shown(sampleRows(3));
    const ReportTable kept = shown;
    shown.append(sampleRows(5)[4]);
    EXPECT_EQ(read(kept), sampleRows(3));
    EXPECT_EQ(shown.size(), 4u);
}

TEST(ReportTable, StoredBytesReadAsQtDecodesThem) {
    ReportTable t;
    const QByteArray stored[] = {QByteArray("\xD9\x85\xD8\xB3\xD8\xAA\xD8\xA3\xD8\xAC\xD8\xB1"),  // well formed
                                 QByteArray("RCP-\xFF\xC3"),                                       // ill formed
                                 QByteArray("\xEF\xBB\xBFkey")};                                   // a leading BOM
    for (const QByteArray& b : stored) t.append(std::array<ReportTable::Place, 1>{t.textUtf8(b)});
    for (std::size_t r = 0; r < std::size(stored); ++r) EXPECT_EQ(t.cell(r, 0), QString::fromUtf8(stored[r])) << r;
}

TEST(ReportTable, AnExportLabelsEachStoredKeyAndKeepsEveryOtherText) {
    const ReportData data{{{QStringLiteral("1/3/2026"), QStringLiteral("cash"), QString()},
                           {QStringLiteral("2/3/2026"), QStringLiteral("cheque"), QStringLiteral("occupied")}},
                          QStringList{QString(), QString(), QStringLiteral("10.00")}};
    const ReportData labelled = labelledReport(data);
    ASSERT_EQ(labelled.rows.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        QStringList expected = data.rows[r];
        for (QString& cell : expected) cell = reportValueLabel(cell);
        EXPECT_EQ(labelled.rows[r], expected) << r;
    }
    EXPECT_NE(labelled.rows[0][1], QStringLiteral("cash"));
    EXPECT_EQ(labelled.totals, labelledTotals(*data.totals));
    EXPECT_EQ(data.rows[0][1], QStringLiteral("cash"));  // the result itself stays as it was
}

}  // namespace
}  // namespace dv
