/*
 * Shows the review queue as a tree whose lines are drawn and hit-tested through one delegate
 * layout. Scrolling, folding, resizing and row changes lead to fetchWindow, which works out the
 * drafts in view and asks the model for them with a margin. Mouse, keyboard and menu all end in
 * act, which folds a group or emits the skip or send signal for a draft. lineCount, lineAt and
 * positionOf number the visible lines from 0, headers included, and the focus event uses that
 * numbering. Folded groups are remembered by rule key in closed_, so the choice outlives the
 * group's line.
 */
#include "features/comms/presentation/review_queue_view.h"

#include "features/comms/presentation/queue_line.h"
#include "features/comms/presentation/review_queue_accessible.h"
#include "features/comms/presentation/review_queue_model.h"
#include "ui/components/key_holds.h"
#include "ui/theme/dv_theme.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <map>

namespace dv {
namespace {

// Drafts read beyond the lines in view on either side, and how close to the
// edge of what is read the view may come before it asks again.
constexpr int kMargin = 50, kSlack = 10;

}  // namespace

ReviewQueueView::ReviewQueueView(ReviewQueueModel* model, QWidget* parent)
    : QTreeView(parent), model_(model), delegate_(new ReviewQueueDelegate(*model, *this, this)), menu_(new QMenu(this)) {
    installReviewQueueAccessible();
    KeyHolds::watch();
    setObjectName(QStringLiteral("reviewQueueView"));
    menu_->setObjectName(QStringLiteral("queueLineMenu"));
    setProperty("dvPlain", true);
    setModel(model_);
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    // One height for every line: tens of thousands lay out without being measured.
    setUniformRowHeights(true);
    // The delegate draws the arrow and the card itself, so the tree reserves no space for
    // branches.
    setIndentation(0);
    setRootIsDecorated(false);
    setItemsExpandable(true);
    // A header folds on each click through act; the tree's own double-click toggle would come on
    // top of that.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // With one shot at 0 ms, fetchWindow runs when control returns to the event loop, so several
    // requests made in one turn end in a single read.
    windowTimer_.setSingleShot(true);
    windowTimer_.setInterval(0);
    connect(&windowTimer_, &QTimer::timeout, this, &ReviewQueueView::fetchWindow);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ReviewQueueView::askForWindow);
    // Connected after setModel, so the tree has taken in the new rows itself before
    // expandNewGroups opens them.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ReviewQueueView::expandNewGroups);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &ReviewQueueView::askForWindow);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        closed_.remove(i.data(ReviewQueueModel::RuleKeyRole).toString());
        askForWindow();
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        closed_.insert(i.data(ReviewQueueModel::RuleKeyRole).toString());
        askForWindow();
    });
}

void ReviewQueueView::expandNewGroups(const QModelIndex& parent, int first, int last) {
    // A group that comes (again) opens unless the user folded it.
    if (!parent.isValid())
        for (int row = first; row <= last; ++row) {
            const QModelIndex group = model_->index(row, 0);
            if (!closed_.contains(group.data(ReviewQueueModel::RuleKeyRole).toString())) expand(group);
        }
    // Also reached when only drafts were added to a group, as they may have come into view.
    askForWindow();
}

