#include "ui/table/live_table_model_base.h"

#include <QHash>

namespace dv {
namespace {
// Beyond this many separate blocks of removed or added rows a reset is cheaper
// for the view than the blocks one by one (a new filter, a first load).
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
    connect(&query, &LiveQueryBase::changed, this, &LiveTableModelBase::onQueryChanged);
}

int LiveTableModelBase::rowOfId(const QString& id) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].id == id) return int(i);
    return -1;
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
    sourceRows_ = sourceRows;
    const bool sameIds = next.size() == shown_.size() &&
                         std::equal(next.begin(), next.end(), shown_.begin(),
                                    [](const Entry& a, const Entry& b) { return a.id == b.id; });
    if (!sameIds) {
        QHash<QString, int> nextPos, oldPos;
        nextPos.reserve(qsizetype(next.size()));
        oldPos.reserve(qsizetype(shown_.size()));
        for (std::size_t i = 0; i < next.size(); ++i) nextPos.insert(next[i].id, int(i));
        for (std::size_t i = 0; i < shown_.size(); ++i) oldPos.insert(shown_[i].id, int(i));
        std::vector<bool> gone(shown_.size()), added(next.size());
        for (std::size_t i = 0; i < shown_.size(); ++i) gone[i] = !nextPos.contains(shown_[i].id);
        for (std::size_t i = 0; i < next.size(); ++i) added[i] = !oldPos.contains(next[i].id);
        if (shown_.empty() || next.empty() || blocks(gone) + blocks(added) > kMaxBlocks) {
            reset(std::move(next));
            emit refreshed();
            return;
        }
        removeGone(nextPos);
        reorderKept(next, oldPos);
        insertNew(next, oldPos);
    }
    // Same records in the same places now: take the new values.
    for (std::size_t i = 0; i < next.size(); ++i) shown_[i].row = next[i].row;
    if (!shown_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit refreshed();
}

void LiveTableModelBase::reset(std::vector<Entry> next) {
    beginResetModel();
    shown_ = std::move(next);
    endResetModel();
}

void LiveTableModelBase::removeGone(const QHash<QString, int>& nextPos) {
    // Bottom up, so the rows above keep their numbers.
    int end = int(shown_.size()) - 1;
    while (end >= 0) {
        if (nextPos.contains(shown_[std::size_t(end)].id)) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !nextPos.contains(shown_[std::size_t(start - 1)].id)) --start;
        beginRemoveRows({}, start, end);
        shown_.erase(shown_.begin() + start, shown_.begin() + end + 1);
        endRemoveRows();
        end = start - 1;
    }
}

void LiveTableModelBase::reorderKept(const std::vector<Entry>& next, const QHash<QString, int>& oldPos) {
    // The records both results share, in the new order.
    std::vector<Entry> kept;
    kept.reserve(shown_.size());
    for (const Entry& e : next)
        if (oldPos.contains(e.id)) kept.push_back(e);
    const bool sameOrder = std::equal(kept.begin(), kept.end(), shown_.begin(),
                                      [](const Entry& a, const Entry& b) { return a.id == b.id; });
    if (sameOrder) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<QString, int> keptPos, curPos;
    keptPos.reserve(qsizetype(kept.size()));
    curPos.reserve(qsizetype(shown_.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) keptPos.insert(kept[i].id, int(i));
    for (std::size_t i = 0; i < shown_.size(); ++i) curPos.insert(shown_[i].id, int(i));
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) to << index(keptPos.value(shown_[std::size_t(i.row())].id), i.column());
    // Keep the old values until the final change notice.
    for (Entry& e : kept) e.row = shown_[std::size_t(curPos.value(e.id))].row;
    shown_ = std::move(kept);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LiveTableModelBase::insertNew(const std::vector<Entry>& next, const QHash<QString, int>& oldPos) {
    // Left to right: everything before `i` already stands where `next` has it.
    std::size_t i = 0;
    while (i < next.size()) {
        if (oldPos.contains(next[i].id)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end + 1 < next.size() && !oldPos.contains(next[end + 1].id)) ++end;
        beginInsertRows({}, int(i), int(end));
        shown_.insert(shown_.begin() + qsizetype(i), next.begin() + qsizetype(i), next.begin() + qsizetype(end) + 1);
        endInsertRows();
        i = end + 1;
    }
}

}  // namespace dv
