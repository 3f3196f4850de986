#pragma once

#include "core/db/live_query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace dv {

// The part of a live table that needs no row type: the shown rows as ids, the
// query's state, and the refresh that turns a new result into row removals,
// moves and insertions (so selections and open editors stay on their records)
// before it marks every cell changed.
class LiveTableModelBase : public QAbstractTableModel {
    Q_OBJECT
public:
    LiveQueryBase::State state() const { return query_ ? query_->state() : LiveQueryBase::State::Loading; }
    std::optional<AppFailure> failure() const { return query_ ? query_->failure() : std::nullopt; }
    // Rows of the last result before the screen's filter; 0 while loading.
    int sourceRowCount() const { return sourceRows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    QString rowId(int row) const { return shown_.at(std::size_t(row)).id; }
    int rowOfId(const QString& id) const;  // -1 when not shown
    // A column's fixed width in pixels; 0 lets the view share out the rest.
    virtual int preferredWidth(int column) const = 0;
    // A column's share of the table's width by weight; 0 on any column: no shares.
    virtual int columnWeight(int column) const = 0;
    // The record whose row is tinted (primarySoft); empty: none.
    void setHighlightedId(const QString& id);
    const QString& highlightedId() const { return highlighted_; }
    // Records that a commit (a void, a payment, a restore) brought into the
    // list at the last refresh, or whose values it changed, in list order; a
    // new window, filter, order or date touches none. Read it at `refreshed`.
    const QStringList& touchedIds() const { return touched_; }

signals:
    // Around every refresh, so a view can keep its selection and scroll by id.
    void aboutToRefresh();
    void refreshed();
    // The query moved between loading, data and error.
    void stateChanged();

protected:
    struct Entry {
        QString id;
        const void* row;  // into the derived model's current rows
    };

    explicit LiveTableModelBase(LiveQueryBase& query, QObject* parent);
    // A model whose query comes later (watch()).
    explicit LiveTableModelBase(QObject* parent);
    // Follows `query` from now on (a window model's next window); its state
    // counts from here. Rows stay until the query's next data.
    void watch(LiveQueryBase* query);
    // Called when the query has new data; the derived model then calls apply().
    virtual void rebuild() = 0;
    // Whether two rows (the shown one and its record's new one) hold the same values.
    virtual bool sameValues(const void* shown, const void* next) const = 0;
    // Moves the shown rows to `next` (same id = same record).
    void apply(std::vector<Entry> next, int sourceRows);
    const void* rowAt(int row) const { return shown_[std::size_t(row)].row; }
    bool hasData() const { return query_ && query_->state() == LiveQueryBase::State::Data; }

private:
    // Rows at the head and tail that old and new results share in place.
    struct Span {
        std::size_t head = 0;
        std::size_t tail = 0;
    };
    void onQueryChanged();
    void onQueryRun();
    void reset(std::vector<Entry> next);
    // Removes, reorders and inserts the rows between head and tail; false
    // (and nothing done) when a reset serves the view better.
    bool diff(const std::vector<Entry>& next, const Span& span);
    void removeGone(std::size_t from, std::size_t to, const QHash<QString, int>& nextPos);
    void reorderKept(const std::vector<Entry>& next, std::size_t from, std::size_t to, const QHash<QString, int>& oldPos);
    void insertNew(const std::vector<Entry>& next, std::size_t from, std::size_t to, const QHash<QString, int>& oldPos);

    QPointer<LiveQueryBase> query_;
    QString highlighted_;
    std::vector<Entry> shown_;
    int sourceRows_ = 0;
    LiveQueryBase::State lastState_;
    bool commitRun_ = false;  // the refresh under way answers a commit to the query followed
    QStringList touched_;
};

}  // namespace dv