void ReviewQueueView::fetchWindow() {
    // The tree puts its layout off after changes; without this, indexAt and visualRect below could
    // answer for the old lines.
    executeDelayedItemsLayout();
    // The draft lines in view, per group.
    std::map<QString, std::pair<int, int>> inView;
    const int bottom = viewport()->height();
    for (QModelIndex i = indexAt(QPoint(1, 1)); i.isValid() && visualRect(i).top() < bottom; i = indexBelow(i)) {
        if (model_->isGroup(i)) continue;
        const QString key = i.data(ReviewQueueModel::RuleKeyRole).toString();
        // The first line met sets both ends and later ones move only the last, which works because
        // the walk goes downwards.
        auto [it, added] = inView.try_emplace(key, i.row(), i.row());
        if (!added) it->second.second = i.row();
    }
    const QueueWindow& have = model_->window();
    const auto covered = [&](const QString& key, int first, int last) {
        return std::any_of(have.begin(), have.end(), [&](const QueueRange& r) { return r.ruleKey == key && r.covers(first, last); });
    };
    // Equal sizes together with each group being covered mean that the window holds no group that
    // has left the view; one that has makes the view ask again, which releases its drafts.
    bool enough = inView.size() == have.size();
    for (const auto& [key, lines] : inView) {
        const int count = model_->rowCount(model_->groupIndex(key));
        enough = enough && covered(key, std::max(0, lines.first - kSlack), std::min(count - 1, lines.second + kSlack));
    }
    if (enough) return;
    QueueWindow window;
    for (const auto& [key, lines] : inView) {
        const int count = model_->rowCount(model_->groupIndex(key));
        const int first = std::max(0, lines.first - kMargin), last = std::min(count - 1, lines.second + kMargin);
        window.push_back({.ruleKey = key, .offset = first, .limit = last - first + 1});
    }
    model_->showWindow(std::move(window));
}

// Spans the whole viewport width, as drawRow does, so that pointer hits and repaints match what is
// painted. A line that is not laid out gives an empty rectangle.
QRect ReviewQueueView::lineRect(const QModelIndex& index) const {
    const QRect r = visualRect(index);
    return r.isValid() ? QRect(0, r.top(), viewport()->width(), r.height()) : QRect();
}

// A folded group counts as one line. An open group with 3 drafts followed by a folded one makes 1
// + 3 + 1 = 5.
int ReviewQueueView::lineCount() const {
    int lines = 0;
    for (int g = 0, n = model_->rowCount(); g < n; ++g) {
        const QModelIndex group = model_->index(g, 0);
        lines += 1 + (isExpanded(group) ? model_->rowCount(group) : 0);
    }
    return lines;
}

// The reverse of positionOf. With an open group of 3 drafts first, position 3 is its last draft,
// and position 4 becomes 0 after taking off 1 + 3, which is the next header. A negative or too
// large position gives an invalid index.
QModelIndex ReviewQueueView::lineAt(int position) const {
    for (int g = 0, n = model_->rowCount(); g < n && position >= 0; ++g) {
        const QModelIndex group = model_->index(g, 0);
        if (position == 0) return group;
        const int drafts = isExpanded(group) ? model_->rowCount(group) : 0;
        if (position <= drafts) return model_->index(position - 1, 0, group);
        position -= 1 + drafts;
    }
    return {};
}

// Gives -1 for a draft in a folded group, since it has no visible line to number.
int ReviewQueueView::positionOf(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    const QModelIndex group = model_->isGroup(index) ? index : index.parent();
    if (!model_->isGroup(index) && !isExpanded(group)) return -1;
    int position = 0;
    for (int g = 0; g < group.row(); ++g) {
        const QModelIndex before = model_->index(g, 0);
        position += 1 + (isExpanded(before) ? model_->rowCount(before) : 0);
    }
    return model_->isGroup(index) ? position : position + 1 + index.row();
}

QueueLineLayout ReviewQueueView::layoutAt(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    return delegate_->layoutOf(index, lineRect(index), layoutDirection());
}

QRect ReviewQueueView::partRect(const QModelIndex& index, QueueLinePart part) const { return layoutAt(index).rectOf(part); }

QString ReviewQueueView::tipAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    // Null for a header, an unread line and empty space alike, so none of these has a tip.
    const QueueDraft* draft = model_->draft(index);
    if (!draft) return {};
    const QueueLineFacts facts = queueLineFacts(*draft);
    switch (layoutAt(index).partAt(pos)) {
    case QueueLinePart::Info:
    case QueueLinePart::NoNumber: return noNumberTip();
    case QueueLinePart::Skip: return skipTip();
    case QueueLinePart::Send: return facts.usable ? sendTip() : noNumberTip();
    case QueueLinePart::Notice: return facts.notice;
    case QueueLinePart::Name: return facts.name;
    case QueueLinePart::Body: return facts.body;
    default: return {};
    }
}

