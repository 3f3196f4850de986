/*
 * Shows the notifications as a panel beside the bell, on an overlay that covers and dims the whole
 * window. A live query feeds render, which picks the loading, error, empty or list state and lays
 * tiles up to the height room_; place then sizes and positions the panel. Scrolling near the end
 * first lays more of the rows already fetched, then swaps in a query with a wider window. Reading,
 * snoozing and dismissing only write to the repository, and the list changes when the live query
 * reports back. closeCenter ends it, and the widget deletes itself.
 */
#include "features/notifications/presentation/notification_center.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/notifications/domain/notification_target.h"
#include "features/notifications/presentation/notification_tile.h"
#include "l10n/bi_text.h"
#include "ui/components/card_shadow.h"
#include "ui/components/dv_divider.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace dv {
namespace {

constexpr int kEdge = 12;  // the least room between the panel and the window's edges
constexpr int kGap = 6;    // between the bell and the panel
constexpr int kHeaderHeight = 52;

QLabel* centred(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setContentsMargins(16, 24, 16, 24);
    setTextStyle(l, DvTextStyle::BodySmall);
    return l;
}

// A line's height in the list, at the panel's width.
int laidHeight(QWidget* w) {
    // The style is applied first, because a widget not yet shown would otherwise be measured
    // without its final font and margins.
    w->ensurePolished();
    return w->hasHeightForWidth() ? w->heightForWidth(NotificationCenter::kWidth - 2) : w->sizeHint().height();
}

}  // namespace

// The window is the parent and closing deletes the widget, so a caller must not delete it or use
// the pointer after it has closed. Focus is taken so that Escape reaches keyPressEvent.
NotificationCenter* NotificationCenter::open(QWidget* anchor, const NotificationsRepository& repository, Navigate navigate) {
    auto* center = new NotificationCenter(anchor, repository, std::move(navigate));
    center->show();
    center->raise();
    center->setFocus(Qt::PopupFocusReason);
    return center;
}

// Members are initialised in the order the class declares them, so texts_ and window_ must be
// declared before active_, whose query is built from both.
NotificationCenter::NotificationCenter(QWidget* anchor, const NotificationsRepository& repository, Navigate navigate)
    : QWidget(anchor->window()),
      anchor_(anchor),
      repository_(repository),
      navigate_(std::move(navigate)),
      // Told in the language the interface speaks now, whichever a row was written in.
      texts_(textsFrom(CurrentLanguage::catalogue())),
      active_(repository.watchActive(texts_, window_)),
      panel_(new QFrame(this)),
      markAll_(new QPushButton(bi(QStringLiteral("تحديد الكل كمقروء"), QStringLiteral("Mark all read")), panel_)),
      states_(new QStackedLayout),
      loading_(new QWidget(panel_)),
      error_(centred(QString(), panel_)),
      empty_(centred(bi(QStringLiteral("لا توجد تنبيهات"), QStringLiteral("No notifications")), panel_)),
      scroll_(new QScrollArea(panel_)),
      list_(new QVBoxLayout) {
    setObjectName(QStringLiteral("notificationCenter"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    // No layout manages the overlay, so it learns of a new window size only through this filter;
    // closeCenter removes it.
    parentWidget()->installEventFilter(this);

    panel_->setObjectName(QStringLiteral("notificationPanel"));
    panel_->setProperty("dvCard", true);
    panel_->setFixedWidth(kWidth);

    auto* title = new QLabel(bi(QStringLiteral("التنبيهات"), QStringLiteral("Notifications")), panel_);
    setTextStyle(title, DvTextStyle::TitleMedium);
    markAll_->setProperty("dvButton", "text");
    markAll_->setCursor(Qt::PointingHandCursor);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 8, 0);
    header->addWidget(title, 1);
    header->addWidget(markAll_);
    auto* headerBox = new QWidget(panel_);
    headerBox->setFixedHeight(kHeaderHeight);
    headerBox->setLayout(header);

    auto* busy = new QProgressBar(loading_);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(120, 4);
    auto* busyBox = new QVBoxLayout(loading_);
    busyBox->setContentsMargins(0, 32, 0, 32);
    busyBox->addWidget(busy, 0, Qt::AlignCenter);

    auto* listBox = new QWidget;
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // The tiles have a layout of their own inside the column, so render can empty list_ without
    // removing the stretch that keeps a short list at the top.
    listColumn->addLayout(list_);
    listColumn->addStretch(1);
    scroll_->setWidget(listBox);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    listBox->setAutoFillBackground(false);

    states_->addWidget(loading_);
    states_->addWidget(error_);
    states_->addWidget(empty_);
    states_->addWidget(scroll_);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerBox);
    column->addWidget(dvDivider(panel_));
    column->addLayout(states_);

    connect(markAll_, &QPushButton::clicked, this, [this] { repository_.markAllRead(); });
    connect(active_.get(), &LiveQueryBase::changed, this, &NotificationCenter::render);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Queued: a fetch replaces the live query, never while it is telling its change.
    connect(bar, &QScrollBar::valueChanged, this, &NotificationCenter::fetchMoreNearTheEnd, Qt::QueuedConnection);
    // The range is watched too, since tiles that don't fill the view, or a list that grows without
    // being scrolled, never change the bar's value.
    connect(bar, &QScrollBar::rangeChanged, this, &NotificationCenter::fetchMoreNearTheEnd, Qt::QueuedConnection);
    // Shows the state the query is in already, without waiting for its first change.
    render();
}

