#include "ui/table/sort_header.h"

#include "ui/theme/dv_theme.h"
#include "support/drawn_text.h"
#include "support/test_env.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace dv;

namespace {

// A list whose controller sorts columns 0 and 1 (a click on the sorted one
// turns its order, on another sorts it ascending) and not column 2.
struct ControlledList {
    explicit ControlledList(Qt::LayoutDirection dir = Qt::LeftToRight) {
        DvTheme::instance().apply(Brightness::Light, 1.0);
        model.setHorizontalHeaderLabels({QString(), QStringLiteral("Due"), QStringLiteral("Property")});
        view.setModel(&model);
        view.setLayoutDirection(dir);
        view.resize(600, 200);
        sortByController(&view, &view, [this](int c) {
            clicks << c;
            if (c == 2) return;
            ascending = c == column ? !ascending : true;
            column = c;
            showSortArrow(&view, column, ascending);
        });
        showSortArrow(&view, column, ascending);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void click(int c) {
        QHeaderView* h = view.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    }
    // Which way the arrow in `section` points: true up, false down, none without an arrow.
    // Section 0 has no label, so whatever is drawn there apart from the fill is the arrow.
    std::optional<bool> arrowUp(int section = 0) {
        QHeaderView* h = view.horizontalHeader();
        const QImage shot = h->grab().toImage();
        const QColor fill = shot.pixelColor(h->sectionViewportPosition(section) + 2, 2);
        const int left = h->sectionViewportPosition(section), right = left + h->sectionSize(section);
        QList<QPoint> marked;
        for (int y = 0; y < h->height() - 2; ++y)  // above the bottom border
            for (int x = left; x < right; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 60)
                    marked << QPoint(x, y);
            }
        if (marked.isEmpty()) return std::nullopt;
        int top = h->height(), bottom = 0;
        for (const QPoint& p : marked) top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
        // The head is the wide end of the arrow.
        const int middle = (top + bottom) / 2;
        auto spread = [&](bool above) {
            int lo = right, hi = left;
            for (const QPoint& p : marked)
                if (above ? p.y() < middle : p.y() > middle) lo = std::min(lo, p.x()), hi = std::max(hi, p.x());
            return hi - lo;
        };
        return spread(true) > spread(false);
    }

    QStandardItemModel model{3, 3};
    QTableView view;
    int column = 0;
    bool ascending = true;
    QList<int> clicks;
};

}  // namespace

TEST(SortHeader, AscendingShowsTheUpArrowAndDescendingTheDownInEitherDirection) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        ControlledList list(dir);
        EXPECT_EQ(list.arrowUp(), true);
        showSortArrow(&list.view, 0, false);
        EXPECT_EQ(list.arrowUp(), false);
        // A table that sorts by itself draws the same arrow for Qt's own order.
        list.view.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        EXPECT_EQ(list.arrowUp(), true);
        showSortArrow(&list.view, 1, true);
        EXPECT_EQ(list.arrowUp(), std::nullopt) << "the arrow went with the order";
    }
}

TEST(SortHeader, AColumnThatDoesNotSortTakesNoArrowAndChangesNoOrder) {
    ControlledList list;
    QHeaderView* h = list.view.horizontalHeader();
    list.click(2);
    EXPECT_EQ(list.clicks, QList<int>{2}) << "the screen still hears the click";
    EXPECT_EQ(h->sortIndicatorSection(), 0);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(list.arrowUp(), true);

    list.click(1);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    list.click(1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    list.click(2);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.column, 1);
    EXPECT_FALSE(list.ascending);
}

// A title too long for its section ends in "…" a gap before the arrow, never
// under it ("Payment d…↓"), in either direction.
TEST(SortHeader, ACutTitleEndsAGapBeforeTheArrow) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        ControlledList list(dir);
        QHeaderView* h = list.view.horizontalHeader();
        h->setTextElideMode(Qt::ElideRight);  // as the column fit sets it
        const QString title = QStringLiteral("Payment date");
        h->resizeSection(0, QFontMetrics(h->font()).horizontalAdvance(title) + 10);
        // The arrow alone first (the section has no title), then the title beside it.
        int arrowLeft = h->width(), arrowRight = -1;
        const QImage shot = h->grab().toImage();
        const int left = h->sectionViewportPosition(0), right = left + h->sectionSize(0);
        const QColor fill = shot.pixelColor(left + 2, 2);
        for (int y = 0; y < h->height() - 2; ++y)
            for (int x = left; x < right; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 60)
                    arrowLeft = std::min(arrowLeft, x), arrowRight = std::max(arrowRight, x);
            }
        ASSERT_GE(arrowRight, arrowLeft) << "an arrow is drawn";
        list.model.setHeaderData(0, Qt::Horizontal, title);
        QCoreApplication::processEvents();
        QRectF drawn;
        for (const test::DrawnText& d : test::drawnTexts(*h->viewport()))
            if (d.rect.center().x() >= left && d.rect.center().x() < right && !d.text.trimmed().isEmpty()) drawn = d.rect;
        ASSERT_FALSE(drawn.isEmpty()) << "the title is drawn";
        const qreal gap = dir == Qt::LeftToRight ? arrowLeft - drawn.right() : drawn.left() - arrowRight;
        EXPECT_GE(gap, 4) << "title " << drawn.left() << ".." << drawn.right() << ", arrow " << arrowLeft << ".." << arrowRight;
    }
}
