#include "ui/table/column_fit.h"

#include "ui/components/dv_pill.h"
#include "ui/components/read_apart.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_style.h"
#include "ui/theme/dv_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace dv {
namespace {

constexpr int kSampleRows = 200;  // rows measured for a column's widest value
constexpr int kCellPad = 24;      // a cell's text and its two edges
constexpr int kTextInset = 16;    // the room the delegate leaves beside an elided text or a second line
constexpr int kTextFloor = 72;    // a text column gives way down to its header, and not below this
constexpr int kSortMark = 16;     // the header's sort arrow
constexpr int kSortGap = DvStyle::kArrowGap;  // and the gap DvStyle leaves between it and the title
constexpr int kAvatar = TableCellDelegate::kAvatarRoom;  // a name's avatar and the gap after it
constexpr int kTagGap = 6;        // a tagged cell's text and its pill

// What a column holds decides when it gives way: a figure (an amount, a count,
// a date, a record number, a pill, buttons) never; a description first; a name next.
enum class Kind { Figure, Text, Name };

struct Need {
    Kind kind = Kind::Text;
    int want = 0;     // its widest value (a text: or its preferred width) and its header whole
    int widest = 0;   // a text: its widest cell, whatever its header or its preferred width
    int floor = 0;    // a figure: its widest value and a few letters of its header; a text: its header whole
    int least = 0;    // a text: the least it keeps (its second line, a name's first letters, rows still apart)
    int few = 0;      // a text beside a row's buttons, at the last: a few letters, its second line whole
    int leastCut = 0; // least and few with the second line given way too: before a figure or a button leaves the view
    int fewCut = 0;
    int apart = 0;    // a name, or a text cut in its middle: the least at which its rows read apart
    bool flexible = false;
    bool buttons = false;  // a row's buttons: kept in view
    int weight = 0;   // the column's share of the width, when every column has one
};

// The room a header's title takes whole, or with `cut` cut to its first letters
// and "…" (a figure's header never reads "…" alone). Only the sorted column
// keeps room for the arrow and its gap.
int headerWidth(const QTableView& view, int c, bool cut = false) {
    const QHeaderView* header = view.horizontalHeader();
    QFont font = header->font();
    font.setWeight(QFont::DemiBold);
    const QString text = view.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty()) return 0;
    const QFontMetrics fm(font);
    const bool arrow = header->isSortIndicatorShown() && header->sortIndicatorSection() == c;
    const int edges = 16 + (arrow ? kSortMark + kSortGap : 0) + 4;
    const int whole = fm.horizontalAdvance(text) + edges;
    return cut ? std::min(whole, fm.horizontalAdvance(text.left(3) + QChar(0x2026)) + edges) : whole;
}

// A cell's second line has no tooltip: the width it needs whole, 0 for none.
int secondLineWidth(const QModelIndex& i) {
    const QString sub = i.data(SubTextRole).toString();
    if (sub.isEmpty()) return 0;
    return QFontMetrics(cellSecondLineFont(i)).horizontalAdvance(sub) + kTextInset + (i.data(AvatarRole).isValid() ? kAvatar : 0);
}

// A table drawing its grid gives each cell a pixel less than its column.
int gridLine(const QTableView& view) { return view.showGrid() ? 1 : 0; }

// What of it is never cut: a cell whose tooltip gives it whole lets it give way.
int keptSecondLineWidth(const QTableView& view, const QModelIndex& i) {
    const int width = i.data(Qt::ToolTipRole).isValid() ? 0 : secondLineWidth(i);
    return width > 0 ? width + gridLine(view) : 0;
}

