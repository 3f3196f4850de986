#include "ui/components/detail_page.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/figure_card_grid.h"
#include "ui/components/titled_card.h"
#include "ui/theme/dv_theme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Six figure cards in a titled card on a page that scrolls down, as a record's
// overview holds them.
struct SummaryPage {
    SummaryPage() {
        auto* grid = new FigureCardGrid;
        const char* figures[] = {"3", "66,500.00 SAR", "125,000.00 SAR", "-58,500.00 SAR", "1,437,500.00 SAR", "83%"};
        for (const char* figure : figures) {
            auto* card = new FigureCard(QStringLiteral("Expenses this month (incl. VAT)"));
            card->setFigure(QString::fromLatin1(figure));
            card->setDetail(QStringLiteral("Units: 7"));
            grid->addCard(card);
            cards << card;
        }
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(titledCard(QStringLiteral("Financial summary"), nullptr, grid));
        column->addWidget(new QLabel(QStringLiteral("Owner details")));
        column->addStretch();
        scroll = plainScroll(content);
    }
    void showAt(QSize size) {
        scroll->resize(size);
        scroll->show();
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QScrollArea* scroll;
    QList<FigureCard*> cards;
};

}  // namespace

// In a page that scrolls down, each card keeps the height and width its
// caption, figure and detail need at every width and text size, its figure
// whole; the cards wrap into rows of equal count (six as 6, 3+3, 2+2+2, 1×6),
// each card as wide as the others of its row.
TEST(FigureCardGrid, CardsKeepTheirRoomAndWrapIntoBalancedRows) {
    for (const qreal scale : {1.0, 1.3}) {
        DvTheme::instance().apply(Brightness::Light, scale);
        for (const int width : {1900, 1000, 700, 320}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " at " << scale);
            SummaryPage page;
            page.showAt({width, 300});
            QMap<int, QList<FigureCard*>> rows;
            for (FigureCard* card : page.cards) {
                EXPECT_GE(card->height(), card->sizeHint().height());
                EXPECT_GE(card->figure()->height(), card->figure()->fontMetrics().height());
                EXPECT_GE(card->width() + 1, std::min(card->minimumSizeHint().width(), width - 40));
                rows[card->y()] << card;
            }
            const int columns = int(rows.first().size());
            for (const QList<FigureCard*>& row : rows) {
                EXPECT_EQ(row.size(), columns) << "balanced rows";
                for (FigureCard* card : row) EXPECT_NEAR(card->width(), row.first()->width(), 1);
            }
            EXPECT_EQ(columns * int(rows.size()), 6);
            if (width == 1900 && scale == 1.0) {
                EXPECT_EQ(rows.size(), 1);
            }
            if (width == 320) {
                EXPECT_EQ(rows.size(), 6);
            }
        }
    }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// A card whose caption wraps (a figure narrow beside a long caption) is given
// the height its wrapped lines need at the width of its cell, not the height of
// its caption on one line.
TEST(FigureCardGrid, ARowIsAsTallAsItsWrappedCaptionsNeedAtTheCellsWidth) {
    auto* grid = new FigureCardGrid(16);
    QList<QWidget*> cards;
    for (int i = 0; i < 4; ++i) {
        auto* card = new QFrame;
        auto* column = new QVBoxLayout(card);
        auto* caption = new QLabel(QStringLiteral("Contracts ending within 90 days, none of them renewed yet"));
        caption->setWordWrap(true);
        column->addWidget(caption);
        column->addWidget(new QLabel(QStringLiteral("0")));
        grid->addCard(card);
        cards << card;
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(grid);
    column->addStretch();
    page->resize(520, 600);
    page->show();
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* card : cards) {
        ASSERT_TRUE(card->hasHeightForWidth());
        EXPECT_GE(card->height(), card->heightForWidth(card->width())) << "a wrapped caption cut";
    }
    delete page;
}
