#include "layout_check.h"

#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_pill.h"
#include "ui/components/placeholder_fit.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/elided_label.h"
#include "ui/form/dv_form_dialog.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_style.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace dv;
using namespace dv::shots;

namespace {

// The faults of `root` shown at `size`, laid out as the check sees it.
QStringList faultsOf(QWidget& root, QSize size) {
    root.resize(size);
    root.show();
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return layoutFaults(&root) + errorLineFaults(&root);
}

int countOf(const QStringList& faults, const QString& kind) {
    int n = 0;
    for (const QString& f : faults) n += f.startsWith(kind) ? 1 : 0;
    return n;
}

TEST(LayoutCheck, MultiLineBoxShowsThreeLines) {
    struct Case {
        int height;
        bool fault;
    };
    for (const Case c : {Case{34, true}, Case{56, true}, Case{140, false}}) {
        QWidget root;
        auto* box = new QPlainTextEdit;
        box->setFixedHeight(c.height);
        (new QVBoxLayout(&root))->addWidget(box, 0, Qt::AlignTop);
        EXPECT_EQ(countOf(faultsOf(root, {400, 300}), QStringLiteral("text box under three lines")), c.fault ? 1 : 0) << c.height;
    }
}

// A narrow column whose header and cells carry tooltips, cut with or without an ellipsis.
struct NarrowTable {
    DvStyle style;  // the application's, which elides a header's title: outlives the view
    QWidget root;
    QTableView* view = new QTableView;
    QStandardItemModel model{0, 2};
    explicit NarrowTable(const QStringList& cells, bool appStyle = true) {
        model.setHorizontalHeaderLabels({QStringLiteral("Contract number of the lease"), QStringLiteral("x")});
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("whole"), Qt::ToolTipRole);
        for (const QString& text : cells) {
            auto* item = new QStandardItem(text);
            item->setToolTip(text);
            model.appendRow({item, new QStandardItem});
        }
        view->setModel(&model);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setColumnWidth(0, 90);
        view->setColumnWidth(1, 20);
        if (appStyle) view->horizontalHeader()->setStyle(&style);
        (new QVBoxLayout(&root))->addWidget(view);
    }
};

TEST(LayoutCheck, CutWithoutAnEllipsisFailsEvenWithATooltip) {
    NarrowTable elided({QStringLiteral("Al Nakheel Building unit 4")});
    elided.view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    elided.view->setTextElideMode(Qt::ElideRight);
    const QStringList fine = faultsOf(elided.root, {400, 300});
    EXPECT_EQ(countOf(fine, QStringLiteral("header cut")), 0) << fine.join('\n').toStdString();
    EXPECT_EQ(countOf(fine, QStringLiteral("cell cut")), 0) << fine.join('\n').toStdString();

    NarrowTable clipped({QStringLiteral("Al Nakheel Building unit 4")});
    clipped.view->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    clipped.view->setTextElideMode(Qt::ElideNone);
    const QStringList faults = faultsOf(clipped.root, {400, 300});
    EXPECT_EQ(countOf(faults, QStringLiteral("header cut without an ellipsis")), 1) << faults.join('\n').toStdString();
    EXPECT_EQ(countOf(faults, QStringLiteral("cell cut without an ellipsis")), 1) << faults.join('\n').toStdString();
}

TEST(LayoutCheck, RowsThatDifferMustNotReadTheSameOnceCut) {
    NarrowTable sameStart({QStringLiteral("Al Nakheel Building — شقة 1"), QStringLiteral("Al Nakheel Building — شقة 2"),
                           QStringLiteral("Al Nakheel Building — شقة 3")});
    const QStringList faults = faultsOf(sameStart.root, {400, 300});
    EXPECT_EQ(countOf(faults, QStringLiteral("cut cells read the same")), 1) << faults.join('\n').toStdString();

    // The unit's own label first: each row still reads apart.
    NarrowTable ownLabelFirst({QStringLiteral("شقة 1 — Al Nakheel Building"), QStringLiteral("شقة 2 — Al Nakheel Building"),
                               QStringLiteral("شقة 1 — Al Nakheel Building")});
    EXPECT_EQ(countOf(faultsOf(ownLabelFirst.root, {400, 300}), QStringLiteral("cut cells read the same")), 0);
}

