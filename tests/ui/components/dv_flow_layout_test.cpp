/*
 * Lays three fixed boxes out with DvFlowLayout and checks their exact places in both directions,
 * and the height that a given width needs.
 */
#include "ui/components/dv_flow_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Three 40x20 boxes, 10 apart, in a host 100 wide: two fit on the first row.
struct Flow {
    explicit Flow(Qt::LayoutDirection dir) {
        host.setLayoutDirection(dir);
        layout = new DvFlowLayout(10, &host);
        for (int i = 0; i < 3; ++i) {
            auto* box = new QWidget(&host);
            box->setFixedSize(40, 20);
            layout->addWidget(box);
            boxes << box;
        }
        // The host is never shown, so the layout is placed by hand, at the height it asks for.
        layout->setGeometry(QRect(0, 0, 100, layout->heightForWidth(100)));
    }
    QWidget host;
    DvFlowLayout* layout;
    QList<QWidget*> boxes;
};

TEST(DvFlowLayout, WrapsInReadingOrderAndMirrorsRightToLeft) {
    Flow ltr(Qt::LeftToRight);
    // Two boxes take 40 + 10 + 40 = 90 of 100 and a third would need 140, so there are two rows:
    // 20 + 10 + 20 = 50.
    EXPECT_EQ(ltr.layout->heightForWidth(100), 50);
    EXPECT_EQ(ltr.boxes[0]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(ltr.boxes[1]->geometry(), QRect(50, 0, 40, 20));
    EXPECT_EQ(ltr.boxes[2]->geometry(), QRect(0, 30, 40, 20));

    Flow rtl(Qt::RightToLeft);
    EXPECT_EQ(rtl.boxes[0]->geometry(), QRect(60, 0, 40, 20));
    EXPECT_EQ(rtl.boxes[1]->geometry(), QRect(10, 0, 40, 20));
    EXPECT_EQ(rtl.boxes[2]->geometry(), QRect(60, 30, 40, 20));

    EXPECT_EQ(ltr.layout->heightForWidth(200), 20);  // one row when wide enough
}

}  // namespace