void ReviewQueueView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The delegate is called directly with the full-width rectangle, which leaves out the tree's
    // own branches and row background and keeps the painted parts where layoutAt finds them.
    QStyleOptionViewItem line = option;
    line.rect = QRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    line.direction = layoutDirection();
    delegate_->paint(painter, line, index);
    // The keyboard's line is marked at its card's start edge.
    if (hasFocus() && index == currentIndex()) {
        const QRect card = delegate_->layoutOf(index, line.rect, line.direction).card.adjusted(1, 1, -1, -1);
        const int bar = 3;
        // right() is the last pixel inside the card, so with it at 99 the bar starts at 97 and
        // covers 97 to 99.
        painter->fillRect(layoutDirection() == Qt::RightToLeft ? QRect(card.right() - bar + 1, card.top(), bar, card.height())
                                                               : QRect(card.left(), card.top(), bar, card.height()),
                          DvTheme::tokens().primary);
    }
}

void ReviewQueueView::act(const QModelIndex& index, QueueLinePart part) {
    // The part does not matter on a group: Enter arrives here as Send and folds it just like a
    // click.
    if (model_->isGroup(index)) {
        setExpanded(index, !isExpanded(index));
        return;
    }
    const QueueDraft* draft = model_->draft(index);
    if (!draft) return;
    // Copied: the signal's receiver may run a job whose answer changes the model.
    const QueueDraft d = *draft;
    // The usable check sits here so that mouse, keyboard and menu all obey it.
    if (part == QueueLinePart::Skip) emit skipRequested(d);
    else if (part == QueueLinePart::Send && queueLineFacts(d).usable) emit sendRequested(d);
}

void ReviewQueueView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Held as a persistent index, so rows coming or going before the release do not turn the press
    // into one on another line.
    pressed_ = index;
    pressedPart_ = event->button() == Qt::LeftButton ? layoutAt(index).partAt(pos) : QueueLinePart::None;
    delegate_->setPressed(index, pressedPart_);
    if (index.isValid()) viewport()->update(lineRect(index));
    QTreeView::mousePressEvent(event);
}

void ReviewQueueView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const QueueLinePart part = layoutAt(index).partAt(pos);
    // A click counts only when released on the line and part it began on, so dragging off a button
    // cancels it. Worked out before the press is cleared below.
    const bool tapped = event->button() == Qt::LeftButton && index.isValid() && pressed_ == index && part == pressedPart_;
    if (pressed_.isValid()) viewport()->update(lineRect(pressed_));
    pressed_ = QPersistentModelIndex();
    pressedPart_ = QueueLinePart::None;
    delegate_->setPressed({}, QueueLinePart::None);
    QTreeView::mouseReleaseEvent(event);
    // Comes last, with the press cleared and the tree done with the event, because acting may
    // change the model or open a dialog.
    if (tapped) act(index, part);
}

void ReviewQueueView::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

// The button or header under the pointer is lit.
void ReviewQueueView::hover(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    const QueueLinePart part = index.isValid() ? layoutAt(index).partAt(pos) : QueueLinePart::None;
    // Pointer moves arrive constantly; nothing is repainted while the line and part stay the same.
    if (QPersistentModelIndex(index) == hovered_ && part == hoveredPart_) return;
    // The line being left is repainted too, or it would stay lit.
    if (hovered_.isValid()) viewport()->update(lineRect(hovered_));
    hovered_ = index;
    hoveredPart_ = part;
    delegate_->setHovered(index, part);
    if (index.isValid()) viewport()->update(lineRect(index));
    // Skip works on any draft that is read, Send only on a usable one, so the hand cursor matches
    // what act will do.
    const bool clickable = part == QueueLinePart::Header || part == QueueLinePart::Skip ||
                           (part == QueueLinePart::Send && model_->draft(index) && queueLineFacts(*model_->draft(index)).usable);
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ReviewQueueView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const int key = event->key();
    const bool sends = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    const bool skips = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    // A send or a skip is not taken back: each acts once for a hold, never for
    // its repeats, which would land on each next line in turn. Every press of
    // these keys is told, whatever line it lands on: one that falls on a header
    // or an unread line while the queue reloads is still the hold's.
    const bool starts = (sends || skips) && KeyHolds::startsHold(*event);
    // Repeats are swallowed as well, so the tree never handles these keys itself while a line is
    // current.
    if (sends && current.isValid()) {
        if (starts) act(current, QueueLinePart::Send);
        return;
    }
    // Only a plain press skips (the keypad's Delete too).
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Repeats of a hold stop here whatever the modifiers; a first press with a modifier such as
    // Ctrl goes on to the tree.
    if (skips && model_->draft(current) && (plain || !starts)) {
        if (starts) act(current, QueueLinePart::Skip);
        return;
    }
    if (current.isValid() && (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier))) {
        showLineMenuAtButtons(current);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ReviewQueueView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key opens the current line's menu at its buttons; a right click the one under the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        showLineMenuAtButtons(currentIndex());
        return;
    }
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // A header or an unread line has no menu.
    if (!model_->draft(index)) return;
    // Makes the marked line the one the menu speaks for.
    setCurrentIndex(index);
    showLineMenu(index, event->globalPos());
}