// Qt 6.4 draws a header's title whole and clips it, whatever its elide mode: a
// title at the section's end loses its start ("‹penses (excl. VAT)"), one at the
// start its end. The check reads where the title was drawn; the application's
// style elides it at its end, in its reading direction.
TEST(LayoutCheck, AHeaderTitleDrawnPastItsSectionFails) {
    struct Case {
        const char* name;
        bool appStyle;
        Qt::Alignment align;
        Qt::LayoutDirection direction;
        const char* fault;  // empty: none
    };
    const Case cases[] = {
        {"end-aligned, clipped at its start", false, Qt::AlignTrailing, Qt::LeftToRight, "header cut without an ellipsis at its start"},
        {"right to left, clipped at its start", false, Qt::AlignLeading, Qt::RightToLeft, "header cut without an ellipsis at its start"},
        {"start-aligned, clipped at its end", false, Qt::AlignLeading, Qt::LeftToRight, "header cut without an ellipsis: "},
        {"end-aligned, elided", true, Qt::AlignTrailing, Qt::LeftToRight, ""},
        {"right to left, elided", true, Qt::AlignLeading, Qt::RightToLeft, ""},
    };
    for (const Case& c : cases) {
        NarrowTable table({QStringLiteral("4,312.50")}, c.appStyle);
        table.root.setLayoutDirection(c.direction);
        table.view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
        table.model.setHeaderData(0, Qt::Horizontal, QVariant::fromValue(c.align | Qt::AlignVCenter), Qt::TextAlignmentRole);
        if (c.direction == Qt::RightToLeft) table.model.setHeaderData(0, Qt::Horizontal, QStringLiteral("رقم عقد الإيجار للوحدة في المبنى"));
        const QStringList faults = faultsOf(table.root, {400, 300});
        EXPECT_EQ(countOf(faults, QStringLiteral("header cut without an ellipsis")), *c.fault ? 1 : 0) << c.name << "\n" << faults.join('\n').toStdString();
        if (*c.fault) {
            EXPECT_EQ(countOf(faults, QString::fromLatin1(c.fault)), 1) << c.name << "\n" << faults.join('\n').toStdString();
        }
    }
}

// Receipt numbers, the voided one followed by its pill, in a column that holds
// the numbers but not the pill as well: cut at its end the voided number reads
// as any of the others ("RCP-2026-0…"); cut in its middle it still reads apart.
TEST(LayoutCheck, ARecordNumberCutBesideItsPillMustNotReadAsAnotherRow) {
    struct Case {
        const char* name;
        Qt::TextElideMode elide;
        bool roomForThePill;
        int faults;
    };
    const Case cases[] = {{"cut at its end", Qt::ElideRight, false, 1}, {"cut in its middle", Qt::ElideMiddle, false, 0}, {"whole", Qt::ElideRight, true, 0}};
    for (const Case& c : cases) {
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(0, 1);
        const QString voided = QStringLiteral("RCP-2026-000003");
        for (const QString& number : {QStringLiteral("RCP-2026-000001"), QStringLiteral("RCP-2026-000002"), voided}) {
            auto* cell = new QStandardItem(number);
            cell->setData(true, WholeRole);
            cell->setData(number == voided ? QStringLiteral("VOID") : QString(), TagRole);
            if (c.elide != Qt::ElideRight) cell->setData(int(c.elide), ElideRole);
            model.appendRow(cell);
        }
        view->setModel(&model);
        view->setItemDelegate(new TableCellDelegate(view));
        view->setTextElideMode(Qt::ElideRight);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QFont bold = view->font();
        bold.setWeight(QFont::DemiBold);
        const int number = QFontMetrics(bold).horizontalAdvance(voided);
        view->setColumnWidth(0, TableCellDelegate::taggedWidth(number, c.roomForThePill ? pillSize(QStringLiteral("VOID")).width() : 0));
        (new QVBoxLayout(&root))->addWidget(view);
        const QStringList faults = faultsOf(root, {400, 300});
        EXPECT_EQ(countOf(faults, QStringLiteral("cut cell reads as another row")), c.faults) << c.name << "\n" << faults.join('\n').toStdString();
    }
}

// A totals row under a list: a view that never scrolls down must show its row whole.
TEST(LayoutCheck, ARowCutAtTheBottomOfAViewThatNeverScrollsFails) {
    for (const int height : {24, 40}) {
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("Total")));
        view->setModel(&model);
        view->horizontalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(34);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        view->setFixedHeight(height);
        auto* column = new QVBoxLayout(&root);
        column->addWidget(view);
        column->addStretch(1);
        EXPECT_EQ(countOf(faultsOf(root, {400, 300}), QStringLiteral("rows cut at the bottom")), height < 34 ? 1 : 0) << height;
    }
}