int cellWidth(const QTableView& view, const QModelIndex& i) {
    if (const QVariant actions = i.data(ActionsRole); actions.isValid())
        return TableCellDelegate::actionsWidth(actions.value<QList<CellAction>>());
    const QVariant fontData = i.data(Qt::FontRole);
    QFont font = fontData.isValid() ? fontData.value<QFont>() : view.font();
    const QString text = i.data(Qt::DisplayRole).toString();
    if (const QVariant tag = i.data(TagRole); tag.isValid()) {
        // Drawn semi-bold, then its pill ("VOID") after a gap: the number is kept whole beside it.
        font.setWeight(QFont::DemiBold);
        const QString label = tag.toString();
        return TableCellDelegate::taggedWidth(QFontMetrics(font).horizontalAdvance(text), label.isEmpty() ? 0 : pillSize(label).width());
    }
    // A person's name: semi-bold after its round avatar, as the delegate draws it.
    const bool avatar = i.data(AvatarRole).isValid();
    if (avatar) font.setWeight(QFont::DemiBold);
    const QFontMetrics fm(font);
    int width = fm.horizontalAdvance(text) + kCellPad + (avatar ? kAvatar : 0);
    if (i.data(PillToneRole).isValid()) {
        const QString label = i.data(PillTextRole).toString();
        width = label.isEmpty() ? pillSize(text).width() + 16 : fm.horizontalAdvance(text) + 6 + pillSize(label).width() + 16;
    }
    width = std::max(width, secondLineWidth(i) + gridLine(view));
    if (i.data(Qt::DecorationRole).isValid()) width += view.iconSize().isValid() ? view.iconSize().width() + 6 : 22;
    return width;
}

// Whether the rows of a column cut where they give way still read apart at
// `width`: bills of one kind differ only at their end ("— November",
// "— December"), two names may share their first words.
// The rows of a column cut where they give way, at `width`: bills of one kind
// differ only at their end ("— November", "— December"), two names may share
// their first words.
CutTexts cutAt(const QTableView& view, int c, const std::vector<int>& rows, int width) {
    const auto index = [&view, c, &rows](int k) { return view.model()->index(rows[std::size_t(k)], c); };
    return {int(rows.size()), [index](int k) { return index(k).data(Qt::DisplayRole).toString(); },
            [&view, index, width](int k, Qt::TextElideMode mode) {
                const QModelIndex i = index(k);
                const QVariant fontData = i.data(Qt::FontRole);
                QFont font = fontData.isValid() ? fontData.value<QFont>() : view.font();
                const bool avatar = i.data(AvatarRole).isValid();
                if (avatar) font.setWeight(QFont::DemiBold);
                const int icon = i.data(Qt::DecorationRole).isValid() ? (view.iconSize().isValid() ? view.iconSize().width() + 6 : 22) : 0;
                // A plain cell is measured as the delegate draws it: its icon's room, and a text in the other script cut beside its mark.
                const auto* delegate = qobject_cast<const TableCellDelegate*>(view.itemDelegateForIndex(i));
                const bool plain = !avatar && !i.data(SubTextRole).isValid() && !i.data(TagRole).isValid() && !i.data(PillToneRole).isValid();
                const int room = delegate && plain ? delegate->plainTextRoom(view, i, width) : width - kTextInset - icon - (avatar ? kAvatar : 0);
                return QFontMetrics(font).elidedText(i.data(Qt::DisplayRole).toString(), mode, room);
            }};
}

bool readsApart(const QTableView& view, int c, const std::vector<int>& rows, int width, Qt::TextElideMode mode) {
    return readApart(cutAt(view, c, rows, width), mode);
}

// The least width from `from` up to `to` at which they read apart.
int readApartWidth(const QTableView& view, int c, const std::vector<int>& rows, int from, int to, Qt::TextElideMode mode) {
    while (from < to) {
        const int mid = (from + to) / 2;
        if (readsApart(view, c, rows, mid, mode)) to = mid;
        else from = mid + 1;
    }
    return to;
}

// An amount, a count, a pill, buttons, or a text read whole (a date, a record number, a phone).
bool isFigure(const QModelIndex& i) {
    if (i.data(ActionsRole).isValid() || i.data(PillToneRole).isValid() || i.data(WholeRole).toBool()) return true;
    const auto align = Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt());
    return (align & Qt::AlignTrailing) || (align & Qt::AlignRight);
}