void ReviewQueueView::showLineMenuAtButtons(const QModelIndex& index) {
    if (!model_->draft(index)) return;
    // Scrolled first, because the button's rectangle below depends on where the line stands.
    scrollTo(index);
    const QRect skip = partRect(index, QueueLinePart::Skip);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Opens just under the Skip button at its start edge; right() and bottom() are the last pixels
    // inside, hence the + 1.
    showLineMenu(index, viewport()->mapToGlobal(QPoint(rtl ? skip.right() + 1 : skip.left(), skip.bottom() + 1)));
}

// One menu for every line, opened without a nested event loop: a run that
// changes the lines while it is open acts on the draft it was opened for.
void ReviewQueueView::showLineMenu(const QModelIndex& index, const QPoint& globalPos) {
    const QueueDraft* draft = model_->draft(index);
    if (!draft || menu_->isVisible()) return;  // the menu key may also come as a context menu event
    const QString id = draft->draft.id;
    // Keeps the draft's id instead of its index and finds the line when the entry is chosen. If
    // the draft has left the rows read by then, nothing happens.
    const auto onDraft = [this, id](QueueLinePart part) {
        return [this, id, part] {
            const QModelIndex line = model_->indexOfDraft(id);
            if (line.isValid()) act(line, part);
        };
    };
    // Removes the entries of the last opening, which are tied to another draft's id.
    menu_->clear();
    // The text after a tab is shown as the entry's key.
    menu_->addAction(skipText() + QLatin1Char('\t') + skipKeyName(), this, onDraft(QueueLinePart::Skip));
    QAction* send = menu_->addAction(sendViaWhatsAppText() + QLatin1Char('\t') + sendKeyName(), this, onDraft(QueueLinePart::Send));
    // Set for the draft as it is at opening; act checks again when the entry is chosen.
    send->setEnabled(queueLineFacts(*draft).usable);
    menu_->popup(globalPos);
}

void ReviewQueueView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Not the tree's own: its focus event counts lines as its accessible
    // table does, and this view's lines are told by ReviewQueueAccessible.
    QAbstractItemView::currentChanged(current, previous);
    // Both lines are repainted because drawRow marks the current one.
    if (previous.isValid()) viewport()->update(lineRect(previous));
    if (current.isValid()) viewport()->update(lineRect(current));
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number is the visible line's position as positionOf counts it, headers
        // included.
        event.setChild(positionOf(current));
        QAccessible::updateAccessibility(&event);
    }
}

bool ReviewQueueView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    // A point outside the viewport lies on no line, so leaving it clears the highlight and the
    // cursor.
    case QEvent::Leave: hover(QPoint(-1, -1)); break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, viewport());
        // Handled here in full, so the base view does not look for a tip of its own.
        return true;
    }
    default: break;
    }
    return QTreeView::viewportEvent(event);
}

void ReviewQueueView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // A taller viewport may show lines that have not been read.
    askForWindow();
}

}  // namespace dv
