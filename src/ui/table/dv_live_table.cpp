#include "ui/table/dv_live_table.h"

#include "core/domain/failure_text.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/table/column_fit.h"
#include "ui/table/live_table_model_base.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace dv {
namespace {
// More than a user's act touches (an import, a name shown on many rows) leaves the place as it is.
constexpr int kActedOnRows = 4;
}  // namespace

DvLiveTable::DvLiveTable(LiveTableModelBase* model, DvEmptyState* empty, DvEmptyState* noMatches, QWidget* parent)
    : QWidget(parent),
      model_(model),
      table_(new QTableView),
      stack_(new QStackedLayout(this)),
      empty_(empty),
      noMatches_(noMatches ? noMatches : empty),
      error_(new DvEmptyState(DvIcon::Error, bi(QStringLiteral("تعذّر تحميل البيانات"), QStringLiteral("The data could not be loaded")),
                              QString())),
      errorCode_(error_->messageLabel()) {
    auto* loadingLabel = new QLabel(bi(QStringLiteral("جارٍ التحميل…"), QStringLiteral("Loading…")));
    setTextStyle(loadingLabel, DvTextStyle::BodySmall);
    loadingLabel->setAlignment(Qt::AlignCenter);
    loading_ = loadingLabel;

    table_->setModel(model_);
    table_->setItemDelegate(new TableCellDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sideways by the pixel: scrolled by the column, the far side stopped short of the last one in a
    // right-to-left list (its buttons stayed a few pixels under the down bar, drawn as "…").
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    // Rows never measure their contents: one height for all, so 250,000 rows lay out at once.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    applyRowHeight();
    connect(&DvTheme::instance(), &DvTheme::changed, this, &DvLiveTable::applyRowHeight);
    auto* header = table_->horizontalHeader();
    header->setHighlightSections(false);
    fitColumnsToWidth(table_, [model = model_](int c) { return model->preferredWidth(c); },
                      [model = model_](int c) { return model->columnWeight(c); });
    // No column sorted until a header is clicked: the screen's own order stands.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);

    stack_->addWidget(loading_);
    stack_->addWidget(table_);
    if (empty_) stack_->addWidget(empty_);
    if (noMatches_ != empty_) stack_->addWidget(noMatches_);
    stack_->addWidget(error_);

    connect(model_, &LiveTableModelBase::stateChanged, this, &DvLiveTable::updateShowing);
    connect(model_, &LiveTableModelBase::aboutToRefresh, this, &DvLiveTable::remember);
    connect(model_, &LiveTableModelBase::refreshed, this, [this] {
        restore();
        updateShowing();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { emit currentChanged(now.isValid() ? model_->rowId(now.row()) : QString()); });
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& i) { emit activated(model_->rowId(i.row())); });
    table_->viewport()->installEventFilter(this);
    updateShowing();
}

void DvLiveTable::setRowHeight(int pixels) {
    baseRowHeight_ = pixels;
    applyRowHeight();
}

// A name over its second line needs the room its two fonts take.
void DvLiveTable::applyRowHeight() {
    const int height = qRound(baseRowHeight_ * std::max(1.0, DvTheme::textScale()));
    if (height == rowHeight()) return;
    table_->verticalHeader()->setDefaultSectionSize(height);
    updateGeometry();  // the least height a list column keeps for its rows
}

int DvLiveTable::rowHeight() const { return table_->verticalHeader()->defaultSectionSize(); }