// Gives way `deficit` pixels from the columns of `kind`, down to `lower`:
// the widest first, every one capped at one level. Answers what is still short.
template <typename Lower>
int giveWay(std::vector<int>& w, const std::vector<Need>& needs, Kind kind, Lower lower, int deficit) {
    if (deficit <= 0) return deficit;
    int total = 0, top = 0;
    for (std::size_t c = 0; c < needs.size(); ++c)
        if (needs[c].kind == kind) {
            total += w[c];
            top = std::max(top, w[c]);
        }
    auto at = [&](int level) {
        int sum = 0;
        for (std::size_t c = 0; c < needs.size(); ++c)
            if (needs[c].kind == kind) sum += std::max(std::min(lower(c), w[c]), std::min(w[c], level));
        return sum;
    };
    int lo = 0, hi = top;  // the highest level that gives the deficit, or the least
    const int target = total - deficit;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (at(mid) <= target) lo = mid;
        else hi = mid - 1;
    }
    int after = 0;
    for (std::size_t c = 0; c < needs.size(); ++c)
        if (needs[c].kind == kind) after += w[c] = std::max(std::min(lower(c), w[c]), std::min(w[c], lo));
    return deficit - (total - after);
}

// The widths for `room` pixels. Every column starts at its want; short of room
// the descriptions give way to their headers, then the names; then the figures'
// headers to a few letters (a figure never gives way); then the descriptions
// and the names to the least they keep. Past that the table scrolls sideways.
// Room left over goes to the flexible texts, else to every text, else to the last column.
std::vector<int> share(const std::vector<Need>& needs, int room) {
    std::vector<int> w(needs.size());
    int deficit = -room;
    for (std::size_t c = 0; c < needs.size(); ++c) deficit += w[c] = needs[c].want;
    const auto floor = [&](std::size_t c) { return std::max(needs[c].floor, needs[c].apart); };
    const auto least = [&](std::size_t c) { return std::max(needs[c].least, needs[c].apart); };
    const auto few = [&](std::size_t c) { return std::max(std::min(needs[c].least, needs[c].few), needs[c].apart); };
    const bool buttons = std::any_of(needs.begin(), needs.end(), [](const Need& n) { return n.buttons; });
    // A text holds no more than its widest cell (its header or its own width aside) while another gives way.
    const auto widest = [&](std::size_t c) { return std::max(needs[c].widest, least(c)); };
    deficit = giveWay(w, needs, Kind::Text, widest, deficit);
    deficit = giveWay(w, needs, Kind::Name, widest, deficit);
    deficit = giveWay(w, needs, Kind::Text, floor, deficit);
    deficit = giveWay(w, needs, Kind::Name, floor, deficit);
    deficit = giveWay(w, needs, Kind::Figure, floor, deficit);
    deficit = giveWay(w, needs, Kind::Text, least, deficit);
    deficit = giveWay(w, needs, Kind::Name, least, deficit);
    // A row's buttons out of view cannot be pressed: the texts and names give way
    // to a few letters before the table scrolls them away.
    if (deficit > 0 && buttons) {
        deficit = giveWay(w, needs, Kind::Text, few, deficit);
        deficit = giveWay(w, needs, Kind::Name, few, deficit);
    }
    // Then, before a figure or a button leaves the view, a second line gives way too: it ends in "…" and
    // the cell's tooltip gives it whole (a unit keeps its number, its building's name is cut).
    const bool figures = std::any_of(needs.begin(), needs.end(), [](const Need& n) { return n.kind == Kind::Figure; });
    const auto bare = [&](std::size_t c) { return buttons ? std::min(needs[c].leastCut, needs[c].fewCut) : needs[c].leastCut; };
    if (deficit > 0 && figures) {
        const auto cut = [&](std::size_t c) { return std::max(bare(c), needs[c].apart); };
        deficit = giveWay(w, needs, Kind::Text, cut, deficit);
        deficit = giveWay(w, needs, Kind::Name, cut, deficit);
    }
    // At the normal text size a list never scrolls sideways: rows may read alike (each with its
    // tooltip) before a figure or a button leaves the view. Larger, it scrolls and they read apart.
    if (deficit > 0 && figures && DvTheme::textScale() <= 1.0) {
        deficit = giveWay(w, needs, Kind::Text, bare, deficit);
        deficit = giveWay(w, needs, Kind::Name, bare, deficit);
    }
    if (deficit >= 0 || needs.empty()) return w;
    const int spare = -deficit;
    std::vector<std::size_t> flexible;
    for (std::size_t c = 0; c < needs.size(); ++c)
        if (needs[c].flexible) flexible.push_back(c);
    for (std::size_t c = 0; c < needs.size() && flexible.empty(); ++c)  // every text has a width of its own: they share it
        if (needs[c].kind != Kind::Figure) flexible.push_back(c);
    if (flexible.empty()) flexible.push_back(needs.size() - 1);
    const int each = spare / int(flexible.size());
    for (std::size_t k = 0; k < flexible.size(); ++k)
        w[flexible[k]] += k + 1 == flexible.size() ? spare - each * int(flexible.size() - 1) : each;
    return w;
}

