#include "features/statements/presentation/statement_table.h"

#include "features/statements/presentation/statement_table_model.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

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
constexpr int kCellPadding = 32;  // the cell's inset either side and the style's own margins

// A cell with its row's divider under it.
class DividedCell final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (const QVariant bg = index.data(Qt::BackgroundRole); bg.isValid()) p->fillRect(option.rect, bg.value<QColor>());
        QStyleOptionViewItem o = option;
        o.rect = option.rect.adjusted(kInset, 0, -kInset, 0);
        o.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(p, o, index);
        p->save();
        p->setPen(DvTheme::tokens().divider);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kInset, 0);
    }
};

QTableView* makeView(StatementTableModel* model, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setItemDelegate(new DividedCell(v));
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(kRowHeight);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setHighlightSections(false);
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
    // their amounts stand under the lines' amounts.
    // The dates stand whole: when their share is short of the widest, the item
    // column (whose cells carry their text as a tooltip) gives them the difference.
    const int width = body_->viewport()->width();
    int w[5];
    int used = 0;
    for (int c = 0; c < 4; ++c) used += w[c] = width * kWeights[c] / kWeightSum;
    w[4] = width - used;
    int dates = 0;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const QModelIndex i = model_->index(r, 0);
        dates = std::max(dates, QFontMetrics(i.data(Qt::FontRole).value<QFont>()).horizontalAdvance(i.data().toString()) + kCellPadding);
    }
    const int give = std::min(dates - w[0], w[1] - body_->horizontalHeader()->minimumSectionSize());
    if (give > 0) {
        w[0] += give;
        w[1] -= give;
    }
    for (int c = 0; c < 5; ++c) {
        body_->setColumnWidth(c, w[c]);
        totals_->setColumnWidth(c, w[c]);
    }
}

}  // namespace dv
