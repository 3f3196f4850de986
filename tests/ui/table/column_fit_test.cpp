#include "ui/table/column_fit.h"

#include "support/test_env.h"
#include "ui/components/dv_pill.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_theme.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// A cell of `text` with the roles given (WholeRole, ElideRole…).
QStandardItem* cellOf(const QString& text, std::initializer_list<std::pair<int, QVariant>> roles = {}) {
    auto* cell = new QStandardItem(text);
    for (const auto& [role, value] : roles) cell->setData(value, role);
    return cell;
}

// Shows `view` at `width` and waits until its columns fill it.
::testing::AssertionResult fittedAt(QTableView& view, int width) {
    view.resize(width, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return ::testing::AssertionFailure() << "not shown";
    QHeaderView* header = view.horizontalHeader();
    if (!QTest::qWaitFor([&] { return header->length() == view.viewport()->width(); }, test::kAwaitLimitMs))
        return ::testing::AssertionFailure() << "the columns run " << header->length() << " px in " << view.viewport()->width() << " at " << width;
    return ::testing::AssertionSuccess();
}

QStandardItem* amountCell() {
    auto* amount = cellOf(QStringLiteral("4,312.50"));
    amount->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return amount;
}

// Shows `model` in `view`, fitted to `width`, and waits until the columns fill the table.
::testing::AssertionResult shownFitted(QTableView& view, QAbstractItemModel& model, int width) {
    view.setModel(&model);
    fitColumnsToWidth(&view);
    return fittedAt(view, width);
}

}  // namespace

// A table short of room: the long texts give way and elide; a date marked
// whole keeps the width of its widest value at every width, and past the
// room the others leave it the table scrolls sideways.
TEST(ColumnFit, ADateMarkedWholeIsNeverCut) {
    const QString date = QStringLiteral("15/12/2026 · 6/7/1448هـ");
    struct Case { bool whole; int width; };
    for (const Case& c : {Case{false, 560}, Case{true, 560}, Case{true, 420}, Case{true, 300}}) {
        QStandardItemModel model(2, 5);
        model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Tenant"), QStringLiteral("Contract"),
                                         QStringLiteral("Method"), QStringLiteral("Amount")});
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, cellOf(date, {{WholeRole, c.whole}}));
            model.setItem(r, 1, cellOf(QStringLiteral("خالد عبدالله العتيبي الطويل الاسم")));
            model.setItem(r, 2, cellOf(QStringLiteral("C-2026-0001 · Installment 10")));
            model.setItem(r, 3, cellOf(QStringLiteral("Bank transfer")));
            model.setItem(r, 4, amountCell());
        }
        QTableView view;
        view.setModel(&model);
        fitColumnsToWidth(&view);
        view.resize(c.width, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() >= view.viewport()->width(); }, test::kAwaitLimitMs))
            << "the columns leave room at " << c.width;
        const int needed = view.fontMetrics().horizontalAdvance(date);
        EXPECT_EQ(header->sectionSize(0) >= needed, c.whole)
            << "date column " << header->sectionSize(0) << " for " << needed << " at " << c.width;
        EXPECT_LT(header->sectionSize(1), view.fontMetrics().horizontalAdvance(model.item(0, 1)->text()));
        EXPECT_GE(header->sectionSize(4), view.fontMetrics().horizontalAdvance(QStringLiteral("4,312.50")));
    }
}

// Large text in a small window: the texts' headers are wider together than the
// table. They elide (the model gives each its tip) before anything scrolls
// sideways, and the amount keeps its widest value.
TEST(ColumnFit, LongHeadersGiveWayBeforeTheTableScrolls) {
    QStandardItemModel model(3, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("Property and unit name"), QStringLiteral("Category of the expense"),
                                     QStringLiteral("Vendor or supplier name"), QStringLiteral("Requested on the date"),
                                     QStringLiteral("Amount")});
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("Al Nakheel Building")));
        auto* amount = new QStandardItem(QStringLiteral("12,312.50"));
        amount->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        model.setItem(r, 4, amount);
    }
    QTableView view;
    ASSERT_TRUE(shownFitted(view, model, 480));
    QHeaderView* header = view.horizontalHeader();
    EXPECT_GE(header->sectionSize(4), view.fontMetrics().horizontalAdvance(QStringLiteral("12,312.50")));
}