bool DvLiveTable::eventFilter(QObject* watched, QEvent* event) {
    // Rows a commit touched while the list was out of sight come into view as it shows, once it is laid out.
    if (watched == table_->viewport() && event->type() == QEvent::Show && !actedOn_.isEmpty())
        QTimer::singleShot(0, this, [this] { showActedOn(true); });
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = table_->indexAt(pos);
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            // Buttons the view's edge cuts are drawn in the cell's part in view, or as a "…" where they do not fit it:
            // pressing there does nothing.
            const QRect cell = table_->visualRect(index);
            if (TableCellDelegate::cutAtViewEdge(*table_, cell, index) && index.data(ActionsRole).isValid()) return true;
            const QString id = model_->rowId(index.row());
            const QVariant actions = index.data(ActionsRole);
            if (actions.isValid()) {
                const auto list = actions.value<QList<CellAction>>();
                const int at = TableCellDelegate::actionAt(TableCellDelegate::shownPart(*table_, cell), list, table_->layoutDirection(), pos);
                if (at >= 0) {
                    emit actionTriggered(id, list[at].key);
                    return true;
                }
            }
            emit rowClicked(id);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString DvLiveTable::currentId() const {
    const QModelIndex i = table_->selectionModel()->currentIndex();
    return i.isValid() ? model_->rowId(i.row()) : QString();
}

void DvLiveTable::selectId(const QString& id) {
    const int row = model_->rowOfId(id);
    if (row < 0) return;
    table_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(model_->index(row, 0));
}

void DvLiveTable::setHeaderOnNoMatches(bool on) {
    headerOnNoMatches_ = on;
    updateShowing();
}

void DvLiveTable::updateShowing() {
    Showing next = Showing::Rows;
    switch (model_->state()) {
    case LiveQueryBase::State::Loading: next = model_->rowCount() > 0 ? Showing::Rows : Showing::Loading; break;
    case LiveQueryBase::State::Error: next = Showing::Error; break;
    case LiveQueryBase::State::Data:
        if (model_->sourceRowCount() == 0) next = empty_ ? Showing::Empty : Showing::NoMatches;
        else if (model_->rowCount() == 0) next = Showing::NoMatches;
        break;
    }
    if (next == Showing::Error && model_->failure()) errorCode_->setText(failureText(model_->failure()));
    const bool changed = std::exchange(showing_, next) != next;
    QWidget* page = table_;
    switch (next) {
    case Showing::Loading: page = loading_; break;
    case Showing::Rows: break;
    case Showing::Empty: page = empty_; break;
    case Showing::NoMatches: page = headerOnNoMatches_ ? static_cast<QWidget*>(table_) : noMatches_; break;
    case Showing::Error: page = error_; break;
    }
    stack_->setCurrentWidget(page);
    // The rows' least width counts only while they show, and a list column keeps
    // the height of up to kLeastRows of them: asked again as they come and go.
    if (changed || next == Showing::Rows) updateGeometry();
}

int DvLiveTable::leastWidth() const {
    if (stack_->currentWidget() != table_) return 0;
    // The down bar's room counts whether it shows or not, so giving the rows this
    // width never takes away the height that would call the bar.
    const QScrollBar* bar = table_->verticalScrollBar();
    const bool barRoom = !bar->isVisibleTo(this) && table_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return fittedLeastWidth(*table_) + width() - table_->viewport()->width() + (barRoom ? bar->sizeHint().width() : 0);
}

int DvLiveTable::leastHeight() const {
    if (stack_->currentWidget() != table_) return 0;
    const int rows = std::clamp(model_->rowCount(), 1, kLeastRows);
    const int frame = 2 * table_->frameWidth();
    // The sideways bar's room counts whether it shows or not, as leastWidth counts the down bar's: the bar
    // comes as the list narrows (a page's own bar calls it), after its column has taken this height.
    const QScrollBar* sideways = table_->horizontalScrollBar();
    const int bar = table_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ? sideways->sizeHint().height() : 0;
    return table_->horizontalHeader()->sizeHint().height() + rows * rowHeight() + frame + bar;
}

void DvLiveTable::remember() {
    selectedIds_.clear();
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) selectedIds_ << model_->rowId(i.row());
    currentId_ = currentId();
    const int top = table_->rowAt(0);
    topId_ = top >= 0 ? model_->rowId(top) : QString();
    topOffset_ = top >= 0 ? table_->rowViewportPosition(top) : 0;
    const QModelIndex current = table_->selectionModel()->currentIndex();
    currentInView_ = current.isValid() && table_->viewport()->rect().intersects(table_->visualRect(current));
    atTop_ = table_->verticalScrollBar()->value() == 0;
}

void DvLiveTable::restore() {
    // Rows that moved, left or came back after a reset are found again by their record.
    auto* selection = table_->selectionModel();
    QItemSelection wanted;
    for (const QString& id : std::as_const(selectedIds_))
        if (const int row = model_->rowOfId(id); row >= 0)
            wanted.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    if (wanted != selection->selection()) selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (!currentId_.isEmpty())
        if (const int row = model_->rowOfId(currentId_); row >= 0 && selection->currentIndex().row() != row)
            selection->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    table_->doItemsLayout();
    if (const int top = topId_.isEmpty() ? -1 : model_->rowOfId(topId_); top >= 0)
        table_->verticalScrollBar()->setValue(top * rowHeight() - topOffset_);
    // A later run that touches none keeps what the last one touched.
    if (const QStringList& touched = model_->touchedIds(); !touched.isEmpty())
        actedOn_ = touched.size() <= kActedOnRows ? touched : QStringList();
    showActedOn();
}

// Keeping the top row keeps the user's place, but the row a change was about
// may then lie outside the view: the current row that moved, or a record a
// commit brought in or changed (a void re-opens the oldest installment above
// the first row, or changes its figures in place, wherever the list was
// scrolled). A selected row, or the current row in view, is the user's place:
// then only a record touched at the view's edge comes into view. A list out of
// sight (another view or section shown while the commit came) does this as it
// shows again, and then the record touched wins over a place left behind: the
// user acted elsewhere (a void from the receipts) and comes back to see it.
void DvLiveTable::showActedOn(bool returning) {
    if (!table_->isVisible()) return;
    const QRect view = table_->viewport()->rect();
    const auto shows = [this, &view](int row) {
        const QRect at = table_->visualRect(model_->index(row, 0));
        return view.contains(QRect(view.left(), at.top(), 1, at.height()));
    };
    if (currentInView_)
        if (const QModelIndex current = table_->selectionModel()->currentIndex(); current.isValid() && !shows(current.row()))
            table_->scrollTo(current);
    const QStringList arrived = std::exchange(actedOn_, {});
    const QRect edge = view.adjusted(0, -rowHeight(), 0, rowHeight());
    int nearest = -1;
    for (const QString& id : arrived) {
        const int row = model_->rowOfId(id);
        if (row < 0) continue;
        if (shows(row)) return;
        const QRect at = table_->visualRect(model_->index(row, 0));
        const bool place = !returning && (currentInView_ || !selectedIds_.isEmpty());
        if (nearest < 0 && (!place || (atTop_ && at.bottom() < view.top()) || edge.intersects(at))) nearest = row;
    }
    if (nearest >= 0) table_->scrollTo(model_->index(nearest, 0));
}

void DvLiveTable::setLoadingView(QWidget* view) {
    const int at = stack_->indexOf(loading_);
    const bool current = stack_->currentWidget() == loading_;
    stack_->insertWidget(at, view);
    stack_->removeWidget(loading_);
    delete loading_;
    loading_ = view;
    if (current) stack_->setCurrentWidget(view);
}

}  // namespace dv
