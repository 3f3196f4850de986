#pragma once

#include "l10n/bi_text.h"
#include "ui/table/live_table_model_base.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"

#include <QFont>
#include <QHash>
#include <QIcon>

#include <algorithm>
#include <concepts>
#include <memory>

namespace dv {

// A list screen's model: the rows of a live query, the screen's own filter and
// order (pure functions over rows, kept in the screen's domain/ folder), and
// its columns. A commit that changes the query's tables refreshes it in place:
//   auto model = new LiveTableModel<Tenant>(*query, tenantColumns(), {}, this);
//   model->setFilter([text](const Tenant& t) { return matchesTenant(t, text); });
// The query outlives the model (the screen holds both).
template <typename Row>
class LiveTableModel final : public LiveTableModelBase {
public:
    using Rows = std::vector<Row>;
    using Filter = std::function<bool(const Row&)>;
    using Order = std::function<bool(const Row&, const Row&)>;
    using IdOf = std::function<QString(const Row&)>;

    // `idOf` names a row's record; empty: the row's `id` field.
    LiveTableModel(LiveQuery<Rows>& query, std::vector<TableColumn<Row>> columns, IdOf idOf = {},
                   QObject* parent = nullptr)
        : LiveTableModelBase(query, parent), query_(&query), columns_(std::move(columns)), idOf_(std::move(idOf)) {
        if constexpr (requires(const Row& r) { r.id; })
            if (!idOf_) idOf_ = [](const Row& r) { return QString(r.id); };
        if (hasData()) rebuild();
    }

    // A list too long to copy whole (a quarter of a million installments):
    // `source(limit)` gives a live query of the first `limit` rows in the
    // list's own filter and order, worked out by the query itself (in SQL). The
    // model starts with `pageSize` rows and asks for a page more whenever the
    // view reaches the end (Qt's canFetchMore / fetchMore). A new filter or
    // order is a new source (setSource); setFilter, setOrder and header sorts
    // do not apply. Until a new window's first run ends the rows shown stay.
    using WindowSource = std::function<std::unique_ptr<LiveQuery<Rows>>(int limit)>;
    LiveTableModel(WindowSource source, std::vector<TableColumn<Row>> columns, int pageSize, IdOf idOf = {},
                   QObject* parent = nullptr)
        : LiveTableModelBase(parent), columns_(std::move(columns)), idOf_(std::move(idOf)), pageSize_(std::max(1, pageSize)) {
        if constexpr (requires(const Row& r) { r.id; })
            if (!idOf_) idOf_ = [](const Row& r) { return QString(r.id); };
        setSource(std::move(source));
    }

    // Windowed: lists from the new source, from its first page again.
    void setSource(WindowSource source) {
        source_ = std::move(source);
        if (source_) load(pageSize_);
    }
    bool isWindowed() const { return bool(source_); }
    // Windowed: the rows asked for, and whether a larger or new window is on its way.
    int windowLimit() const { return limit_; }
    bool isFetching() const { return bool(pending_); }

    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && source_ && !pending_ && window_ && window_->value() &&
               int(window_->value()->size()) >= limit_;
    }
    void fetchMore(const QModelIndex& parent) override {
        if (canFetchMore(parent)) load(limit_ + pageSize_);
    }
    // Windowed: a window holding row `row` and the rest of its page, when the
    // window shown (or coming) is smaller: a record far down the list, found by
    // its position, is then in reach without paging to it.
    void fetchTo(int row) {
        const int want = (std::max(0, row) / pageSize_ + 1) * pageSize_;
        if (source_ && want > (pending_ ? pendingLimit_ : limit_)) load(want);
    }

    void setFilter(Filter filter) {
        filter_ = std::move(filter);
        if (hasData()) rebuild();
    }
    // The screen's order; a click on a header replaces it by that column's.
    void setOrder(Order order) {
        order_ = std::move(order);
        sortColumn_ = -1;
        if (hasData()) rebuild();
    }
    const Row& row(int r) const { return *static_cast<const Row*>(rowAt(r)); }
    const TableColumn<Row>& column(int c) const { return columns_[std::size_t(c)]; }