// A list page's list shows its least rows (or all it has) under the page's
// figures; a view squeezed to fewer is a fault, one outside a list column is not.
TEST(LayoutCheck, AListPageShowingFewerRowsThanItKeepsFails) {
    const struct {
        int rows;
        int height;
        bool inColumn;
        int faults;
    } cases[] = {{8, 5 * 30, true, 0}, {8, 2 * 30 + 15, true, 1}, {3, 3 * 30, true, 0}, {8, 2 * 30, false, 0}};
    for (const auto& c : cases) {
        QWidget root;
        auto* column = new QWidget;
        if (c.inColumn) column->setObjectName(QStringLiteral("list-column"));
        auto* view = new QTableView;
        QStandardItemModel model(c.rows, 1);
        view->setModel(&model);
        view->horizontalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(30);
        view->setFrameShape(QFrame::NoFrame);
        view->setFixedHeight(c.height);
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(view);
        rows->addStretch(1);
        (new QVBoxLayout(&root))->addWidget(column);
        EXPECT_EQ(countOf(faultsOf(root, {400, 400}), QStringLiteral("list shows fewer rows than it keeps")), c.faults)
            << c.rows << " rows in " << c.height << " px";
    }
}

// What must read whole in a list: a date, a second line (it has no tooltip),
// and both lines inside their row. A name after its avatar gives way with an ellipsis.
TEST(LayoutCheck, ADateOrASecondLineCutFails) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, QVariant>> roles;
        int width, rowHeight;
        const char* fault;  // null: none
    };
    const QString second = QStringLiteral("الثلاثاء 25/06/1448هـ");
    const Case cases[] = {
        {"a name after its avatar", {{AvatarRole, QStringLiteral("F")}}, 120, 40, nullptr},
        {"a whole date", {{WholeRole, true}}, 70, 40, "whole text cut"},
        {"a second line", {{SubTextRole, second}}, 70, 40, "second line cut"},
        {"two lines in a short row", {{SubTextRole, second}}, 300, 22, "lines cut at the row's edge"},
        {"all whole", {{AvatarRole, QStringLiteral("F")}, {SubTextRole, second}}, 300, 40, nullptr},
    };
    for (const Case& c : cases) {
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(0, 1);
        auto* cell = new QStandardItem(QStringLiteral("Fahd Al Otaibi 16/12/2026"));
        for (const auto& [role, value] : c.roles) cell->setData(value, role);
        model.appendRow(cell);
        view->setModel(&model);
        view->setItemDelegate(new TableCellDelegate(view));
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setColumnWidth(0, c.width);
        view->verticalHeader()->setDefaultSectionSize(c.rowHeight);
        (new QVBoxLayout(&root))->addWidget(view);
        const QStringList faults = faultsOf(root, {400, 300});
        for (const char* kind : {"name cut", "whole text cut", "second line cut", "lines cut at the row's edge"})
            EXPECT_EQ(countOf(faults, QString::fromLatin1(kind)), c.fault && qstrcmp(kind, c.fault) == 0 ? 1 : 0)
                << c.name << ": " << kind << "\n" << faults.join('\n').toStdString();
    }
}

// A table drawing its grid gives each cell a pixel less than its column: a
// second line exactly as wide as the column is cut there (a report's Hijri date
// read "24/10/1447 …").
TEST(LayoutCheck, ASecondLineBesideTheGridLineFails) {
    const QString second = QStringLiteral("24/10/1447 AH");
    for (const bool grid : {true, false}) {
        QWidget root;
        auto* view = new QTableView;
        view->setShowGrid(grid);
        QStandardItemModel model(0, 1);
        auto* cell = new QStandardItem(QStringLiteral("12/4/2026"));
        cell->setData(second, SubTextRole);
        model.appendRow(cell);
        view->setModel(&model);
        view->setItemDelegate(new TableCellDelegate(view));
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setColumnWidth(0, QFontMetrics(cellSecondLineFont(model.index(0, 0))).horizontalAdvance(second) + 16);
        view->verticalHeader()->setDefaultSectionSize(40);
        (new QVBoxLayout(&root))->addWidget(view);
        EXPECT_EQ(countOf(faultsOf(root, {400, 300}), QStringLiteral("second line cut")), grid ? 1 : 0) << grid;
    }
}

