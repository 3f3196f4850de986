#include "ui/table/table_cell_delegate.h"

#include "support/drawn_text.h"
#include "support/test_env.h"
#include "ui/components/dv_pill.h"
#include "ui/table/table_column.h"
#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dv;
using dv::test::DrawnText;
using dv::test::drawnTexts;

namespace {

const QString kMark(QChar(0x2026));

QString plain(QString text) { return text.remove(QChar(0x200E)).remove(QChar(0x200F)).trimmed(); }

// What is drawn in `[left, right]` of a view's or header's viewport, each run checked against `wholes`:
// inside the viewport `room` px wide, and whole or given way with its "…".
QString checkRuns(const QList<DrawnText>& runs, int left, int right, int room, const QStringList& wholes, const std::string& where) {
    QString shown;
    for (const DrawnText& d : runs) {
        const qreal x = d.rect.center().x();
        const QString text = plain(d.text);
        if (x < left || x > right || text.isEmpty()) continue;
        shown += text;
        EXPECT_TRUE(d.rect.left() >= -1 && d.rect.right() <= room + 1)
            << where << ": \"" << text.toStdString() << "\" drawn at " << d.rect.left() << ".." << d.rect.right() << ", past the view's edge (0.." << room << ")";
        EXPECT_TRUE(wholes.contains(text) || text.contains(kMark)) << where << ": \"" << text.toStdString() << "\" cut with no \u2026";
    }
    return shown;
}

// `view` drawing `model`'s one row as the lists do: the cell delegate, 48 px rows, scrolled sideways by the pixel.
void showCells(QTableView& view, QStandardItemModel& model, Qt::LayoutDirection direction) {
    view.setLayoutDirection(direction);
    view.setModel(&model);
    view.setItemDelegate(new TableCellDelegate(&view));
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.verticalHeader()->hide();
    view.setRowHeight(0, 48);
}

}  // namespace