// Short of room for all: the receipt number and the date stay whole, the
// name that is not marked whole gives way, and below its least the table scrolls.
TEST(ColumnFit, ARecordNumberAndADateStayWholeWhenANameGivesWay) {
    const QString date = QStringLiteral("15/12/2026 · 6/7/1448 AH");
    const QString receipt = QStringLiteral("RCP-2026-000011");
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Receipt"), QStringLiteral("Tenant"), QStringLiteral("Amount")});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, cellOf(date, {{WholeRole, true}}));
        model.setItem(r, 1, cellOf(receipt, {{WholeRole, true}, {ElideRole, int(Qt::ElideMiddle)}}));
        model.setItem(r, 2, cellOf(QStringLiteral("خالد عبدالله العتيبي الطويل الاسم")));
        model.setItem(r, 3, amountCell());
    }
    QTableView view;
    view.setModel(&model);
    fitColumnsToWidth(&view);
    const QFontMetrics fm = view.fontMetrics();
    for (const int width : {fm.horizontalAdvance(receipt) + fm.horizontalAdvance(date) + 72 + fm.horizontalAdvance(QStringLiteral("4,312.50")) + 140, 260}) {
        view.resize(width, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() >= view.viewport()->width(); }, test::kAwaitLimitMs));
        EXPECT_GE(header->sectionSize(1), fm.horizontalAdvance(receipt)) << "the number whole at " << width;
        EXPECT_GE(header->sectionSize(0), fm.horizontalAdvance(date)) << "the date whole at " << width;
        EXPECT_LT(header->sectionSize(2), fm.horizontalAdvance(model.item(0, 2)->text())) << "the name gives way at " << width;
    }
}

