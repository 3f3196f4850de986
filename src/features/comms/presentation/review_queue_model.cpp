/*
 * Joins two live queries into one two-level item model. takeGroups keeps shown_ in step with the
 * groups' counts and is what inserts and removes lines; takeWindow only swaps the drafts held for
 * a stretch of each group and announces the lines that differ. The queries report separately, so
 * the drafts held and a group's count can disagree for a while, which is why index and
 * indexOfDraft check rows against the count. A top index carries internal id 0 and a draft index
 * its group's key, and the lookups find their way back to shown_ by these.
 */
#include "features/comms/presentation/review_queue_model.h"

#include "features/comms/data/comms_repository.h"
#include "features/comms/domain/message_labels.h"
#include "features/comms/presentation/comms_widgets.h"
#include "features/comms/presentation/queue_line.h"
#include "l10n/bi_text.h"

#include <algorithm>
#include <climits>

namespace dv {
namespace {

const QueueDraft* rowAt(const std::vector<QueueDraft>& rows, int offset, int position) {
    // The position counts from the group's first draft, the vector from offset: with offset 50,
    // position 52 is rows[2], while 49 lies before the rows and gives nullptr.
    const int at = position - offset;
    return at >= 0 && at < int(rows.size()) ? &rows[std::size_t(at)] : nullptr;
}

}  // namespace

// The window starts with no ranges, so every draft line stays unread until showWindow names some.
ReviewQueueModel::ReviewQueueModel(const CommsRepository& repository, QObject* parent)
    : QAbstractItemModel(parent), groups_(repository.watchQueueGroups()), window_(repository.watchQueueWindow({})) {
    connect(groups_.get(), &LiveQueryBase::changed, this, &ReviewQueueModel::takeGroups);
    connect(window_.get(), &LiveQueryBase::changed, this, &ReviewQueueModel::takeWindow);
}

ReviewQueueModel::~ReviewQueueModel() = default;

void ReviewQueueModel::showWindow(QueueWindow window) {
    if (window != window_->window()) window_->setWindow(std::move(window));
}

int ReviewQueueModel::positionOf(const QString& ruleKey) const {
    const auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Group& g) { return g.group.ruleKey == ruleKey; });
    return it == shown_.end() ? -1 : int(it - shown_.begin());
}

// nextKey_ only grows, so an index left over from a removed group finds -1 here and not some newer
// group.
int ReviewQueueModel::positionOfKey(quintptr key) const {
    const auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Group& g) { return g.key == key; });
    return it == shown_.end() ? -1 : int(it - shown_.begin());
}

void ReviewQueueModel::takeGroups() {
    // In any other state the lines already shown stay as they are.
    if (groups_->state() != LiveQueryBase::State::Data || !groups_->value()) return;
    const std::vector<QueueGroup>& fresh = *groups_->value();
    const auto inFresh = [&](const QString& key) {
        return std::any_of(fresh.begin(), fresh.end(), [&](const QueueGroup& g) { return g.ruleKey == key; });
    };
    // Goes backwards so that an erased group does not shift the ones still to be checked.
    for (int i = int(shown_.size()) - 1; i >= 0; --i) {
        if (inFresh(shown_[std::size_t(i)].group.ruleKey)) continue;
        beginRemoveRows({}, i, i);
        shown_.erase(shown_.begin() + i);
        endRemoveRows();
    }
    for (const QueueGroup& g : fresh) {
        int at = positionOf(g.ruleKey);
        if (at < 0) {
            // The number of smaller keys is the place that keeps shown_ sorted by rule key: with a
            // and c shown, b gets 1 and lands between them.
            at = int(std::count_if(shown_.begin(), shown_.end(), [&](const Group& s) { return s.group.ruleKey < g.ruleKey; }));
            beginInsertRows({}, at, at);
            // The group arrives with its count set, so its draft lines come with it and need no
            // signal of their own. Keys start at 1 because 0 marks a top line.
            shown_.insert(shown_.begin() + at, Group{.group = g, .key = nextKey_++, .offset = 0, .rows = {}});
            endInsertRows();
            continue;
        }
        // The lines a count gains or loses come and go at the group's end: the
        // window's run says which drafts now stand where.
        Group& s = shown_[std::size_t(at)];
        const QModelIndex parent = index(at, 0);
        const int was = int(s.group.count), now = int(g.count);
        if (now == was) continue;
        // Both ends of a range are included: going from 3 to 5 inserts rows 3 to 4, going from 5
        // to 3 removes rows 3 to 4.
        if (now > was) beginInsertRows(parent, was, now - 1);
        else beginRemoveRows(parent, now, was - 1);
        // rowCount reads this count, so it has to change between the begin and the end call.
        s.group.count = g.count;
        if (now > was) endInsertRows();
        else endRemoveRows();
        emit dataChanged(parent, parent);
    }
}

