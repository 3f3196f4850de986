/*
 * Fills the overview card and the timeline of a ticket's page. The card is passive: its owner
 * calls setTicket with a row, and the lines are thrown away and built anew. The timeline listens
 * to the event query it was given and redraws itself on each change, but leaves adding a note to
 * its owner by passing the button's click on as a signal. Both remember the labels or lines they
 * made, so that valueOf and texts can read back what is shown.
 */
#include "features/maintenance/presentation/ticket_tabs.h"

#include "core/domain/failure_text.h"
#include "core/domain/money.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/maintenance/presentation/ticket_labels.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/dv_divider.h"
#include "ui/components/start_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "ui/icons/token_icon.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace dv {
namespace {

// An empty text is treated like a missing one, so the value column never has a blank cell from it.
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }

}  // namespace

// For a status change the note holds a status code, which is translated here: ticket::kInProgress
// reads "Status changed: In progress". Any type not named here shows its note as written, or
// nothing without one.
QString ticketEventText(const TicketEvent& e) {
    if (e.eventType == QLatin1String("created")) return bi(QStringLiteral("أُنشئ الطلب"), QStringLiteral("Request created"));
    if (e.eventType == QLatin1String("status_change"))
        return bi(QStringLiteral("تغيير الحالة: "), QStringLiteral("Status changed: ")) + (e.note ? ticketStatusLabel(*e.note) : QString());
    if (e.eventType == QLatin1String("cost_change")) return bi(QStringLiteral("تحديث التكلفة"), QStringLiteral("Cost updated"));
    return e.note.value_or(QString());
}

// The heading stays for the life of the card; only what is inside lines_ is replaced by setTicket.
TicketOverviewCard::TicketOverviewCard(QWidget* parent) : QFrame(parent), lines_(new QVBoxLayout) {
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(startLabel(bi(QStringLiteral("نظرة عامة"), QStringLiteral("Overview")), DvTextStyle::TitleMedium));
    column->addLayout(lines_);
}

void TicketOverviewCard::setTicket(const TicketRowData& r, const QString& todayIso) {
    // takeAt hands over ownership of the item, so each one is deleted here. The grid is an item
    // with items of its own, and deleting a layout does not delete the widgets it arranged, hence
    // the inner loop. Widgets go through deleteLater, which leaves them alive until control is
    // back in the event loop.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    // The labels listed here have just been given up for deletion and must not be handed out by
    // valueOf any more.
    values_.clear();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    auto line = [&](const QString& label, const QString& value, const QString& tone = {}) {
        // Read once, before the first addWidget makes the grid grow, so that label and value land
        // in the same row.
        const int row = grid->rowCount();
        grid->addWidget(startLabel(label, DvTextStyle::BodyMedium, QStringLiteral("muted")), row, 0);
        // A date with its Hijri part keeps the interface's order.
        QLabel* v = startLabel(inUiDirection(value), DvTextStyle::BodyMedium, tone);
        grid->addWidget(v, row, 1);
        values_.append({label, v});
    };
    line(bi(QStringLiteral("عقار"), QStringLiteral("Property")), r.propertyName);
    // The unit line is left out altogether for a ticket without one, whereas a missing contractor,
    // phone, cost or date keeps its line with a dash.
    if (r.nodeName) line(bi(QStringLiteral("وحدة"), QStringLiteral("Unit")), *r.nodeName);
    line(bi(QStringLiteral("الأولوية"), QStringLiteral("Priority")), ticketPriorityLabel(r.priority));
    line(bi(QStringLiteral("المقاول / الفني"), QStringLiteral("Contractor / technician")), orDash(r.contractorName));
    line(bi(QStringLiteral("جوال المقاول"), QStringLiteral("Contractor phone")), orDash(r.contractorPhone));
    // The cost is tested for presence and not for being above zero, so a recorded 0 is shown as an
    // amount and not as a dash.
    line(bi(QStringLiteral("التكلفة"), QStringLiteral("Cost")), r.costMinor ? formatMoney(Money(*r.costMinor)) : QStringLiteral("—"),
         r.costMinor ? QStringLiteral("expense") : QString());
    line(bi(QStringLiteral("موعد التنفيذ"), QStringLiteral("Scheduled for")), r.scheduledOn ? shortDateCell(*r.scheduledOn) : QStringLiteral("—"),
         r.isOverdueScheduled(todayIso) ? QStringLiteral("danger") : QString());
    // The stored milliseconds are turned into a local date: a request opened at 22:30 UTC shows
    // the next day at UTC+3.
    line(bi(QStringLiteral("تاريخ الطلب"), QStringLiteral("Requested on")),
         shortDateCell(formatIsoDate(QDateTime::fromMSecsSinceEpoch(r.openedAt).date())));
    lines_->addLayout(grid);
    // The divider belongs to the description and appears only together with it.
    if (r.description && !r.description->isEmpty()) {
        lines_->addWidget(dvDivider(nullptr));
        QLabel* text = startLabel(*r.description, DvTextStyle::BodyMedium);
        text->setWordWrap(true);
        lines_->addWidget(text);
    }
}