// A voided receipt's number is followed by its pill: the column counts the
// pill, so the number reads whole beside it (the list says which receipt was voided).
TEST(ColumnFit, AVoidedNumberIsWholeBesideItsPillAtItsFittedWidth) {
    const QString voided = QStringLiteral("RCP-2026-000003");
    QStandardItemModel model(3, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Receipt"), QStringLiteral("Tenant"), QStringLiteral("Method"), QStringLiteral("Amount")});
    for (int r = 0; r < 3; ++r) {
        const bool isVoided = r == 2;
        model.setItem(r, 0, cellOf(isVoided ? voided : QStringLiteral("RCP-2026-00000%1").arg(r + 1),
                                   {{WholeRole, true}, {ElideRole, int(Qt::ElideMiddle)}, {TagRole, isVoided ? QStringLiteral("VOID") : QString()}}));
        model.setItem(r, 1, cellOf(QStringLiteral("خالد عبدالله العتيبي الطويل الاسم جدًا في السجل")));
        model.setItem(r, 2, cellOf(QStringLiteral("Transfer · TR-2026-11-000123")));
        model.setItem(r, 3, amountCell());
    }
    QTableView view;
    view.setModel(&model);
    auto* delegate = new TableCellDelegate(&view);
    view.setItemDelegate(delegate);
    fitColumnsToWidth(&view);
    ASSERT_TRUE(fittedAt(view, 520));
    ASSERT_LT(view.horizontalHeader()->sectionSize(1), view.fontMetrics().horizontalAdvance(model.item(0, 1)->text())) << "short of room";
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    const QModelIndex cell = model.index(2, 0);
    option.rect = view.visualRect(cell);
    EXPECT_FALSE(delegate->textIsCut(option, cell)) << "the voided number in " << option.rect.width() << " px; columns "
                                                    << view.columnWidth(0) << "+" << view.columnWidth(1) << "+" << view.columnWidth(2) << "+"
                                                    << view.columnWidth(3) << " in " << view.viewport()->width();
    QFont bold = view.font();
    bold.setWeight(QFont::DemiBold);
    EXPECT_GE(view.horizontalHeader()->sectionSize(0),
              TableCellDelegate::taggedWidth(QFontMetrics(bold).horizontalAdvance(voided), pillSize(QStringLiteral("VOID")).width()));
}

// Columns with weights (the properties table's 3-2-2-2-1-2-1) share the width
// by them at every width that gives each its need; narrower, a pill keeps its
// need and the other columns share the rest by their weights.
TEST(ColumnFit, WeightsShareTheWidthAtEveryWidthAboveTheLeast) {
    const std::vector<int> weights = {3, 2, 2, 2, 1, 2, 1};
    const QString pill = QStringLiteral("Inactive");
    QStandardItemModel model(3, 7);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("City"), QStringLiteral("Owner"),
                                     QStringLiteral("Units"), QStringLiteral("Occupancy"), QStringLiteral("Status")});
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) model.setItem(r, c, cellOf(QStringLiteral("Al Nakheel")));
        auto* units = cellOf(QStringLiteral("12"));
        units->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        model.setItem(r, 4, units);
        model.setItem(r, 5, cellOf(QStringLiteral("1/3"), {{PillToneRole, int(DvPillTone::bad)}, {PillTextRole, QStringLiteral("33%")}}));
        model.setItem(r, 6, cellOf(pill, {{PillToneRole, int(DvPillTone::muted)}}));
    }
    const int pillNeed = pillSize(pill).width() + 16;
    struct Case {
        int width;
        bool shares;  // else the status pill keeps its need
    };
    // The least width that gives the status pill its share is 13 times its need.
    for (const Case& c : {Case{pillNeed * 13 + 60, true}, Case{pillNeed * 13 + 500, true}, Case{pillNeed * 13 - 200, false}}) {
        QTableView view;
        view.setModel(&model);
        fitColumnsToWidth(&view, {}, [&](int column) { return weights[std::size_t(column)]; });
        ASSERT_TRUE(fittedAt(view, c.width));
        const QHeaderView* header = view.horizontalHeader();
        const int room = view.viewport()->width();
        if (c.shares) {
            for (int col = 0; col < 7; ++col)
                EXPECT_NEAR(header->sectionSize(col), room * weights[std::size_t(col)] / 13.0, 1.5) << "column " << col << " at " << c.width;
            continue;
        }
        EXPECT_GE(header->sectionSize(6), pillNeed) << "the pill whole at " << c.width;
        const double unit = (room - header->sectionSize(6)) / 12.0;
        for (int col = 0; col < 6; ++col)
            EXPECT_NEAR(header->sectionSize(col), unit * weights[std::size_t(col)], 1.5) << "column " << col << " at " << c.width;
    }
}

// A name after its avatar is given the room the delegate draws it in: the
// avatar and the semi-bold name, so a name that has the room is not cut; a
// description (the units) gives way before it.
TEST(ColumnFit, ANameHasRoomForItsAvatarAndADescriptionGivesWayFirst) {
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Tenant"), QStringLiteral("Unit"), QStringLiteral("Rent")});
    model.setItem(0, 0, cellOf(QStringLiteral("سالم بن عبدالله القحطاني"), {{AvatarRole, QStringLiteral("س")}}));
    model.setItem(0, 1, cellOf(QStringLiteral("برج الريان — شقة 1 + برج الريان — شقة 2 + مجمع فلل النخيل — شقة 1")));
    model.setItem(0, 2, amountCell());
    QTableView view;
    auto* delegate = new TableCellDelegate(&view);
    view.setItemDelegate(delegate);
    ASSERT_TRUE(shownFitted(view, model, 480));
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(model.index(0, 0));
    EXPECT_FALSE(delegate->textIsCut(option, model.index(0, 0))) << view.columnWidth(0) << " px";
    EXPECT_TRUE(delegate->textIsCut([&] {
        QStyleOptionViewItem unit = option;
        unit.rect = view.visualRect(model.index(0, 1));
        return unit;
    }(), model.index(0, 1))) << "the unit gives way";
}

