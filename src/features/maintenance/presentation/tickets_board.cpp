/*
 * Builds the maintenance board as three status lanes of ticket cards. TicketsBoard::setRows makes
 * new cards from the rows and hands each lane its own list; the lane drops the cards it had and
 * lays out the new ones. Clicks go the other way: a card emits a signal with its ticket's id, and
 * the board passes it on as its own. Nothing here changes a ticket, so a card moves to another
 * lane only when setRows is called again with the changed rows.
 */
#include "features/maintenance/presentation/tickets_board.h"

#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/maintenance/domain/ticket_codes.h"
#include "features/maintenance/presentation/ticket_labels.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/capped_text.h"
#include "ui/components/elided_label.h"
#include "ui/components/start_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_weight.h"
#include "ui/tokens/app_tokens.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

namespace dv {
namespace {

// Lane order from first to last. The index here is also the index into lanes_ and the one lane()
// takes, so reordering this array moves what callers get back from lane().
const QString kLanes[3] = {ticket::kOpen, ticket::kInProgress, ticket::kDone};

// The lane's coloured dot.
class LaneDot final : public QWidget {
public:
    explicit LaneDot(const QString& status) : status_(status) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up at each paint instead of being stored, so a repaint uses the
        // theme's tokens of that moment.
        p.setBrush(pillColors(ticketStatusTone(status_), DvTheme::tokens()).strong);
        // The inset of one pixel leaves an 8 by 8 circle in the 10 by 10 widget, so its smoothed
        // edge isn't cut off.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    QString status_;
};


}  // namespace

// The row is copied into the card, so the caller's vector may go away afterwards. action_ and
// scheduled_ stay null when the ticket's status or missing date gives them no widget, so users of
// actionButton() and scheduledLabel() must check for null.
TicketCard::TicketCard(const TicketRowData& row, const QString& todayIso, QWidget* parent) : QFrame(parent), row_(row) {
    setProperty("dvCard", true);
    setCursor(Qt::PointingHandCursor);
    const AppColorTokens& t = DvTheme::tokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    // At most two lines, the second ending in "…" (the whole title in its tip), at every text size.
    auto* title = new CappedText(DvTextStyle::LabelLarge, &AppColorTokens::textPrimary, 2, textStyleSpec(DvTextStyle::LabelLarge).lineHeight);
    title->setText(row.title);
    head->addWidget(title, 1, Qt::AlignTop);
    if (row.status == ticket::kOpen || row.status == ticket::kInProgress) {
        const bool open = row.status == ticket::kOpen;
        action_ = new QToolButton;
        action_->setAutoRaise(true);
        action_->setIcon(dvIcon(open ? DvIcon::Play : DvIcon::Check, &AppColorTokens::primary, 18));
        action_->setToolTip(open ? bi(QStringLiteral("بدء التنفيذ"), QStringLiteral("Start work"))
                                 : bi(QStringLiteral("إكمال"), QStringLiteral("Mark completed")));
        // The signal carries the status the ticket has now, not the next one; the receiver works
        // out the step. The button consumes its own left click, so the card doesn't emit opened as
        // well.
        connect(action_, &QToolButton::clicked, this, [this] { emit advanced(row_.id, row_.status); });
        head->addWidget(action_, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    // The property and unit give way with "…" (their tooltip whole); the priority and the cost stay whole.
    auto* location = new ElidedLabel({}, textStyleSpec(DvTextStyle::BodySmall).size, &AppColorTokens::textSubtle);
    showTicketLocation(location, row);
    // Ignored makes the layout disregard the text's own width, so a long location can't widen the
    // card and is shortened to the room there is.
    location->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(location);

    // The cost follows the priority: a card as wide as its date line keeps it in the lane's view.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    chips->addWidget(new TicketPriorityChip(row.priority));
    // Tests whether a cost is present, not its amount: a recorded cost of 0 still gets its label.
    if (row.costMinor) {
        auto* cost = new QLabel(formatMoneyPlain(Money(*row.costMinor)));
        setTextStyle(cost, DvTextStyle::BodySmall);
        cost->setProperty("dvTone", QStringLiteral("expense"));
        chips->addWidget(cost);
    }
    chips->addStretch();
    column->addLayout(chips);

    if (row.scheduledOn) {
        // Decided once, when the card is built, from the todayIso passed in. A card left standing
        // past midnight keeps its old look until setRows builds it again.
        const bool late = row.isOverdueScheduled(todayIso);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new DvIconView(DvIcon::CalendarEvent, late ? &AppColorTokens::danger : &AppColorTokens::textSubtle, 14));
        scheduled_ = startLabel(shortDateCell(*row.scheduledOn), DvTextStyle::BodySmall, late ? QStringLiteral("danger") : QStringLiteral("subtle"));
        if (late) setTextWeight(scheduled_, 600);
        line->addWidget(scheduled_, 1);
        column->addLayout(line);
    }
}

// Qt sends the release to the widget that took the press, even when the pointer has left it. The
// rect check therefore lets the user cancel by dragging off the card before letting go.
void TicketCard::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit opened(row_.id);
}

TicketLane::TicketLane(const QString& status, QWidget* parent) : QFrame(parent), status_(status) {
    setProperty("dvPanel", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new LaneDot(status));
    head->addWidget(startLabel(ticketStatusLabel(status), DvTextStyle::LabelLarge), 1);
    count_ = new QLabel(QStringLiteral("0"));
    setTextStyle(count_, DvTextStyle::BodySmall);
    count_->setProperty("dvTone", QStringLiteral("subtle"));
    head->addWidget(count_);
    outer->addLayout(head);

    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    empty_ = new QLabel(bi(QStringLiteral("لا شيء هنا"), QStringLiteral("Nothing here")));
    empty_->setAlignment(Qt::AlignCenter);
    setTextStyle(empty_, DvTextStyle::BodySmall);
    empty_->setProperty("dvTone", QStringLiteral("subtle"));
    column_->addWidget(empty_);
    // The stretch takes the spare height below the cards, so a short list stays at the top of the
    // lane.
    column_->addStretch();
    auto* scroll = new QScrollArea;
    // The content follows the width of the viewport, so cards fill the lane instead of keeping
    // their preferred width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A card is never narrower than its date line: where the lane is (Larger
    // text in the smallest window), the lane scrolls sideways to its action.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
}

// Takes over the given cards: the layout makes them children of the lane's content. They must be
// new ones, since the cards of the previous call are deleted here and one passed again would go
// with them.
void TicketLane::setCards(const std::vector<TicketCard*>& cards) {
    // Deletion waits for the event loop because this may run inside a signal of one of these
    // cards, whose handler must still be able to return.
    for (TicketCard* c : cards_) c->deleteLater();
    cards_ = cards;
    // Position 0 belongs to the empty label, so cards start at 1. Two cards take positions 1 and
    // 2, ahead of old cards still awaiting deletion and of the stretch.
    for (std::size_t i = 0; i < cards_.size(); ++i) column_->insertWidget(int(i) + 1, cards_[i]);
    count_->setText(QString::number(cards_.size()));
    empty_->setVisible(cards_.empty());
}

TicketsBoard::TicketsBoard(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        lanes_[i] = new TicketLane(kLanes[i]);
        row->addWidget(lanes_[i], 1);
    }
}

// Goes through all rows once per lane, which keeps their given order within it. For rows done,
// open, open, lane 0 gets the second and third and lane 2 the first.
void TicketsBoard::setRows(const std::vector<TicketRowData>& rows, const QString& todayIso) {
    for (int i = 0; i < 3; ++i) {
        std::vector<TicketCard*> cards;
        for (const TicketRowData& r : rows) {
            if (r.status != kLanes[i]) continue;
            // Created without a parent; it gets one when setCards inserts it into the lane's
            // layout.
            auto* card = new TicketCard(r, todayIso);
            connect(card, &TicketCard::opened, this, &TicketsBoard::opened);
            connect(card, &TicketCard::advanced, this, &TicketsBoard::advanced);
            cards.push_back(card);
        }
        lanes_[i]->setCards(cards);
    }
}

}  // namespace dv