void ReviewQueueModel::takeWindow() {
    if (window_->state() != LiveQueryBase::State::Data || !window_->value()) return;
    const QueueWindowRows& fresh = *window_->value();
    for (std::size_t g = 0; g < shown_.size(); ++g) {
        Group& s = shown_[g];
        std::vector<QueueDraft> rows;
        // A group without a range in the window keeps these defaults and so lets go of the drafts
        // it held.
        int offset = 0;
        for (std::size_t i = 0; i < fresh.window.size(); ++i)
            if (fresh.window[i].ruleKey == s.group.ruleKey) {
                offset = fresh.window[i].offset;
                rows = fresh.rows[i];
            }
        // Only the lines whose draft differs are painted again.
        int first = INT_MAX, last = -1;
        // A side without rows lends no start of its own: with nothing held and 50 rows arriving at
        // offset 100, the scan covers 100 to 149 and not 0 to 149.
        const int from = std::min(s.rows.empty() ? offset : s.offset, rows.empty() ? s.offset : offset);
        const int to = std::max(s.offset + int(s.rows.size()), offset + int(rows.size()));
        for (int p = from; p < to; ++p) {
            const QueueDraft* was = rowAt(s.rows, s.offset, p);
            const QueueDraft* now = rowAt(rows, offset, p);
            // The pointers lead into two different vectors, so they are equal only when both are
            // null, a line unread before and after.
            if (was == now || (was && now && *was == *now)) continue;
            first = std::min(first, p);
            last = std::max(last, p);
        }
        // Stored before the signal, whose receivers read the new drafts back through the model.
        s.offset = offset;
        s.rows = std::move(rows);
        // The rows may reach past a count that has since shrunk, and no index exists there. With
        // no difference found, last stays -1 and nothing is sent.
        last = std::min<int>(last, int(s.group.count) - 1);
        if (first <= last) {
            const QModelIndex parent = index(int(g), 0);
            emit dataChanged(index(first, 0, parent), index(last, 0, parent));
        }
    }
}

const QueueGroup* ReviewQueueModel::groupOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const int at = isGroup(index) ? index.row() : positionOfKey(index.internalId());
    return at >= 0 && at < int(shown_.size()) ? &shown_[std::size_t(at)].group : nullptr;
}

const QueueDraft* ReviewQueueModel::draft(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index)) return nullptr;
    const int at = positionOfKey(index.internalId());
    if (at < 0) return nullptr;
    const Group& s = shown_[std::size_t(at)];
    return rowAt(s.rows, s.offset, index.row());
}

QModelIndex ReviewQueueModel::groupIndex(const QString& ruleKey) const {
    const int at = positionOf(ruleKey);
    return at < 0 ? QModelIndex() : index(at, 0);
}

// Rows held beyond the group's present count are passed over, since index would have no line for
// them.
QModelIndex ReviewQueueModel::indexOfDraft(const QString& id) const {
    for (std::size_t g = 0; g < shown_.size(); ++g) {
        const Group& s = shown_[g];
        for (std::size_t i = 0; i < s.rows.size(); ++i)
            if (s.rows[i].draft.id == id && s.offset + int(i) < s.group.count)
                return index(s.offset + int(i), 0, index(int(g), 0));
    }
    return {};
}

QModelIndex ReviewQueueModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < int(shown_.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (!isGroup(parent) || parent.row() >= int(shown_.size())) return {};
    const Group& s = shown_[std::size_t(parent.row())];
    return row < s.group.count ? createIndex(row, 0, s.key) : QModelIndex();
}

// The group's row is looked up by key each time, so a draft's index still finds its parent after a
// group was inserted above it.
QModelIndex ReviewQueueModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroup(child)) return {};
    const int at = positionOfKey(child.internalId());
    return at < 0 ? QModelIndex() : createIndex(at, 0, quintptr(0));
}

// Counts all drafts of the group, read or not; a draft line has no children.
int ReviewQueueModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(shown_.size());
    if (!isGroup(parent) || parent.row() >= int(shown_.size())) return 0;
    return int(shown_[std::size_t(parent.row())].group.count);
}

int ReviewQueueModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ReviewQueueModel::data(const QModelIndex& index, int role) const {
    const QueueGroup* group = groupOf(index);
    if (!group) return {};
    if (isGroup(index)) {
        const QString label = ruleLabel(CurrentLanguage::catalogue(), group->ruleKey);
        switch (role) {
        case Qt::DisplayRole: return label;
        case Qt::AccessibleTextRole: return label + QStringLiteral(", ") + CurrentLanguage::catalogue().msgQueueCount(group->count);
        case RuleKeyRole: return group->ruleKey;
        default: return {};
        }
    }
    // Null for an unread line, which still answers with its rule key: the view needs that to know
    // which drafts to ask for.
    const QueueDraft* d = draft(index);
    switch (role) {
    case RuleKeyRole: return group->ruleKey;
    case DraftIdRole: return d ? QVariant(d->draft.id) : QVariant();
    case Qt::DisplayRole: return d ? QVariant(oneLine(d->draft.renderedBody, QStringLiteral(" · "))) : QVariant();
    case Qt::AccessibleTextRole: return d ? QVariant(queueLineSpoken(*d)) : QVariant();
    default: return {};
    }
}

}  // namespace dv