// A second line (a lease end's Hijri date under its Gregorian one) has no
// tooltip: the column is as wide as it, a row scrolled into view far past the
// measured ones (a voided receipt down a long list) widens its column, and
// the columns do not narrow again when it scrolls away.
TEST(ColumnFit, ASecondLineAndARowFarDownAreMeasured) {
    const QString hijri = QStringLiteral("25/06/1448هـ · الثلاثاء");
    const QString voided = QStringLiteral("RCP-2026-000260");
    QStandardItemModel model(400, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("End"), QStringLiteral("Receipt"), QStringLiteral("Unit")});
    for (int r = 0; r < 400; ++r) {
        model.setItem(r, 0, cellOf(QStringLiteral("16/12/2026"), {{WholeRole, true}, {SubTextRole, hijri}}));
        model.setItem(r, 1, cellOf(r == 260 ? voided : QStringLiteral("RCP-2026-%1").arg(r, 6, 10, QLatin1Char('0')),
                                   {{WholeRole, true}, {ElideRole, int(Qt::ElideMiddle)}, {TagRole, r == 260 ? QStringLiteral("VOID") : QString()}}));
        model.setItem(r, 2, cellOf(QStringLiteral("Al Nakheel Building — flat 4")));
    }
    QTableView view;
    auto* delegate = new TableCellDelegate(&view);
    view.setItemDelegate(delegate);
    ASSERT_TRUE(shownFitted(view, model, 900));
    EXPECT_GE(view.columnWidth(0), QFontMetrics(cellSecondLineFont(model.index(0, 0))).horizontalAdvance(hijri) + 16);
    const int before = view.columnWidth(1);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    const QModelIndex far = model.index(260, 1);
    view.scrollTo(far);
    option.rect = view.visualRect(far);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        option.rect = view.visualRect(far);
        return !delegate->textIsCut(option, far);
    }, test::kAwaitLimitMs)) << "the voided number in " << option.rect.width() << " px, " << before << " before the scroll";
    const int widened = view.columnWidth(1);
    view.scrollToTop();
    QTest::qWait(20);  // no change is what is checked
    EXPECT_EQ(view.columnWidth(1), widened);
}

// Short of room (large text in a small window): a second line, which has no
// tooltip, keeps its width, and bills of one kind cut in their middle still
// read apart; the other texts give way and past that the table scrolls.
TEST(ColumnFit, ShortOfRoomASecondLineStaysWholeAndMiddleCutRowsStillReadApart) {
    const QString contractor = QStringLiteral("Al Maher Plumbing Establishment");
    const QStringList bills = {QStringLiteral("Electricity bill — Building A — November"),
                               QStringLiteral("Electricity bill — Building A — December")};
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Ticket"), QStringLiteral("Description"), QStringLiteral("Unit")});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, cellOf(QStringLiteral("Leaking kitchen sink under the counter"), {{SubTextRole, contractor}}));
        model.setItem(r, 1, cellOf(bills[r], {{ElideRole, int(Qt::ElideMiddle)}}));
        model.setItem(r, 2, cellOf(QStringLiteral("Al Nakheel Building — flat 4 — second floor")));
    }
    QTableView view;
    view.setItemDelegate(new TableCellDelegate(&view));
    view.setModel(&model);
    fitColumnsToWidth(&view);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QHeaderView* header = view.horizontalHeader();
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() >= view.viewport()->width(); }, test::kAwaitLimitMs));
    QTest::qWait(20);  // the fit settles
    EXPECT_GE(view.columnWidth(0), QFontMetrics(cellSecondLineFont(model.index(0, 0))).horizontalAdvance(contractor) + 16);
    const int room = view.columnWidth(1) - 16;
    const QFontMetrics fm(view.font());
    EXPECT_NE(fm.elidedText(bills[0], Qt::ElideMiddle, room), fm.elidedText(bills[1], Qt::ElideMiddle, room)) << room << " px";
    EXPECT_LT(view.columnWidth(1), fm.horizontalAdvance(bills[0])) << "the description still gives way";
}