// Whole texts wider together than the table: it scrolls sideways once the text
// that gives way is at its least, not before.
TEST(LayoutCheck, ATableScrollsSidewaysOnlyPastItsWholeTexts) {
    for (const int textWidth : {72, 160}) {
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(0, 2);
        auto* date = new QStandardItem(QStringLiteral("16/12/2026"));
        date->setData(true, WholeRole);
        model.appendRow({date, new QStandardItem(QStringLiteral("Miscellaneous"))});
        view->setModel(&model);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setMinimumSectionSize(24);  // as the column fit sets it
        view->setColumnWidth(0, 300);
        view->setColumnWidth(1, textWidth);
        (new QVBoxLayout(&root))->addWidget(view);
        const QStringList faults = faultsOf(root, {300, 200});
        EXPECT_EQ(countOf(faults, QStringLiteral("columns past the table")), textWidth > 72 ? 1 : 0) << faults.join('\n').toStdString();
    }
}

// A table wider than its view as it opens: a figure the edge cuts must not be
// drawn (",600.00" reads as another amount; the application's cell delegate
// leaves it out until it is scrolled into view), a row's buttons must be in
// view or reached by scrolling, a header must not read "…" alone, and where the
// rules say no list scrolls sideways, none does.
TEST(LayoutCheck, WhatATableShowsAtItsEdges) {
    struct Case {
        const char* name;
        int amountWidth, buttonWidth;
        bool listsMayScroll, appDelegate;
        QStringList faults;
    };
    const Case cases[] = {
        {"all in view", 110, 150, false, false, {}},
        {"the amount cut at the edge, the buttons reached by scrolling", 300, 150, true, false, {QStringLiteral("figure shown partly at the view's edge")}},
        {"the amount cut at the edge, not drawn", 300, 150, true, true, {}},
        {"the buttons wider than the view", 110, 600, true, false, {QStringLiteral("row action out of view")}},
        {"a list that scrolls where none may", 110, 600, false, false, {QStringLiteral("row action out of view"), QStringLiteral("list scrolls sideways")}},
    };
    for (const Case& c : cases) {
        DvStyle style;
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Tenant"), QStringLiteral("Remaining"), QString()});
        auto* amount = new QStandardItem(QStringLiteral("2,600.00"));
        amount->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        auto* actions = new QStandardItem;
        actions->setData(QVariant::fromValue(QList<CellAction>{{.key = QStringLiteral("record"), .label = QStringLiteral("Record payment")}}), ActionsRole);
        model.appendRow({new QStandardItem(QStringLiteral("Fahd")), amount, actions});
        view->setModel(&model);
        if (c.appDelegate) view->setItemDelegate(new TableCellDelegate(view));
        view->horizontalHeader()->setStyle(&style);
        view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setMinimumSectionSize(10);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setColumnWidth(0, 200);
        view->setColumnWidth(1, c.amountWidth);
        view->setColumnWidth(2, c.buttonWidth);
        (new QVBoxLayout(&root))->addWidget(view);
        root.resize(520, 200);
        root.show();
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList faults = layoutFaults(&root, {.listsMayScroll = c.listsMayScroll});
        for (const QString& kind : {QStringLiteral("figure shown partly at the view's edge"), QStringLiteral("row action out of view"),
                                   QStringLiteral("list scrolls sideways"), QStringLiteral("header reads only")})
            EXPECT_EQ(countOf(faults, kind), c.faults.contains(kind) ? 1 : 0) << c.name << ": " << kind.toStdString() << "\n" << faults.join('\n').toStdString();
    }
}

TEST(LayoutCheck, AHeaderThatReadsOnlyAnEllipsisFails) {
    for (const int width : {22, 90}) {
        NarrowTable table({QStringLiteral("4,312.50")});
        table.view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
        table.view->horizontalHeader()->setMinimumSectionSize(10);
        table.view->setColumnWidth(0, width);
        const QStringList faults = faultsOf(table.root, {400, 300});
        EXPECT_EQ(countOf(faults, QStringLiteral("header reads only")), width < 40 ? 1 : 0) << width << "\n" << faults.join('\n').toStdString();
    }
}