// The widths by weight: each column its share of `room`, but a column whose
// share is below its need keeps its need and the others share what is left, by
// their weights. None when the room is short of every column's need.
std::optional<std::vector<int>> byWeight(const std::vector<Need>& needs, int room) {
    const std::size_t n = needs.size();
    std::vector<int> least(n);
    int total = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (needs[c].weight <= 0) return std::nullopt;
        least[c] = needs[c].kind == Kind::Figure ? needs[c].want : std::max(needs[c].floor, needs[c].apart);
        total += least[c];
    }
    if (total > room) return std::nullopt;
    std::vector<bool> kept(n, false);  // at their need
    int free = room, weights = 0;
    for (bool changed = true; changed;) {
        changed = false;
        free = room;
        weights = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (kept[c]) free -= least[c];
            else weights += needs[c].weight;
        }
        for (std::size_t c = 0; c < n; ++c)
            if (!kept[c] && std::int64_t(least[c]) * weights > std::int64_t(free) * needs[c].weight) {
                kept[c] = true;
                changed = true;
            }
    }
    // Each share is cut from the running total, so no column is more than a pixel off its weight.
    std::vector<int> w(n);
    std::int64_t before = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (kept[c]) {
            w[c] = least[c];
            continue;
        }
        const std::int64_t after = before + needs[c].weight;
        w[c] = int(std::int64_t(free) * after / std::max(weights, 1) - std::int64_t(free) * before / std::max(weights, 1));
        before = after;
    }
    return w;
}