// One order when room is short: the description gives way first, then the
// names (with an ellipsis, never below their least, still telling two apart);
// the amount, the pill and the row's button keep their width at every width,
// and the figures' headers never read "…" alone.
TEST(ColumnFit, ShortOfRoomDescriptionsGiveWayFirstThenNamesAndFiguresNever) {
    const QStringList names = {QStringLiteral("Abdulrahman bin Sulaiman Al Dosari"), QStringLiteral("Abdulrahman bin Sulaiman Al Qahtani")};
    const QString note = QStringLiteral("Second installment of the yearly lease, paid late by transfer");
    QStandardItemModel model(2, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("Note"), QStringLiteral("Tenant"), QStringLiteral("Remaining"), QStringLiteral("Status"), QString()});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, cellOf(note));
        model.setItem(r, 1, cellOf(names[r], {{NameRole, true}}));
        model.setItem(r, 2, amountCell());
        model.setItem(r, 3, cellOf(QStringLiteral("Overdue"), {{PillToneRole, int(DvPillTone::bad)}}));
        model.setItem(r, 4, cellOf(QString(), {{ActionsRole, QVariant::fromValue(QList<CellAction>{{.key = QStringLiteral("record"), .label = QStringLiteral("Record payment")}})}}));
    }
    QTableView view;
    auto* cells = new TableCellDelegate(&view);
    view.setItemDelegate(cells);
    view.setModel(&model);
    fitColumnsToWidth(&view);
    const QFontMetrics fm(view.font());
    const int noteWhole = fm.horizontalAdvance(note), nameWhole = fm.horizontalAdvance(names[1]);
    const int amount = fm.horizontalAdvance(QStringLiteral("4,312.50")), pill = pillSize(QStringLiteral("Overdue")).width();
    const int buttons = TableCellDelegate::actionsWidth({{.key = QStringLiteral("record"), .label = QStringLiteral("Record payment")}});
    struct Case { int width; bool noteCut, nameCut; };
    for (const Case& c : {Case{1200, false, false}, Case{700, true, false}, Case{520, true, true}}) {
        view.resize(c.width, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() >= view.viewport()->width(); }, test::kAwaitLimitMs)) << c.width;
        QTest::qWait(20);  // the fit settles
        EXPECT_EQ(header->sectionSize(0) < noteWhole + 16, c.noteCut) << "the note at " << c.width;
        EXPECT_EQ(header->sectionSize(1) < nameWhole + 16, c.nameCut) << "the name at " << c.width;
        EXPECT_GE(header->sectionSize(1), nameLeastWidth(view.font())) << "the name keeps its least at " << c.width;
        const int room = header->sectionSize(1) - 16;
        const Qt::TextElideMode cut = cells->elideMode(model.index(0, 1));
        EXPECT_NE(fm.elidedText(names[0], cut, room), fm.elidedText(names[1], cut, room)) << "two names read apart at " << c.width;
        EXPECT_GE(header->sectionSize(2), amount) << "the amount at " << c.width;
        EXPECT_GE(header->sectionSize(3), pill) << "the pill at " << c.width;
        EXPECT_GE(header->sectionSize(4), buttons) << "the button at " << c.width;
        QFont bold = header->font();
        bold.setWeight(QFont::DemiBold);
        EXPECT_GE(header->sectionSize(2), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Rem…")) + 16) << "the amount's header at " << c.width;
    }
}