// A label or a pill a card clips at its side shows no ellipsis: it reads as another text.
TEST(LayoutCheck, ALabelOrAPillClippedByItsParentFails) {
    for (const int cardWidth : {80, 400}) {
        QWidget root;
        auto* card = new QWidget(&root);
        card->setGeometry(0, 0, cardWidth, 100);
        auto* label = new QLabel(QStringLiteral("26,600.00 SAR overdue"), card);
        label->setGeometry(0, 0, 300, 30);
        auto* pill = new DvPill(QStringLiteral("Overdue 12 days"), DvPillTone::bad, card);
        pill->setGeometry(0, 40, pill->sizeHint().width(), pill->sizeHint().height());
        const QStringList faults = faultsOf(root, {400, 300});
        EXPECT_EQ(countOf(faults, QStringLiteral("text clipped by its parent")), cardWidth < 100 ? 2 : 0) << faults.join('\n').toStdString();
    }
}

// A placeholder says what an empty field takes; a button that paints its own
// text (a navigation entry's shortcut hint) is read from what it drew.
class PaintedButton final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

TEST(LayoutCheck, APlaceholderOrAPaintedTextCutFails) {
    for (const int width : {60, 360}) {
        QWidget root;
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(QStringLiteral("None — or pick/write a title"));
        edit->setFixedWidth(width);
        auto* button = new PaintedButton;
        button->setText(QStringLiteral("Tenants   Ctrl+3"));
        button->setFixedSize(width, 30);
        auto* date = new DvDualDateField(QStringLiteral("Expense date"), QDate(2026, 12, 14));
        date->setFixedWidth(width);
        auto* column = new QVBoxLayout(&root);
        column->addWidget(edit);
        column->addWidget(button);
        column->addWidget(date);
        const QStringList faults = faultsOf(root, {400, 300});
        EXPECT_EQ(countOf(faults, QStringLiteral("placeholder cut")), width < 100 ? 1 : 0) << faults.join('\n').toStdString();
        EXPECT_EQ(countOf(faults, QStringLiteral("painted text cut")), width < 100 ? 2 : 0) << faults.join('\n').toStdString();
    }
}

// A search box's glass takes room beside its placeholder: the box sized by
// placeholderWidth reads whole, a few pixels less is cut.
TEST(LayoutCheck, ASearchGlassTakesRoomFromThePlaceholder) {
    for (const int less : {0, 8}) {
        QWidget root;
        auto* search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("Search by name, phone, or ID"));
        search->addAction(QIcon(), QLineEdit::LeadingPosition);
        auto* column = new QVBoxLayout(&root);
        column->addWidget(search, 0, Qt::AlignLeft);
        search->setFixedWidth(placeholderWidth(*search) - less);
        const QStringList faults = faultsOf(root, {400, 100});
        EXPECT_EQ(countOf(faults, QStringLiteral("placeholder cut")), less > 0 ? 1 : 0) << less << faults.join('\n').toStdString();
    }
}

// A bar whose buttons would leave its text a narrow column puts them under the
// text; a short one keeps them beside it.
TEST(LayoutCheck, ASnackBarsTextKeepsItsWidthBesideManyButtons) {
    const QString path = QStringLiteral("Receipt RCP-2026-000123 saved to /home/office/Documents/Dalvor/Receipts/2026/12/RCP-2026-000123.pdf");
    for (const bool many : {false, true}) {
        QWidget window;
        window.resize(1000, 600);
        window.show();
        SnackMessage message{many ? path : QStringLiteral("Saved"), QStringLiteral("Open"), [] {}, 4000, {}, false};
        if (many)
            for (const char* label : {"Show in folder", "Copy path", "Send via WhatsApp"}) message.moreActions.push_back({QString::fromLatin1(label), [] {}, false});
        auto* bar = new DvSnackBar(message, &window);
        bar->place();
        bar->show();
        const QStringList faults = faultsOf(window, {1000, 600});
        EXPECT_EQ(countOf(faults, QStringLiteral("snack bar text squeezed")), 0) << faults.join('\n').toStdString();
        const bool under = bar->actionButton()->geometry().top() >= bar->textLabel()->geometry().bottom();
        EXPECT_EQ(under, many);
        EXPECT_GT(bar->textLabel()->width(), bar->width() / 2) << many;
    }
}