class ColumnFit final : public QObject {
public:
    ColumnFit(QTableView* view, std::function<int(int)> preferred, std::function<int(int)> weight)
        : QObject(view), view_(view), viewport_(view->viewport()), preferred_(std::move(preferred)), weight_(std::move(weight)) {
        view->horizontalHeader()->setStretchLastSection(false);
        view->horizontalHeader()->setMinimumSectionSize(24);  // the font-sized default would overrule the fit
        view->horizontalHeader()->setTextElideMode(Qt::ElideRight);  // a header that gives way shows it is cut
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            seen_.clear();
            seenSecond_.clear();
            later();
        });
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFit::measureInView);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFit::later);
        connect(view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &ColumnFit::later);  // the arrow's room moves
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFit::later);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The view itself is not read here: its viewport sends events while the view is being destroyed.
        if (watched == viewport_ && event->type() == QEvent::Resize) fit();
        // A new text size reaches the view's font after the style sheet's own pass, which may
        // resize it in a font of its own first: the widths are measured again in the font drawn.
        if (watched != viewport_ && event->type() == QEvent::FontChange) {
            seen_.clear();
            seenSecond_.clear();
            later();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            fit();
        });
    }

    void fit() {
        if (!view_ || !view_->model()) return;
        QAbstractItemModel* model = view_->model();
        const int columns = model->columnCount();
        const int room = view_->viewport()->width();
        if (columns == 0 || room <= 0) return;
        const std::vector<int> rows = sampledRows();
        if (seen_.size() != std::size_t(columns)) seen_.assign(std::size_t(columns), 0);
        if (seenSecond_.size() != std::size_t(columns)) seenSecond_.assign(std::size_t(columns), 0);
        std::vector<Need> needs(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            Need& n = needs[std::size_t(c)];
            const int header = headerWidth(*view_, c);
            int content = seen_[std::size_t(c)], second = seenSecond_[std::size_t(c)];
            bool figure = !rows.empty(), name = false, avatar = false;
            int tag = 0;  // a tagged cell's pill and the gap before it: the text's least is beside it
            for (int r : rows) {
                const QModelIndex i = model->index(r, c);
                if (const QString label = i.data(TagRole).toString(); !label.isEmpty()) tag = std::max(tag, pillSize(label).width() + kTagGap);
                n.buttons = n.buttons || !i.data(ActionsRole).value<QList<CellAction>>().isEmpty();
                content = std::max(content, cellWidth(*view_, i));
                second = std::max(second, keptSecondLineWidth(*view_, i));
                figure = figure && isFigure(i);
                avatar = avatar || i.data(AvatarRole).isValid();
                name = name || avatar || i.data(NameRole).toBool();
            }
            const int preferred = preferred_ ? preferred_(c) : 0;
            n.kind = figure ? Kind::Figure : name ? Kind::Name : Kind::Text;
            n.weight = weight_ ? weight_(c) : 0;
            n.flexible = !figure && preferred <= 0;
            n.want = std::max({header, content, figure ? 0 : preferred});
            if (n.want == 0) n.want = kTextFloor;
            n.widest = content > 0 ? content : n.want;
            if (figure) {
                // Never below its widest value; its header may give way to a few letters (elided, with its tip).
                n.floor = n.least = std::max({content, headerWidth(*view_, c, true), 24});
                continue;
            }
            // A description keeps a few letters; a name enough to be told, and, below, to tell its rows apart.
            const int keep = (name ? nameLeastWidth(view_->font()) + (avatar ? kAvatar : 0) : kTextFloor) + tag;
            n.fewCut = std::min(n.want, kTextFloor + (avatar ? kAvatar : 0) + tag);
            n.leastCut = std::min(n.want, keep);
            n.few = std::max(second, n.fewCut);
            n.least = std::max(second, n.leastCut);
            n.floor = std::max(n.least, std::min(n.want, std::max(header, kTextFloor)));
        }
        updateLeast(needs);
        std::vector<int> widths = widthsFor(needs, room);
        // A name, or a text cut in its middle, gives way no further than its rows read apart,
        // unless a figure or a row's buttons would leave the view. A name whose rows differ
        // only at their end (two brothers) is cut in its middle, keeping the end that tells them apart.
        auto* delegate = qobject_cast<TableCellDelegate*>(view_->itemDelegate());
        std::vector<std::optional<Qt::TextElideMode>> modes(static_cast<std::size_t>(columns));  // a name's cut, where the fit chooses it
        bool again = false;
        for (int c = 0; c < columns && !rows.empty(); ++c) {
            Need& n = needs[std::size_t(c)];
            const int w = widths[std::size_t(c)];
            const QVariant elide = model->index(rows.front(), c).data(ElideRole);
            if (n.kind == Kind::Name && !elide.isValid() && delegate) modes[std::size_t(c)] = Qt::ElideRight;
            if (n.kind == Kind::Figure || w >= n.want) continue;
            if (n.kind == Kind::Text && elide.toInt() != Qt::ElideMiddle) continue;
            const Qt::TextElideMode mode = elide.isValid() ? Qt::TextElideMode(elide.toInt()) : Qt::ElideRight;
            if (readsApart(*view_, c, rows, w, mode)) continue;
            // Searched from the least it keeps: the other cut may tell the rows apart below this width.
            const int from = std::min(n.leastCut, n.fewCut);
            int apart = readApartWidth(*view_, c, rows, from, n.want, mode);
            if (modes[std::size_t(c)]) apart = std::min(apart, readApartWidth(*view_, c, rows, from, n.want, Qt::ElideMiddle));
            n.apart = apart;
            again = true;
        }
        if (again) widths = widthsFor(needs, room);
        for (int c = 0; c < columns && delegate; ++c) {
            const int w = widths[std::size_t(c)];
            // The lists' one rule (apartCut); where neither cut reads apart here, the one that does the sooner.
            const bool cut = modes[std::size_t(c)] && w < needs[std::size_t(c)].want;
            const bool middle = cut && (apartCut(cutAt(*view_, c, rows, w)) == Qt::ElideMiddle ||
                                        (!readsApart(*view_, c, rows, w, Qt::ElideRight) &&
                                         readApartWidth(*view_, c, rows, w, needs[std::size_t(c)].want, Qt::ElideMiddle) <
                                             readApartWidth(*view_, c, rows, w, needs[std::size_t(c)].want, Qt::ElideRight)));
            if (delegate->setCutInMiddle(c, middle)) view_->viewport()->update();
        }
        for (int c = 0; c < columns; ++c)
            if (view_->columnWidth(c) != widths[std::size_t(c)]) view_->setColumnWidth(c, widths[std::size_t(c)]);
    }