// Two tenants whose names differ only at their end, beside a figure and a row's
// button in a narrow table: the names are cut in their middle, keeping the end
// that tells them apart, and nothing scrolls sideways. Names that differ at
// their start keep being cut at their end; where no cut tells them apart, the
// figure and the button still stay in view.
TEST(ColumnFit, NamesThatReadAlikeAreCutInTheirMiddleBeforeAFigureLeavesTheView) {
    struct Case {
        const char* name;
        QStringList names;
        int extra;  // px beside the name's least
        Qt::TextElideMode cut;
        bool apart;
    };
    const QString family = QStringLiteral("Abdulrahman bin Sulaiman bin Abdulaziz Al ");
    const Case cases[] = {
        {"differ at their end", {family + QStringLiteral("Dosari"), family + QStringLiteral("Qahtani")}, 60, Qt::ElideMiddle, true},
        {"differ at their start", {QStringLiteral("Faisal bin Saud bin Abdulaziz Al Dosari"), QStringLiteral("Khalid bin Saud bin Abdulaziz Al Dosari")}, 60,
         Qt::ElideRight, true},
        {"differ in their middle", {family + QStringLiteral("Dosari"), QStringLiteral("Abdulrahman bin Khalid bin Abdulaziz Al Dosari")}, 0,
         Qt::ElideRight, false},
    };
    for (const Case& c : cases) {
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Tenant"), QStringLiteral("Due"), QString()});
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, cellOf(c.names[r], {{NameRole, true}}));
            model.setItem(r, 1, amountCell());
            model.setItem(r, 2, cellOf(QString(), {{ActionsRole, QVariant::fromValue(QList<CellAction>{{.key = QStringLiteral("record"), .label = QStringLiteral("Record payment")}})}}));
        }
        QTableView view;
        auto* cells = new TableCellDelegate(&view);
        view.setItemDelegate(cells);
        ASSERT_TRUE(shownFitted(view, model, 1600)) << c.name;
        const int figures = view.columnWidth(1) + view.columnWidth(2), frame = view.width() - view.viewport()->width();
        ASSERT_TRUE(fittedAt(view, figures + frame + nameLeastWidth(view.font()) + c.extra)) << c.name;
        QTest::qWait(20);  // the fit settles
        EXPECT_EQ(view.horizontalHeader()->length(), view.viewport()->width()) << c.name << ": nothing scrolls sideways";
        EXPECT_EQ(view.columnWidth(1) + view.columnWidth(2), figures) << c.name << ": the figure and the button keep their width";
        EXPECT_EQ(cells->elideMode(model.index(0, 0)), c.cut) << c.name;
        const int room = cells->plainTextRoom(view, model.index(0, 0), view.columnWidth(0));
        const QFontMetrics fm(view.font());
        EXPECT_LT(room, fm.horizontalAdvance(c.names[0])) << c.name << ": the name is cut";
        EXPECT_EQ(fm.elidedText(c.names[0], c.cut, room) != fm.elidedText(c.names[1], c.cut, room), c.apart) << c.name;
    }
}

// A row's buttons beside a unit over its building's long name, in a table too
// narrow for both whole: the building's name (a second line) gives way with
// "…" before the buttons or the figure leave the view, at both text sizes and
// in both directions; the unit keeps its number above it.
TEST(ColumnFit, ASecondLineGivesWayBeforeARowsButtonsLeaveTheView) {
    const QString building = QStringLiteral("Al Yasmin Residential Building");
    const QList<CellAction> record{{.key = QStringLiteral("record"), .label = QStringLiteral("Record payment")}};
    struct Case { Qt::LayoutDirection direction; qreal scale; };
    for (const Case& c : {Case{Qt::LeftToRight, 1.0}, Case{Qt::RightToLeft, 1.0}, Case{Qt::LeftToRight, 1.3}, Case{Qt::RightToLeft, 1.3}}) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << " scale " << c.scale);
        DvTheme::instance().apply(Brightness::Light, c.scale);
        QStandardItemModel model(2, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Tenant"), QStringLiteral("Unit"), QStringLiteral("Remaining"), QString()});
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, cellOf(r ? QStringLiteral("Noura Al Shammari") : QStringLiteral("Ahmed Al Harbi"), {{NameRole, true}}));
            model.setItem(r, 1, cellOf(QStringLiteral("Apt %1").arg(r + 3), {{NameRole, true}, {SubTextRole, building}}));
            model.setItem(r, 2, amountCell());
            model.setItem(r, 3, cellOf(QString(), {{ActionsRole, QVariant::fromValue(record)}}));
        }
        QTableView view;
        view.setLayoutDirection(c.direction);
        view.setItemDelegate(new TableCellDelegate(&view));
        view.setModel(&model);
        fitColumnsToWidth(&view);
        const int second = QFontMetrics(cellSecondLineFont(model.index(0, 1))).horizontalAdvance(building) + 16;
        ASSERT_TRUE(fittedAt(view, 1600));
        const int figures = view.columnWidth(2) + view.columnWidth(3);  // never give way
        // Room for the figures, the tenant's first letters and the building's name, less 40 px.
        view.resize(2 * view.frameWidth() + figures + 72 + second - 40, 200);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.horizontalHeader()->length() == view.viewport()->width(); }, test::kAwaitLimitMs))
            << "nothing scrolls sideways: the columns run " << view.horizontalHeader()->length() << " px in " << view.viewport()->width();
        EXPECT_GE(view.columnWidth(3), TableCellDelegate::actionsWidth(record)) << "the buttons whole";
        EXPECT_LT(view.columnWidth(1), second) << "the building's name gives way";
        EXPECT_GE(view.columnWidth(1), QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("Apt 4")) + 16) << "the unit whole";
    }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// A name column with a width of its own wider than its widest cell gives that
