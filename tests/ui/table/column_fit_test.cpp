#include "ui/table/column_fit.h"

#include "support/test_env.h"
#include "ui/table/table_column.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

// A table too narrow for its texts: the long texts give way and elide, a date
// marked whole keeps the width of its widest value.
TEST(ColumnFit, ADateMarkedWholeIsNotTheColumnCutWhenRoomIsShort) {
    const QString date = QStringLiteral("15/12/2026 · 6/7/1448هـ");
    for (bool whole : {false, true}) {
        QStandardItemModel model(2, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Tenant"), QStringLiteral("Contract"),
                                         QStringLiteral("Method")});
        for (int r = 0; r < 2; ++r) {
            auto* cell = new QStandardItem(date);
            cell->setData(whole, WholeRole);
            model.setItem(r, 0, cell);
            model.setItem(r, 1, new QStandardItem(QStringLiteral("خالد عبدالله العتيبي الطويل الاسم")));
            model.setItem(r, 2, new QStandardItem(QStringLiteral("C-2026-0001 · Installment 10")));
            model.setItem(r, 3, new QStandardItem(QStringLiteral("Bank transfer")));
        }
        QTableView view;
        view.setModel(&model);
        fitColumnsToWidth(&view);
        view.resize(420, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() == view.viewport()->width(); }, test::kAwaitLimitMs));
        const int needed = view.fontMetrics().horizontalAdvance(date);
        EXPECT_EQ(header->sectionSize(0) >= needed, whole) << "date column " << header->sectionSize(0) << " for " << needed;
        EXPECT_LT(header->sectionSize(1), view.fontMetrics().horizontalAdvance(model.item(0, 1)->text()));
    }
}