// A form with a one-line field over a notes box, on a page of a fixed size.
struct NotesForm {
    QWidget page;
    DvFormDialog* dialog = new DvFormDialog(QStringLiteral("Expense"));
    QPlainTextEdit* notes = new QPlainTextEdit;
    explicit NotesForm(bool notesKeepHeight) {
        dialog->setWindowFlags(Qt::Widget);
        dialog->addField(QStringLiteral("amount"), QStringLiteral("Amount"), new QLineEdit);
        auto* column = new QVBoxLayout(&page);
        if (notesKeepHeight) {
            notes->setFixedHeight(120);
            dialog->addField(QStringLiteral("notes"), QStringLiteral("Notes"), notes);
            column->addWidget(dialog);
            column->addStretch(1);
        } else {
            // The notes beside the fields, in the dialog's own column: they take what the page leaves.
            qobject_cast<QVBoxLayout*>(dialog->layout())->insertWidget(2, notes, 1);
            column->addWidget(dialog, 1);
        }
    }
};

TEST(LayoutCheck, FieldsKeepTheirHeightWhenAnErrorShowsUnderOne) {
    NotesForm shrinking(false);
    const QStringList faults = faultsOf(shrinking.page, {480, 420});
    // The notes give up height to the error under the amount.
    EXPECT_EQ(countOf(faults, QStringLiteral("height changes")), 1) << faults.join('\n').toStdString();
    EXPECT_EQ(faults.filter(QStringLiteral("under amount shows: QWidget/DvFormDialog/QPlainTextEdit")).size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(shrinking.dialog->findChild<QLabel*>(QStringLiteral("fieldError.amount"))->isHidden()) << "the error is taken back";

    NotesForm steady(true);
    const QStringList none = faultsOf(steady.page, {480, 700});
    EXPECT_EQ(countOf(none, QStringLiteral("height changes")), 0) << none.join('\n').toStdString();
}

TEST(LayoutCheck, SnackBarOverAnOpenDialogFails) {
    enum class Bar { NoDialog, WindowsBarUnderADialog, TheDialogsOwnBar };
    for (const Bar c : {Bar::NoDialog, Bar::WindowsBarUnderADialog, Bar::TheDialogsOwnBar}) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QDialog* dialog = nullptr;
        if (c != Bar::NoDialog) {
            dialog = new QDialog;
            dialog->setWindowFlags(Qt::Widget);
            column->addWidget(dialog);
        } else {
            column->addStretch(1);
        }
        window.resize(600, 400);
        window.show();
        QWidget* host = c == Bar::TheDialogsOwnBar ? static_cast<QWidget*>(dialog) : &window;
        auto* bar = new DvSnackBar(SnackMessage{QStringLiteral("Saved"), {}, {}, 4000, {}, false}, host);
        bar->place();
        bar->show();
        EXPECT_EQ(countOf(faultsOf(window, {600, 400}), QStringLiteral("snack bar over an open dialog")), c == Bar::WindowsBarUnderADialog ? 1 : 0)
            << int(c);
    }
}

}  // namespace

// An Arabic text on the English screen, cut beside its icon, shows one
// ellipsis inside its cell; the check reads what the cell drew.
TEST(LayoutCheck, ATextInTheOtherScriptIsCutOnceInsideItsCell) {
    QWidget root;
    root.setLayoutDirection(Qt::LeftToRight);
    auto* table = new QTableView;
    table->setItemDelegate(new TableCellDelegate(table));
    QStandardItemModel model(1, 2);
    auto* cell = new QStandardItem(QStringLiteral("تسريب مياه في المطبخ الرئيسي للشقة"));
    cell->setData(tableDot(Qt::red), Qt::DecorationRole);
    cell->setData(int(Qt::ElideMiddle), ElideRole);
    cell->setToolTip(cell->text());
    model.setItem(0, 0, cell);
    model.setItem(0, 1, new QStandardItem(QStringLiteral("برج الريان")));
    table->setModel(&model);
    table->setColumnWidth(0, 140);
    auto* column = new QVBoxLayout(&root);
    column->addWidget(table);
    const QStringList faults = faultsOf(root, {420, 200});
    EXPECT_EQ(countOf(faults, QStringLiteral("cell text drawn past its cell")) + countOf(faults, QStringLiteral("cell cut twice")), 0)
        << faults.join('\n').toStdString();
}

// ---- figures, cards and dialogs