// room up before a description is cut; only the sorted column keeps room for
// the header's arrow, so a figure's header that needs no arrow takes none.
TEST(ColumnFit, ANameHoldsNoMoreThanItsWidestCellWhileADescriptionIsCut) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    const QString title = QStringLiteral("Water leaking from the kitchen ceiling onto the cabinets");
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Ticket"), QStringLiteral("Unit"), QStringLiteral("Scheduled for"), QStringLiteral("Cost")});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, cellOf(title));
        model.setItem(r, 1, cellOf(QStringLiteral("Palm Tower"), {{NameRole, true}}));
        model.setItem(r, 2, cellOf(QStringLiteral("1/1/2026"), {{WholeRole, true}}));
        model.setItem(r, 3, amountCell());
    }
    QTableView view;
    view.setItemDelegate(new TableCellDelegate(&view));
    view.setModel(&model);
    view.horizontalHeader()->setSortIndicatorShown(true);
    view.horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    fitColumnsToWidth(&view, [](int column) { return column == 1 ? 260 : 0; });
    ASSERT_TRUE(fittedAt(view, 520));
    const QFontMetrics fm(view.font());
    QFont bold = view.horizontalHeader()->font();
    bold.setWeight(QFont::DemiBold);
    ASSERT_LT(view.columnWidth(0), fm.horizontalAdvance(title)) << "the description is cut";
    EXPECT_LE(view.columnWidth(1), std::max({fm.horizontalAdvance(QStringLiteral("Palm Tower")) + 24, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Unit")) + 20,
                                             nameLeastWidth(view.font())}))
        << "the name holds no more than its widest cell";
    EXPECT_LT(view.columnWidth(2), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Scheduled for")) + 36) << "no arrow's room where no arrow is";
    EXPECT_GE(view.columnWidth(3), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Cost")) + 36) << "the sorted column has its arrow's room";
}

// A description whose header is wider than its cells ("Payment method" over
// "Cash") gives that room up, its header cut with "…", before a name is cut.
TEST(ColumnFit, ADescriptionHoldsNoRoomForItsHeaderWhileANameIsCut) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    const QString name = QStringLiteral("Noura Alshehri bint Abdullah");
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Tenant"), QStringLiteral("Payment method used"), QStringLiteral("Amount")});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, cellOf(name, {{NameRole, true}}));
        model.setItem(r, 1, cellOf(QStringLiteral("Cash")));
        model.setItem(r, 2, amountCell());
    }
    QTableView view;
    view.verticalHeader()->hide();
    view.setItemDelegate(new TableCellDelegate(&view));
    ASSERT_TRUE(shownFitted(view, model, 1000));
    const QFontMetrics fm(view.font());
    // Room for the name whole, a few letters of the description and the amount.
    const int whole = fm.horizontalAdvance(name) + 24;
    ASSERT_TRUE(fittedAt(view, whole + 72 + view.columnWidth(2) + 2 * view.frameWidth()));
    EXPECT_GE(view.columnWidth(0), whole) << "the name whole, the description's header giving way: " << view.columnWidth(0) << " " << view.columnWidth(1) << " " << view.columnWidth(2) << " in " << view.viewport()->width();
    EXPECT_GE(view.columnWidth(1), fm.horizontalAdvance(QStringLiteral("Cash")) + 16) << "the description's cells whole";
}