// Finds a value by its label as shown, in the interface language; null if the card has no such
// line, for example the unit of a ticket without one. The pointer is good until the next
// setTicket.
QLabel* TicketOverviewCard::valueOf(const QString& label) const {
    for (const auto& [l, v] : values_)
        if (l == label) return v;
    return nullptr;
}

// The query is kept by reference and belongs to the caller, who must keep it alive as long as the
// timeline can refresh.
TicketTimeline::TicketTimeline(LiveQuery<std::vector<TicketEvent>>& events, QWidget* parent)
    : QFrame(parent), events_(events), lines_(new QVBoxLayout) {
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->addWidget(startLabel(bi(QStringLiteral("السجل الزمني"), QStringLiteral("Timeline")), DvTextStyle::TitleMedium), 1);
    addNote_ = new QPushButton(dvIcon(DvIcon::AddComment, &AppColorTokens::textMuted, 16), bi(QStringLiteral("إضافة ملاحظة"), QStringLiteral("Add note")));
    head->addWidget(addNote_);
    column->addLayout(head);
    auto* bar = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    progress_ = bar;
    column->addWidget(progress_);
    error_ = startLabel({}, DvTextStyle::BodySmall, QStringLiteral("danger"));
    column->addWidget(error_);
    lines_->setSpacing(10);
    column->addLayout(lines_);
    connect(addNote_, &QPushButton::clicked, this, &TicketTimeline::addNoteClicked);
    connect(&events_, &LiveQueryBase::changed, this, &TicketTimeline::refresh);
    // The query may already have its value, in which case no further change would bring the first
    // lines.
    refresh();
}

// Only the button goes; the recorded events stay readable on a closed ticket.
void TicketTimeline::setActive(bool active) { addNote_->setVisible(active); }

// Brings the bar, the error text and the lines in step with the query, each judged by itself: an
// error can stand above lines that are still valid.
void TicketTimeline::refresh() {
    const bool failed = events_.state() == LiveQueryBase::State::Error;
    // The bar is for the first load only; a reload with a value at hand keeps the lines without
    // it.
    progress_->setVisible(events_.state() == LiveQueryBase::State::Loading && !events_.value());
    error_->setVisible(failed);
    if (failed) error_->setText(failureText(events_.failure()));
    // Without a value the lines drawn earlier are left as they are.
    if (!events_.value()) return;
    // Deleting a line's widget deletes its labels and also takes it out of lines_. The list is
    // cleared right after, so no pointer to a deleted line remains.
    qDeleteAll(shown_);
    shown_.clear();
    for (const TicketEvent& e : *events_.value()) {
        // Notes and event types not named below keep this icon.
        DvIcon icon = DvIcon::Notes;
        if (e.eventType == QLatin1String("created")) icon = DvIcon::Flag;
        else if (e.eventType == QLatin1String("status_change")) icon = DvIcon::SwapHoriz;
        else if (e.eventType == QLatin1String("cost_change")) icon = DvIcon::Payments;
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto* mark = new DvIconView(icon, &AppColorTokens::textMuted, 18);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* text = startLabel(ticketEventText(e), DvTextStyle::BodyMedium);
        // texts() finds the label by this name, which sets it apart from the time label beside it;
        // the two strings must stay equal.
        text->setObjectName(QStringLiteral("eventText"));
        text->setWordWrap(true);
        texts->addWidget(text);
        // Local date and time to the minute, as the standard text begins.
        texts->addWidget(startLabel(QDateTime::fromMSecsSinceEpoch(e.occurredAt).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                    DvTextStyle::BodySmall, QStringLiteral("subtle")));
        row->addLayout(texts, 1);
        lines_->addWidget(line);
        shown_ << line;
    }
}

// Reads the labels on screen and not the query, in the order drawn, so it reflects the latest
// refresh that had a value.
QStringList TicketTimeline::texts() const {
    QStringList out;
    for (QWidget* line : shown_)
        if (auto* l = line->findChild<QLabel*>(QStringLiteral("eventText"))) out << l->text();
    return out;
}

}  // namespace dv