// A figure lower than its font, a card smaller than its texts need, a pill
// shorter than its label: each cut with no ellipsis to show it; the same at
// their own sizes pass.
TEST(LayoutCheck, AFigureCardOrPillSqueezedFails) {
    for (const bool squeezed : {true, false}) {
        QWidget root;
        auto* card = new QFrame(&root);
        card->setProperty("dvCard", true);
        auto* column = new QVBoxLayout(card);
        auto* caption = new QLabel(QStringLiteral("Expenses"));
        auto* figure = new QLabel(QStringLiteral("125,000.00 SAR"));
        column->addWidget(caption);
        column->addWidget(figure);
        const QSize need = card->minimumSizeHint();
        card->setGeometry(0, 0, need.width(), squeezed ? need.height() / 2 : need.height());
        auto* pill = new DvPill(QStringLiteral("Pending"), DvPillTone::warn, &root);
        pill->setGeometry(0, 200, pill->sizeHint().width(), squeezed ? pill->sizeHint().height() / 2 : pill->sizeHint().height());
        const QStringList faults = faultsOf(root, {400, 300});
        const int expected = squeezed ? 1 : 0;
        EXPECT_EQ(countOf(faults, QStringLiteral("card smaller than its texts need")), expected) << faults.join('\n').toStdString();
        EXPECT_GE(countOf(faults, QStringLiteral("text cut at its top or bottom")), squeezed ? 2 : 0) << faults.join('\n').toStdString();
        if (!squeezed) {
            EXPECT_EQ(countOf(faults, QStringLiteral("text cut at its top or bottom")), 0) << faults.join('\n').toStdString();
        }
    }
}

// A chip that paints its own label at a fixed width (a priority) squeezed below its least.
class Chip final : public QWidget {
public:
    Chip() { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("Medium")) + 12, fontMetrics().height()}; }
};

TEST(LayoutCheck, AFixedWidthMarkSqueezedFails) {
    for (const bool squeezed : {true, false}) {
        QWidget root;
        auto* chip = new Chip;
        chip->setParent(&root);
        chip->setGeometry(0, 0, squeezed ? 20 : chip->minimumSizeHint().width(), chip->minimumSizeHint().height());
        const QStringList faults = faultsOf(root, {300, 100});
        EXPECT_EQ(countOf(faults, QStringLiteral("fixed-width mark squeezed")), squeezed ? 1 : 0) << faults.join('\n').toStdString();
    }
}

// Two names that differ only at their end, cut at their end, read the same;
// cut in their middle they read apart.
TEST(LayoutCheck, NamesThatReadTheSameOnceCutFail) {
    for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        for (const char* name : {"Abdulrahman bin Mohammed Al Otaibi", "Abdulrahman bin Mohammed Al Shehri"}) {
            auto* label = new ElidedLabel(QString::fromLatin1(name), 13, &AppColorTokens::textPrimary);
            label->setElideMode(mode);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            column->addWidget(label);
        }
        const QStringList faults = faultsOf(root, {160, 80});
        EXPECT_EQ(countOf(faults, QStringLiteral("cut names read the same")), mode == Qt::ElideRight ? 1 : 0) << faults.join('\n').toStdString();
    }
}

// A dialog asking more height than the window it is drawn in leaves its buttons out of reach.
TEST(LayoutCheck, ADialogTallerThanTheWindowFails) {
    for (const int rows : {30, 3}) {
        QWidget root;
        auto* dialog = new QDialog(&root);
        dialog->setWindowFlags(Qt::Widget);  // drawn in the page, as the shots draw dialogs
        auto* column = new QVBoxLayout(dialog);
        for (int i = 0; i < rows; ++i) column->addWidget(new QLineEdit);
        column->addWidget(new QPushButton(QStringLiteral("Save")));
        auto* page = new QVBoxLayout(&root);
        page->addWidget(dialog);
        root.resize(400, 300);
        root.show();
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList faults = dialogFitFaults(&root, 300);
        EXPECT_EQ(countOf(faults, QStringLiteral("dialog taller than the window")), rows > 10 ? 1 : 0) << faults.join('\n').toStdString();
    }
}