void NotificationCenter::fetchMoreNearTheEnd() {
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (!active_->value()) return;  // a wider window on its way
    // Measured once the tiles laid last are: on a busy machine the scroll
    // range may still be that of the tiles before, which would ask twice.
    QCoreApplication::sendPostedEvents(scroll_->widget(), QEvent::LayoutRequest);
    // Pixels still hidden under the viewport; 0 at the very end of the list.
    const int below = bar->maximum() - bar->value();
    // Another screenful of tiles for the rows fetched, as the last made come
    // into view; else the next window (a full one may have more behind it),
    // asked while the last screenful is still to come; the tiles stay until
    // it arrives.
    const int rows = int(active_->value()->size());
    if (int(tiles().size()) < rows) {
        if (below >= kAhead) return;
        // Raising the height budget and rendering again is enough here: the rows are already
        // fetched, and tiles that still match are reused.
        room_ += kMaxHeight;
        render();
        return;
    }
    if (below > scroll_->viewport()->height()) return;
    // Fewer rows than asked for means there are no more to fetch. At kMaxShown a larger window
    // would bring the same rows, as watchActive clamps it.
    if (rows < window_ || window_ >= NotificationsRepository::kMaxShown) return;
    room_ += kMaxHeight;
    window_ += kPage;
    // Replacing the query drops the old one with its connection, so render has to be connected
    // again. The room raised above lets render lay the new rows once they arrive.
    active_ = repository_.watchActive(texts_, window_);
    connect(active_.get(), &LiveQueryBase::changed, this, &NotificationCenter::render);
}

// The list also holds the dividers between tiles; they are left out so that the count can be
// compared with the number of rows.
std::vector<NotificationTile*> NotificationCenter::tiles() const {
    std::vector<NotificationTile*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* t = qobject_cast<NotificationTile*>(list_->itemAt(i)->widget())) out.push_back(t);
    return out;
}

void NotificationCenter::render() {
    const auto state = active_->state();
    const bool listed = states_->currentWidget() == scroll_;
    // A wider window on its way: the tiles shown stay until it arrives.
    if (state == LiveQueryBase::State::Loading && !active_->value()) {
        if (!listed) {
            states_->setCurrentWidget(loading_);
            place();  // beside the bell from the first paint, loading or not
        }
        return;
    }
    // Tiles whose row is unchanged are kept: a fetch adds only its own.
    std::map<QString, NotificationTile*> kept;
    // Taking an item out and deleting it leaves its widget alive under the scroll area's content.
    // Dividers are therefore deleted here, while tiles wait in kept, by row id, to be reused or
    // removed at the end.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (auto* tile = qobject_cast<NotificationTile*>(item->widget())) kept.emplace(tile->row().id, tile);
        else if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (state == LiveQueryBase::State::Error) {
        error_->setText(failureText(active_->failure()));
        states_->setCurrentWidget(error_);
    } else if (!active_->value() || active_->value()->empty()) {
        states_->setCurrentWidget(empty_);
    } else {
        // Tiles for what the panel shows and a little more; the rest as the
        // list is scrolled near its end (fetchMoreNearTheEnd).
        int height = 0;
        for (const Notification& row : *active_->value()) {
            // Checked before a tile is added, so the one that crosses the budget is still laid.
            // With a room of 400, tiles of 90 and lines of 1, the heights run 90, 181, 272, 363,
            // 454: five tiles, then stop.
            if (height >= room_) break;
            if (height > 0) {
                QWidget* line = dvDivider(scroll_->widget());
                list_->addWidget(line);
                height += laidHeight(line);
            }
            NotificationTile* tile = nullptr;
            // A reused tile keeps the connections made when it was created, so only new ones are
            // connected. Taking it out of kept spares it from the removal below.
            if (const auto old = kept.find(row.id); old != kept.end() && old->second->shows(row)) {
                tile = old->second;
                kept.erase(old);
            } else {
                tile = new NotificationTile(row, scroll_->widget());
                const QString id = row.id;
                // The handlers hold copies, because row refers into the live query's rows, which a
                // later run or a wider window replaces.
                connect(tile, &NotificationTile::opened, this, [this, row] { openRow(row); });
                connect(tile, &NotificationTile::snoozed, this, [this, id] { repository_.snooze(id); });
                connect(tile, &NotificationTile::dismissed, this, [this, id] { repository_.dismiss(id); });
            }
            list_->addWidget(tile);
            height += laidHeight(tile);
        }
        states_->setCurrentWidget(scroll_);
    }
    for (const auto& [id, tile] : kept) {
        // Hidden at once: deletion waits for the event loop, and until then a tile no longer in
        // the layout would still be painted at its old place. In the error and empty states every
        // old tile ends here.
        tile->hide();
        tile->deleteLater();
    }
    place();
}

