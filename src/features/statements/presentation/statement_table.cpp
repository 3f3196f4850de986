#include "features/statements/presentation/statement_table.h"

#include "features/statements/presentation/statement_table_model.h"
#include "ui/components/leading_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {
namespace {

constexpr int kWeights[] = {2, 4, 2, 2, 2};
constexpr int kWeightSum = 12;
constexpr int kRowHeight = 34;
constexpr int kInset = 12;        // a cell's text from its edges
constexpr int kCellPadding = 2 * kInset + 6;  // the cell's inset and the style's own 3 px, either side

// A cell with its row's divider under it.
class DividedCell final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (const QVariant bg = index.data(Qt::BackgroundRole); bg.isValid()) p->fillRect(option.rect, bg.value<QColor>());
        QStyleOptionViewItem o = option;
        o.rect = option.rect.adjusted(kInset, 0, -kInset, 0);
        o.backgroundBrush = Qt::NoBrush;
        if (const QVariant elide = index.data(ElideRole); elide.isValid()) o.textElideMode = Qt::TextElideMode(elide.toInt());
        const QString sub = index.data(SubTextRole).toString();
        if (sub.isEmpty()) QStyledItemDelegate::paint(p, o, index);
        else paintTwoLines(p, o, index, sub);
        p->save();
        p->setPen(DvTheme::tokens().divider);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize hint = QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kInset, 0);
        const int twoLines = QFontMetrics(index.data(Qt::FontRole).value<QFont>()).height() + QFontMetrics(cellSecondLineFont(index)).height() + 10;
        hint.setHeight(std::max(kRowHeight, index.data(SubTextRole).toString().isEmpty() ? hint.height() : twoLines));
        return hint;
    }

private:
    // The item, and under it in smaller, quieter type whom it is from.
    void paintTwoLines(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index, const QString& sub) const {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // As far in as the style sets a one-line cell's text.
        const QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
        o.rect.adjust(margin, 0, -margin, 0);
        const QFontMetrics head(o.font), small(cellSecondLineFont(index));
        const int top = o.rect.center().y() - (head.height() + small.height()) / 2 + 1;
        p->save();
        p->setFont(o.font);
        const QVariant colour = index.data(Qt::ForegroundRole);
        p->setPen(colour.isValid() ? colour.value<QColor>() : DvTheme::tokens().textPrimary);
        drawLeadingText(*p, QRect(o.rect.left(), top, o.rect.width(), head.height()), o.text, o.direction, option.textElideMode);
        p->setFont(cellSecondLineFont(index));
        p->setPen(DvTheme::tokens().textSubtle);
        drawLeadingText(*p, QRect(o.rect.left(), top + head.height(), o.rect.width(), small.height()), sub, o.direction);
        p->restore();
    }
};

QTableView* makeView(StatementTableModel* model, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setItemDelegate(new DividedCell(v));
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);  // a line with whom it is from takes two
    v->verticalHeader()->setMinimumSectionSize(kRowHeight);
    v->verticalHeader()->setDefaultSectionSize(kRowHeight);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setMinimumSectionSize(24);  // the font-sized default would overrule the widths set here
    v->horizontalHeader()->setTextElideMode(Qt::ElideRight);  // a cut title shows it is cut; its tip gives it whole
    QFont weight;  // the weight the theme draws titles in, so they are cut where they are measured; the size follows the app
    weight.setWeight(QFont::DemiBold);
    v->horizontalHeader()->setFont(weight);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setFocusPolicy(Qt::NoFocus);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setFrameShape(QFrame::NoFrame);
    return v;
}

}  // namespace

StatementTable::StatementTable(StatementTableModel* model, QWidget* parent)
    : QWidget(parent), model_(model), body_(makeView(model, this)), totals_(makeView(model, this)) {
    totals_->horizontalHeader()->hide();
    totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setFixedHeight(kRowHeight);
    // The totals row grows with the text size: the view takes its height, so it is never cut at its bottom.
    connect(totals_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (row == model_->totalsRow() && height > 0) totals_->setFixedHeight(height);
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(body_, 1);
    column->addWidget(totals_);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        showRows();
        sizeColumns();
    });
    // The body's viewport gets its size after this widget's resize event.
    body_->viewport()->installEventFilter(this);
    showRows();
}

bool StatementTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_->viewport() && event->type() == QEvent::Resize) sizeColumns();
    return QWidget::eventFilter(watched, event);
}

void StatementTable::showRows() {
    const int last = model_->totalsRow();
    for (int r = 0; r < model_->rowCount(); ++r) {
        body_->setRowHidden(r, r == last);
        totals_->setRowHidden(r, r != last);
    }
    totals_->scrollToBottom();
}

void StatementTable::sizeColumns() {
    // The totals follow the body's columns (its scroll bar left out), so
    // their amounts stand under the lines' amounts. From the columns' shares:
    // the dates stand whole, taking from the item, then from the amounts down
    // to their widest figure; the item takes what the amounts can still give
    // for its widest first line (cut, it gives way in its middle and keeps a
    // receipt's number); then the amounts' titles take what the item can spare.
    const int width = body_->viewport()->width();
    int w[5];
    int used = 0;
    for (int c = 0; c < 4; ++c) used += w[c] = width * kWeights[c] / kWeightSum;
    w[4] = width - used;
    int widest[5] = {};  // each column's widest cell, measured once
    for (int r = 0; r < model_->rowCount(); ++r)
        for (int c = 0; c < 5; ++c) {
            const QModelIndex i = model_->index(r, c);
            widest[c] = std::max(widest[c], QFontMetrics(i.data(Qt::FontRole).value<QFont>()).horizontalAdvance(i.data().toString()) + kCellPadding);
        }
    auto move = [&w](int from, int to, int wanted, int least) {
        const int give = std::min(wanted, w[from] - least);
        if (give <= 0) return;
        w[from] -= give;
        w[to] += give;
    };
    const int itemLeast = width * 3 / kWeightSum;
    move(1, 0, widest[0] - w[0], itemLeast);
    for (int c = 2; c < 5; ++c) move(c, 0, widest[0] - w[0], widest[c]);  // a date has no tooltip: whole first
    const int item = widest[1];
    for (int c = 2; c < 5; ++c) move(c, 1, item - w[1], widest[c]);
    const QFontMetrics titles(body_->horizontalHeader()->font());  // in the weight they are drawn in
    for (int c = 2; c < 5; ++c) {
        const int title = titles.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + kCellPadding;
        move(1, c, title - w[c], std::max(item, itemLeast));
    }
    for (int c = 0; c < 5; ++c) {
        body_->setColumnWidth(c, w[c]);
        totals_->setColumnWidth(c, w[c]);
    }
}

}  // namespace dv