// A list wider than its view shows its sideways scroll bar: with it turned
// off, the amount past the edge is reached by nothing but a sideways wheel.
TEST(LayoutCheck, AListWiderThanItsViewWithoutItsSidewaysScrollBarFails) {
    struct Case {
        const char* name;
        int amountWidth;
        Qt::ScrollBarPolicy bar;
        bool fault;
    };
    const Case cases[] = {
        {"in view, the bar off", 110, Qt::ScrollBarAlwaysOff, false},
        {"wider, the bar shown", 400, Qt::ScrollBarAsNeeded, false},
        {"wider, the bar off", 400, Qt::ScrollBarAlwaysOff, true},
    };
    for (const Case& c : cases) {
        QWidget root;
        auto* view = new QTableView;
        QStandardItemModel model(0, 2);
        auto* amount = new QStandardItem(QStringLiteral("1,437,500.00"));
        amount->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        model.appendRow({new QStandardItem(QStringLiteral("Facade")), amount});
        view->setModel(&model);
        view->setHorizontalScrollBarPolicy(c.bar);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setColumnWidth(0, 200);
        view->setColumnWidth(1, c.amountWidth);
        (new QVBoxLayout(&root))->addWidget(view);
        const QStringList faults = faultsOf(root, {400, 200});
        EXPECT_EQ(countOf(faults, QStringLiteral("list wider than its view with no sideways scroll bar")), c.fault ? 1 : 0)
            << c.name << "\n" << faults.join('\n').toStdString();
    }
}

// A line whose start gives way before its figure draws its "…" where it is cut:
// narrower than its figure, the figure is clipped with none ("· 12,5"); cut to
// "…" alone, it says nothing. A page's subtitle wraps between its facts: a line
// wider than it, or more lines than its height holds, is cut with no "…".
TEST(LayoutCheck, ASubtitleClippedWithoutAnEllipsisFails) {
    const QString term = QStringLiteral("2/11/2026 · 22/5/1448 AH → 16/12/2027 · 18/7/1449 AH");
    const QString rent = QStringLiteral("12,500.00 SAR");
    struct Case {
        const char* name;
        int width;
        QString fault;
    };
    for (const Case& c : {Case{"whole", 800, {}}, Case{"name cut before its figure", 260, {}},
                         Case{"figure clipped", 60, QStringLiteral("text cut without an ellipsis")}}) {
        QWidget root;
        auto* line = new ElidedLabel(term, 13, &AppColorTokens::textSubtle);
        line->setTail(QStringLiteral(" · ") + rent);
        line->setFixedWidth(c.width);
        (new QVBoxLayout(&root))->addWidget(line, 0, Qt::AlignLeft | Qt::AlignTop);
        const QStringList faults = faultsOf(root, {900, 120});
        EXPECT_EQ(countOf(faults, QStringLiteral("text cut without an ellipsis")), c.fault.isEmpty() ? 0 : 1) << c.name << faults.join('\n').toStdString();
    }
    {
        QWidget root;
        auto* place = new ElidedLabel(QStringLiteral("عمارة الياسمين السكنية — شقة 12"), 13, &AppColorTokens::textSubtle);
        place->setFixedWidth(QFontMetrics(place->paintFont()).horizontalAdvance(QChar(0x2026)) + 2);
        (new QVBoxLayout(&root))->addWidget(place, 0, Qt::AlignLeft | Qt::AlignTop);
        const QStringList faults = faultsOf(root, {400, 120});
        EXPECT_EQ(countOf(faults, QStringLiteral("text reads only")), 1) << faults.join('\n').toStdString();
    }
    struct Lines {
        const char* name;
        int width, height;
        QString fault;
    };
    const QFontMetrics small(DvTheme::font(textStyleSpec(DvTextStyle::BodySmall).size));
    const int one = small.height(), termWidth = small.horizontalAdvance(term) + 4;
    for (const Lines& c : {Lines{"one line", 900, one, {}}, Lines{"two lines", termWidth, 3 * one, {}},
                          Lines{"two lines in one's height", termWidth, one, QStringLiteral("subtitle cut at its bottom")},
                          Lines{"narrower than its term", termWidth / 2, 6 * one, QStringLiteral("subtitle cut without an ellipsis")}}) {
        QWidget root;
        auto* subtitle = new DetailSubtitle;
        subtitle->setFacts({{term}, {rent}});
        subtitle->setFixedSize(c.width, c.height);
        (new QVBoxLayout(&root))->addWidget(subtitle, 0, Qt::AlignLeft | Qt::AlignTop);
        const QStringList faults = faultsOf(root, {1000, 200});
        EXPECT_EQ(countOf(faults, QStringLiteral("subtitle cut")), c.fault.isEmpty() ? 0 : 1) << c.name << faults.join('\n').toStdString();
        if (!c.fault.isEmpty()) {
            EXPECT_EQ(countOf(faults, c.fault), 1) << c.name;
        }
    }
}
