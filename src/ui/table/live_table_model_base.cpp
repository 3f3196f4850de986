#include "ui/table/live_table_model_base.h"

#include <QHash>

namespace dv {
namespace {
// Beyond this many separate blocks of removed or added rows a reset is cheaper
// for the view than the blocks one by one (a new filter, a bulk import).
constexpr int kMaxBlocks = 64;

int blocks(const std::vector<bool>& marks) {
    int n = 0;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] && (i == 0 || !marks[i - 1])) ++n;
    return n;
}
}  // namespace

LiveTableModelBase::LiveTableModelBase(LiveQueryBase& query, QObject* parent)
    : QAbstractTableModel(parent), query_(&query), lastState_(query.state()) {
    connect(&query, &LiveQueryBase::changed, this, &LiveTableModelBase::onQueryRun);
}

LiveTableModelBase::LiveTableModelBase(QObject* parent) : QAbstractTableModel(parent), lastState_(LiveQueryBase::State::Loading) {}

void LiveTableModelBase::watch(LiveQueryBase* query) {
    if (query_) disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query) connect(query, &LiveQueryBase::changed, this, &LiveTableModelBase::onQueryRun);
    onQueryChanged();  // a new window: what it shows first did not arrive by a commit
}

int LiveTableModelBase::rowOfId(const QString& id) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].id == id) return int(i);
    return -1;
}

void LiveTableModelBase::setHighlightedId(const QString& id) {
    if (id == highlighted_) return;
    const int before = rowOfId(highlighted_);
    highlighted_ = id;
    for (const int row : {before, rowOfId(id)})
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}

void LiveTableModelBase::onQueryRun() {
    commitRun_ = query_ && query_->answersCommit();
    onQueryChanged();
    commitRun_ = false;
}

void LiveTableModelBase::onQueryChanged() {
    if (state() == LiveQueryBase::State::Data) rebuild();
    if (state() != lastState_) {
        lastState_ = state();
        emit stateChanged();
    }
}

void LiveTableModelBase::apply(std::vector<Entry> next, int sourceRows) {
    emit aboutToRefresh();
    touched_.clear();
    sourceRows_ = sourceRows;
    if (shown_.empty() || next.empty()) {
        if (!shown_.empty() || !next.empty()) reset(std::move(next));
        emit refreshed();
        return;
    }
    // A commit usually touches a few rows: only the span between the unchanged
    // head and tail is compared by id.
    const std::size_t common = std::min(shown_.size(), next.size());
    Span span;
    while (span.head < common && shown_[span.head].id == next[span.head].id) ++span.head;
    while (span.tail < common - span.head &&
           shown_[shown_.size() - 1 - span.tail].id == next[next.size() - 1 - span.tail].id)
        ++span.tail;
    const bool changedRows = span.head + span.tail < std::max(shown_.size(), next.size());
    // A result that names a record twice (a join) cannot be matched by id: reset.
    if (changedRows && (!diff(next, span) || shown_.size() != next.size())) {
        reset(std::move(next));
        emit refreshed();
        return;
    }
    // Same records in the same places now: take the new values. A row that
    // points at its new values already came in with this refresh.
    for (std::size_t i = 0; i < next.size(); ++i) {
        Entry& e = shown_[i];
        if (commitRun_ && (e.row == next[i].row || !sameValues(e.row, next[i].row))) touched_ << e.id;
        e.row = next[i].row;
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit refreshed();
}

void LiveTableModelBase::reset(std::vector<Entry> next) {
    beginResetModel();
    shown_ = std::move(next);
    endResetModel();
}

bool LiveTableModelBase::diff(const std::vector<Entry>& next, const Span& span) {
    const std::size_t oldEnd = shown_.size() - span.tail, newEnd = next.size() - span.tail;
    QHash<QString, int> nextPos, oldPos;
    nextPos.reserve(qsizetype(newEnd - span.head));
    oldPos.reserve(qsizetype(oldEnd - span.head));
    for (std::size_t i = span.head; i < newEnd; ++i) nextPos.insert(next[i].id, int(i));
    for (std::size_t i = span.head; i < oldEnd; ++i) oldPos.insert(shown_[i].id, int(i));
    if (std::size_t(nextPos.size()) != newEnd - span.head || std::size_t(oldPos.size()) != oldEnd - span.head) return false;
    std::vector<bool> gone, added;
    for (std::size_t i = span.head; i < oldEnd; ++i) gone.push_back(!nextPos.contains(shown_[i].id));
    for (std::size_t i = span.head; i < newEnd; ++i) added.push_back(!oldPos.contains(next[i].id));
    if (blocks(gone) + blocks(added) > kMaxBlocks) return false;
    removeGone(span.head, oldEnd, nextPos);
    reorderKept(next, span.head, newEnd, oldPos);
    insertNew(next, span.head, newEnd, oldPos);
    return true;
}

void LiveTableModelBase::removeGone(std::size_t from, std::size_t to, const QHash<QString, int>& nextPos) {
    // Bottom up, so the rows above keep their numbers.
    auto isGone = [&](std::size_t i) { return !nextPos.contains(shown_[i].id); };
    std::size_t end = to;
    while (end > from) {
        if (!isGone(end - 1)) {
            --end;
            continue;
        }
        std::size_t start = end - 1;
        while (start > from && isGone(start - 1)) --start;
        beginRemoveRows({}, int(start), int(end - 1));
        shown_.erase(shown_.begin() + qsizetype(start), shown_.begin() + qsizetype(end));
        endRemoveRows();
        end = start;
    }
}

void LiveTableModelBase::reorderKept(const std::vector<Entry>& next, std::size_t from, std::size_t to,
                                     const QHash<QString, int>& oldPos) {
    // The records both results share in the span, in the new order; the rows
    // of the span now hold exactly these, in the old order.
    std::vector<Entry> kept;
    for (std::size_t i = from; i < to; ++i)
        if (oldPos.contains(next[i].id)) kept.push_back(next[i]);
    const bool sameOrder = std::equal(kept.begin(), kept.end(), shown_.begin() + qsizetype(from),
                                      [](const Entry& a, const Entry& b) { return a.id == b.id; });
    if (sameOrder) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<QString, int> keptRow, currentRow;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        keptRow.insert(kept[i].id, int(from + i));
        currentRow.insert(shown_[from + i].id, int(from + i));
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        const auto moved = keptRow.constFind(shown_[std::size_t(i.row())].id);
        after << (moved == keptRow.constEnd() ? i : index(*moved, i.column()));
    }
    // The old values stay until the final change notice.
    for (Entry& e : kept) e.row = shown_[std::size_t(currentRow.value(e.id))].row;
    std::move(kept.begin(), kept.end(), shown_.begin() + qsizetype(from));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LiveTableModelBase::insertNew(const std::vector<Entry>& next, std::size_t from, std::size_t to,
                                   const QHash<QString, int>& oldPos) {
    // Top down: every row above `i` already stands where `next` has it.
    std::size_t i = from;
    while (i < to) {
        if (oldPos.contains(next[i].id)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < to && !oldPos.contains(next[end].id)) ++end;
        beginInsertRows({}, int(i), int(end - 1));
        shown_.insert(shown_.begin() + qsizetype(i), next.begin() + qsizetype(i), next.begin() + qsizetype(end));
        endInsertRows();
        i = end;
    }
}

}  // namespace dv