    int preferredWidth(int c) const override { return columns_[std::size_t(c)].width; }
    int columnWeight(int c) const override { return columns_[std::size_t(c)].weight; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const Row& r = row(index.row());
        const TableColumn<Row>& c = columns_[std::size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole: return c.text ? c.text(r) : QString();
        case Qt::TextAlignmentRole: return QVariant::fromValue(c.align | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (auto icon = c.icon ? c.icon(r) : std::nullopt) return cellIcon(*icon);
            if (auto dot = c.dot ? c.dot(r) : std::nullopt) return dotIcon(*dot);
            return {};
        case Qt::ForegroundRole:
            if (auto tone = c.tone ? c.tone(r) : std::nullopt) return cellToneColor(*tone);
            return {};
        case Qt::ToolTipRole:
            if (c.toolTip)
                if (QString tip = c.toolTip(r); !tip.isEmpty()) return tip;
            return {};
        case Qt::FontRole: return cellFont(c, r);
        case SortKeyRole: return sortKey(c, r);
        case PillToneRole:
            if (auto tone = c.pill ? c.pill(r) : std::nullopt) return int(*tone);
            return {};
        case RowIdRole: return idOf_(r);
        case AvatarRole: return c.avatar ? QVariant(c.avatar(r)) : QVariant();
        case SubTextRole: return c.subText ? QVariant(c.subText(r)) : QVariant();
        case Qt::AccessibleDescriptionRole:  // a screen reader hears the second line whole, cut or not
            if (QString sub = c.subText ? c.subText(r) : QString(); !sub.isEmpty()) return sub;
            return {};
        case SubCodeRole: return c.codeSubText ? QVariant(true) : QVariant();
        case TagRole:  // every cell of a tagged column reads alike, with or without its pill
            if (!c.tag) return {};
            if (auto tag = c.tag(r)) return tag->label;
            return QString();
        case TagToneRole:
            if (auto tag = c.tag ? c.tag(r) : std::nullopt) return int(tag->tone);
            return {};
        case SubToneRole:
            if (auto tone = c.subTone ? c.subTone(r) : std::nullopt) return int(*tone);
            return {};
        case Qt::BackgroundRole:
            if (!highlightedId().isEmpty() && idOf_(r) == highlightedId()) return DvTheme::tokens().primarySoft;
            return {};
        case ActionsRole:
            if (!c.actions) return {};
            return QVariant::fromValue(c.actions(r));
        case PillTextRole: return c.pillText ? QVariant(c.pillText(r)) : QVariant();
        case WholeRole: return c.whole ? QVariant(true) : QVariant();
        case NameRole: return c.name || c.avatar ? QVariant(true) : QVariant();
        case ElideRole: return c.elide == Qt::ElideRight ? QVariant() : QVariant(int(c.elide));
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
        const TableColumn<Row>& c = columns_[std::size_t(section)];
        // The tip carries a header the fit had to cut (a figure keeps its width, its header may give way).
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return bi(c.headerAr, c.headerEn);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.align | Qt::AlignVCenter);
        return {};
    }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override {
        sortColumn_ = column;
        sortOrder_ = order;
        if (hasData()) rebuild();
    }

protected:
    void rebuild() override {
        // The model keeps its own copy: the query's result is replaced on its next run.
        auto fresh = std::make_shared<const Rows>(source_ ? *window_->value() : *query_->value());
        std::vector<const Row*> picked;
        picked.reserve(fresh->size());
        for (const Row& r : *fresh)
            if (source_ || !filter_ || filter_(r)) picked.push_back(&r);
        if (!source_) arrange(picked);
        std::vector<Entry> entries;
        entries.reserve(picked.size());
        for (const Row* r : picked) entries.push_back({idOf_(*r), r});
        std::swap(rows_, fresh);  // the old rows live until apply() has moved off them
        apply(std::move(entries), int(rows_->size()));
    }
    bool sameValues(const void* shown, const void* next) const override {
        static_assert(std::equality_comparable<Row>, "a list's row compares by value (a defaulted operator==)");
        return *static_cast<const Row*>(shown) == *static_cast<const Row*>(next);
    }

private:
    // Starts the window of `limit` rows; it replaces the shown one when its first run ends.
    void load(int limit) {
        pending_ = source_(limit);
        pendingLimit_ = limit;
        LiveQuery<Rows>* next = pending_.get();
        QObject::connect(next, &LiveQueryBase::changed, this, [this, next] {
            if (pending_.get() == next && next->state() != LiveQueryBase::State::Loading) adopt();
        });
    }
    void adopt() {
        std::unique_ptr<LiveQuery<Rows>> old = std::move(window_);
        window_ = std::move(pending_);
        limit_ = pendingLimit_;
        watch(window_.get());
    }

    // Icons are drawn once per kind and theme colour, not per cell.
    QIcon cellIcon(DvIcon icon) const {
        const QColor color = DvTheme::tokens().textMuted;
        const quint64 key = (quint64(icon) << 32) | color.rgba();
        auto it = icons_.constFind(key);
        if (it == icons_.constEnd()) it = icons_.insert(key, dvIcon(icon, color, 16));
        return *it;
    }

    QIcon dotIcon(const QColor& color) const {
        const quint64 key = (quint64(0xD07) << 32) | color.rgba();
        auto it = icons_.constFind(key);
        if (it == icons_.constEnd()) it = icons_.insert(key, tableDot(color));
        return *it;
    }
    static QVariant cellFont(const TableColumn<Row>& c, const Row& r) {
        const bool struck = c.struck && c.struck(r);
        if (!struck && !c.monospace && !c.semiBold) return {};
        QFont font = c.monospace ? dvCodeFont(13) : DvTheme::font(13);
        font.setStrikeOut(struck);
        if (c.semiBold) font.setWeight(QFont::DemiBold);
        return font;
    }

    static QVariant sortKey(const TableColumn<Row>& c, const Row& r) {
        if (c.sortKey) return c.sortKey(r);
        return c.text ? c.text(r) : QString();
    }

    void arrange(std::vector<const Row*>& picked) const {
        if (sortColumn_ >= 0 && sortColumn_ < columnCount()) {
            const TableColumn<Row>& c = columns_[std::size_t(sortColumn_)];
            std::vector<std::pair<QVariant, const Row*>> keyed;
            keyed.reserve(picked.size());
            for (const Row* r : picked) keyed.emplace_back(sortKey(c, *r), r);
            const bool descending = sortOrder_ == Qt::DescendingOrder;
            std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
                const auto cmp = QVariant::compare(a.first, b.first);
                return descending ? cmp == QPartialOrdering::Greater : cmp == QPartialOrdering::Less;
            });
            for (std::size_t i = 0; i < keyed.size(); ++i) picked[i] = keyed[i].second;
        } else if (order_) {
            std::stable_sort(picked.begin(), picked.end(), [this](const Row* a, const Row* b) { return order_(*a, *b); });
        }
    }

    LiveQuery<Rows>* query_ = nullptr;
    std::vector<TableColumn<Row>> columns_;
    IdOf idOf_;
    Filter filter_;
    Order order_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::shared_ptr<const Rows> rows_;
    // Windowed: the source, the window shown and the one coming.
    WindowSource source_;
    int pageSize_ = 0;
    int limit_ = 0;
    int pendingLimit_ = 0;
    std::unique_ptr<LiveQuery<Rows>> window_;
    std::unique_ptr<LiveQuery<Rows>> pending_;
    mutable QHash<quint64, QIcon> icons_;
};

}  // namespace dv