void NotificationCenter::place() {
    QWidget* window = parentWidget();
    // Comes before panelPlace, which reads the overlay's own width.
    setGeometry(window->rect());
    int listHeight = states_->currentWidget()->sizeHint().height();
    if (states_->currentWidget() == scroll_) {
        listHeight = 2;  // the card's border
        // The lines are added up because a scroll area's size hint is capped and doesn't tell the
        // full height of its content. Counting stops at kMaxHeight, as anything beyond it is
        // scrolled.
        for (int i = 0; i < list_->count() && listHeight < kMaxHeight; ++i) listHeight += laidHeight(list_->itemAt(i)->widget());
    }
    // The header and its divider, 53 in all, are the least height. A list of 200 in a window 240
    // high asks for 253 but may have 240 - 24 = 216, or kMaxHeight if that is less.
    const int height = std::max(kHeaderHeight + 1, std::min({kMaxHeight, kHeaderHeight + 1 + listHeight, window->height() - 2 * kEdge}));
    const QRect before = panel_->geometry();
    panel_->setFixedHeight(height);
    panel_->move(panelPlace(height));
    updateCardShadow(*this, before, panel_->geometry());
}

QPoint NotificationCenter::panelPlace(int height) const {
    const QWidget* window = parentWidget();
    const bool rtl = isRightToLeft();
    // With no bell to sit beside, the panel goes to a top corner: the left one in a right-to-left
    // interface, else the right one.
    if (!anchor_ || anchor_ == window) return {rtl ? kEdge : width() - kWidth - kEdge, kEdge};
    const QRect bell(anchor_->mapTo(window, QPoint(0, 0)), anchor_->size());
    // Right-to-left lines up the right edges, otherwise the left ones. QRect::right() is the last
    // pixel inside, hence the + 1: a bell at 500, 40 wide, has right() 539, and the panel ends at
    // 540 as the bell does.
    const int x = rtl ? bell.right() + 1 - kWidth : bell.left();
    // The side with more room wins, and a tie goes below.
    const bool below = window->height() - bell.bottom() >= bell.top();
    const int y = below ? bell.bottom() + 1 + kGap : bell.top() - kGap - height;
    // A bell nearer the edge than kEdge keeps the panel's edge on its own.
    const int left = std::min(kEdge, std::max(0, bell.left()));
    // In a window 1000 wide, a bell whose right() is 994 leaves 1000 - 1 - 994 = 5, so the panel
    // may come within 5 of that edge instead of 12.
    const int right = std::min(kEdge, std::max(0, width() - 1 - bell.right()));
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // doesn't allow; in a window too small for the panel, its left and top edges win.
    return {std::clamp(x, left, std::max(left, width() - kWidth - right)),
            std::clamp(y, kEdge, std::max(kEdge, window->height() - height - kEdge))};
}

void NotificationCenter::openRow(const Notification& row) {
    repository_.markRead(row.id);
    // Closing schedules this widget's deletion, and an attachment's owner is known only later.
    // What follows therefore works on copies, with the window as its context instead of this
    // widget.
    QPointer<QWidget> context = parentWidget();
    Navigate navigate = navigate_;
    const QString table = row.entityTable, id = row.entityId;
    closeCenter();
    if (table != QLatin1String("attachments")) {
        if (const auto target = notificationTarget(table, id); target && navigate) navigate(*target);
        return;
    }
    continueOn(repository_.attachmentOwner(id), context.data(), [navigate, table, id](const Result<std::optional<RecordRef>>& r) {
        // A failed lookup counts as no owner: the row has been marked read and the panel closed,
        // but nothing opens.
        const auto target = notificationTarget(table, id, r.isOk() ? r.value() : std::nullopt);
        if (target && navigate) navigate(*target);
    });
}

void NotificationCenter::closeCenter() {
    // Keeps closed() from being emitted twice, for instance when a receiver of the signal calls
    // back into here.
    if (closing_) return;
    closing_ = true;
    parentWidget()->removeEventFilter(this);
    emit closed();
    close();
}

bool NotificationCenter::eventFilter(QObject* watched, QEvent* event) {
    // Only the place is updated; the event itself goes on to the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void NotificationCenter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeCenter();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotificationCenter::mousePressEvent(QMouseEvent* event) {
    // A press on a part of the panel that doesn't handle it is passed up to here, so the position
    // is checked before closing. The base class isn't called, so the press doesn't go on to the
    // window beneath.
    if (!panel_->geometry().contains(event->position().toPoint())) closeCenter();
}

void NotificationCenter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.26)));  // the barrier's black at 26%
    // Painted by the overlay because the shadow falls outside the panel, where the panel itself
    // cannot draw.
    paintCardShadow(p, panel_->geometry());
}

}  // namespace dv