// A list scrolled sideways: a cell or a header the view's edge cuts is drawn
// in its part in view, never clipped by the edge. A name gives way there with
// its "…"; a figure that part holds reads whole, one it does not hold reads "…".
// A voided receipt's number and its pill are one figure, drawn struck: whole
// together where that part holds them, else a "…" never struck through.
TEST(TableCellDelegate, ACellOrHeaderAtTheViewsEdgeIsDrawnInItsPartInView) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    struct Case {
        Qt::LayoutDirection direction;
        QString property, tenant, tenantHeader, renew, voided;
    };
    const Case cases[] = {
        {Qt::LeftToRight, QStringLiteral("Palm Tower Residences"), QStringLiteral("Abdulrahman bin Mohammed Al-Dosari"),
         QStringLiteral("Tenant and leases"), QStringLiteral("Renew"), QStringLiteral("VOID")},
        {Qt::RightToLeft, QStringLiteral("برج النخيل السكني الكبير"), QStringLiteral("عبدالرحمن بن محمد بن عبدالعزيز الدوسري"),
         QStringLiteral("المستأجر وعقوده"), QStringLiteral("تجديد"), QStringLiteral("ملغي")},
    };
    for (const Case& c : cases) {
        QStandardItemModel model(1, 6);
        model.setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Ends"), QStringLiteral("Rent"), c.tenantHeader, QString(),
                                         QStringLiteral("Receipt")});
        model.setItem(0, 0, new QStandardItem(c.property));
        auto* end = new QStandardItem(QStringLiteral("17/12/2027"));
        end->setData(true, WholeRole);
        end->setData(QStringLiteral("18/7/1449"), SubTextRole);
        model.setItem(0, 1, end);
        auto* rent = new QStandardItem(QStringLiteral("12,500.00"));
        rent->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        model.setItem(0, 2, rent);
        model.setItem(0, 3, new QStandardItem(c.tenant));
        const QList<CellAction> actions{{QStringLiteral("renew"), DvIcon::Add, QString(), c.renew}};
        auto* renew = new QStandardItem;
        renew->setData(QVariant::fromValue(actions), ActionsRole);
        model.setItem(0, 4, renew);
        auto* receipt = new QStandardItem(QStringLiteral("RCT-2026-00417"));
        QFont struck = dvCodeFont(13);
        struck.setStrikeOut(true);
        receipt->setData(struck, Qt::FontRole);
        receipt->setData(true, WholeRole);
        receipt->setData(c.voided, TagRole);
        receipt->setData(int(DvPillTone::bad), TagToneRole);
        model.setItem(0, 5, receipt);

        QTableView view;
        showCells(view, model, c.direction);
        view.setTextElideMode(Qt::ElideRight);
        view.horizontalHeader()->setTextElideMode(Qt::ElideRight);  // as the column fit sets it
        view.setWordWrap(false);
        const QFontMetrics fm(view.font());
        // What a figure takes whole: its text and its two edges, its second line too; a tagged one its pill too.
        const auto need = [&](int column) {
            const QModelIndex i = model.index(0, column);
            if (column == 5) {
                QFont bold = struck;
                bold.setWeight(QFont::DemiBold);
                return TableCellDelegate::taggedWidth(QFontMetrics(bold).horizontalAdvance(i.data().toString()), pillSize(c.voided).width());
            }
            const QString sub = i.data(SubTextRole).toString();
            return std::max(fm.horizontalAdvance(i.data().toString()),
                            sub.isEmpty() ? 0 : QFontMetrics(cellSecondLineFont(i)).horizontalAdvance(sub)) + 24;
        };
        const int widths[] = {fm.horizontalAdvance(c.property) + 40, need(1) + 60, need(2) + 60, fm.horizontalAdvance(c.tenant) + 40,
                              TableCellDelegate::actionsWidth(actions) + 40, need(5) + 60};
        for (int col = 0; col < 6; ++col) view.setColumnWidth(col, widths[col]);
        view.resize(widths[1] + widths[2] + 40, 160);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = view.horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        const int room = view.viewport()->width();
        QHeaderView* header = view.horizontalHeader();
        int fitted = 0, cut = 0, taggedFitted = 0;  // figures read whole in their part in view; names given way there
        for (int at = 0; at <= bar->maximum(); at = at == bar->maximum() ? at + 1 : std::min(at + 7, bar->maximum())) {
            bar->setValue(at);
            QCoreApplication::processEvents();
            const QList<DrawnText> cells = drawnTexts(*view.viewport()), titles = drawnTexts(*header->viewport());
            for (int col = 0; col < 6; ++col) {
                const QModelIndex i = model.index(0, col);
                const QRect cell = view.visualRect(i);
                const int shown = std::min(cell.right(), room - 1) - std::max(cell.left(), 0) + 1;
                if (shown <= 0) continue;
                const std::string where = (c.direction == Qt::RightToLeft ? "RTL" : "LTR") + std::string(" at ") + std::to_string(at) +
                                          ", column " + std::to_string(col) + " with " + std::to_string(shown) + " px in view";
                const QString text = i.data().toString();
                const QString drawn = checkRuns(cells, cell.left(), cell.right(), room, {text, i.data(SubTextRole).toString(), c.renew, c.voided}, where);
                const QString title = model.headerData(col, Qt::Horizontal).toString();
                checkRuns(titles, cell.left(), cell.right(), room, {title}, where + " (header)");
                if ((col == 1 || col == 2 || col == 5) && shown >= need(col)) {
                    EXPECT_TRUE(drawn.contains(text)) << where << ": the figure its part in view holds reads \"" << drawn.toStdString() << "\"";
                    if (col == 5) EXPECT_TRUE(drawn.contains(c.voided)) << where << ": the pill reads \"" << drawn.toStdString() << "\"";
                    fitted += shown < cell.width();
                    taggedFitted += col == 5 && shown < cell.width();
                }
                if (col == 5 && shown < need(col) && !drawn.isEmpty())
                    for (const DrawnText& d : cells)
                        if (d.rect.center().x() >= cell.left() && d.rect.center().x() <= cell.right() && plain(d.text) == kMark)
                            EXPECT_FALSE(d.font.strikeOut()) << where << ": the \u2026 in place of a voided number is struck through";
                if ((col == 0 || col == 3) && shown < cell.width() - 40 && shown > 80) {
                    EXPECT_TRUE(drawn.size() > 3 && drawn.contains(kMark)) << where << ": the name reads \"" << drawn.toStdString() << "\"";
                    ++cut;
                }
            }
        }
        EXPECT_GT(fitted, 0) << "no figure was cut by the edge with room for it whole";
        EXPECT_GT(taggedFitted, 0) << "no tagged figure was cut by the edge with room for it whole";
        EXPECT_GT(cut, 0) << "no name was cut by the edge";
    }
}