public:
    int least() const { return least_; }

private:
    // The narrowest the columns go before the table scrolls sideways, whatever
    // its width (names reading apart aside, so it does not follow the room); a
    // change asks the view's parents to lay it out again.
    void updateLeast(const std::vector<Need>& needs) {
        std::vector<Need> alike = needs;
        for (Need& n : alike) n.apart = 0;
        int sum = 0;
        for (int w : share(alike, 0)) sum += w;
        if (std::exchange(least_, sum) != sum) view_->updateGeometry();
    }

    static std::vector<int> widthsFor(const std::vector<Need>& needs, int room) {
        const std::optional<std::vector<int>> weighted = byWeight(needs, room);
        return weighted ? *weighted : share(needs, room);
    }

    // The first rows, the last (a totals row is often the widest), and those in view.
    std::vector<int> sampledRows() const {
        const int count = view_->model()->rowCount();
        std::vector<int> rows;
        for (int r = 0; r < std::min(count, kSampleRows); ++r) rows.push_back(r);
        if (count > kSampleRows) rows.push_back(count - 1);
        const auto [top, bottom] = rowsInView();
        for (int r = std::max(top, kSampleRows); r <= bottom && r < count - 1; ++r) rows.push_back(r);
        return rows;
    }

    std::pair<int, int> rowsInView() const {
        const int top = view_->rowAt(0);
        if (top < 0) return {0, -1};
        const int bottom = view_->rowAt(view_->viewport()->height() - 1);
        return {top, bottom < 0 ? view_->model()->rowCount() - 1 : bottom};
    }

    // A row scrolled into view past the measured ones (a voided receipt far down
    // a long list) widens its column when it needs more; what was seen is kept,
    // so the columns do not change back and forth while the list scrolls.
    void measureInView() {
        if (!view_ || !view_->model() || seen_.size() != std::size_t(view_->model()->columnCount()) || seenSecond_.size() != seen_.size()) return;
        const auto [top, bottom] = rowsInView();
        bool wider = false;
        for (int r = std::max(top, kSampleRows); r <= bottom; ++r)
            for (int c = 0; c < int(seen_.size()); ++c) {
                const QModelIndex i = view_->model()->index(r, c);
                seenSecond_[std::size_t(c)] = std::max(seenSecond_[std::size_t(c)], keptSecondLineWidth(*view_, i));
                const int need = cellWidth(*view_, i);
                if (need <= seen_[std::size_t(c)]) continue;
                seen_[std::size_t(c)] = need;
                wider = wider || need > view_->columnWidth(c);
            }
        if (wider) later();
    }

    QPointer<QTableView> view_;
    const QObject* viewport_;
    std::vector<int> seen_;  // per column, the widest cell seen in view past the measured rows
    std::vector<int> seenSecond_;  // and its widest second line
    std::function<int(int)> preferred_;
    std::function<int(int)> weight_;
    bool pending_ = false;
    int least_ = 0;
};

}  // namespace

int cellWholeWidth(const QTableView& view, const QModelIndex& index) { return cellWidth(view, index); }

int nameLeastWidth(const QFont& font) { return 4 * QFontMetrics(font).height() + kTextInset; }

void fitColumnsToWidth(QTableView* view, std::function<int(int column)> preferredWidth, std::function<int(int column)> weight) {
    new ColumnFit(view, std::move(preferredWidth), std::move(weight));
}

int fittedLeastWidth(const QTableView& view) {
    for (QObject* child : view.children())
        if (const auto* fit = dynamic_cast<const ColumnFit*>(child)) return fit->least();
    return 0;
}

}  // namespace dv