// A figure the view's edge cuts reads whole where its text fits the part in
// view (the gap a column keeps from the next is not needed at the edge), and
// as "…" where it does not; a date over its Hijri line alike, in both directions.
TEST(TableCellDelegate, AFigureWhoseTextFitsItsPartInViewReadsWhole) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    struct Case {
        Qt::LayoutDirection direction;
        bool twoLines;
        int spare;  // px of the part in view beside the text
        bool whole;
    };
    const Case cases[] = {{Qt::LeftToRight, false, 18, true}, {Qt::RightToLeft, false, 18, true}, {Qt::LeftToRight, true, 18, true},
                          {Qt::RightToLeft, true, 18, true},  {Qt::LeftToRight, false, 8, false}, {Qt::RightToLeft, true, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << " two lines " << c.twoLines << " spare " << c.spare);
        const QString date = QStringLiteral("12/11/2026");
        QStandardItemModel model(1, 2);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("Palm Tower")));
        auto* figure = new QStandardItem(date);
        figure->setData(true, WholeRole);
        if (c.twoLines) figure->setData(QStringLiteral("22/5/1448"), SubTextRole);
        model.setItem(0, 1, figure);
        QTableView view;
        showCells(view, model, c.direction);
        view.setShowGrid(false);
        const QModelIndex i = model.index(0, 1);
        const int text = std::max(view.fontMetrics().horizontalAdvance(date),
                                  c.twoLines ? QFontMetrics(cellSecondLineFont(i)).horizontalAdvance(QStringLiteral("22/5/1448")) : 0);
        view.setColumnWidth(0, 200);
        view.setColumnWidth(1, text + 60);
        view.resize(2 * view.frameWidth() + 200 + text + c.spare, 160);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QRect cell = view.visualRect(i);
        ASSERT_EQ(TableCellDelegate::shownPart(view, cell).width(), text + c.spare);
        EXPECT_EQ(TableCellDelegate::cutAtViewEdge(view, cell, i), !c.whole);
        QStringList drawn;
        for (const DrawnText& d : drawnTexts(*view.viewport()))
            if (d.rect.center().x() >= cell.left() && d.rect.center().x() <= cell.right()) drawn << plain(d.text);
        EXPECT_EQ(drawn.contains(date), c.whole) << drawn.join(QLatin1Char('|')).toStdString();
    }
}

// A unit over its building's name in a column too narrow for the name: the
// second line ends in "…" and the cell's tooltip gives both lines whole.
TEST(TableCellDelegate, ACutSecondLineIsWholeInTheCellsTooltip) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    const QString unit = QStringLiteral("Apt 3"), building = QStringLiteral("Al Yasmin Residential Building");
    QStandardItemModel model(1, 1);
    auto* cell = new QStandardItem(unit);
    cell->setData(building, SubTextRole);
    model.setItem(0, 0, cell);
    QTableView view;
    auto* delegate = new TableCellDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.setRowHeight(0, 48);
    view.setColumnWidth(0, view.fontMetrics().horizontalAdvance(unit) + 40);
    view.resize(400, 160);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QModelIndex i = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(i);
    QHelpEvent tip(QEvent::ToolTip, option.rect.center(), view.viewport()->mapToGlobal(option.rect.center()));
    EXPECT_TRUE(delegate->helpEvent(&tip, &view, option, i));
    EXPECT_EQ(QToolTip::text(), unit + QLatin1Char('\n') + building);
    QToolTip::hideText();
}
