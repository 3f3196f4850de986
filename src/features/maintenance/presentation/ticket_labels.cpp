/*
 * Turns a ticket's status, priority and place into the words, colours and small widgets that show
 * them. Labels and tones are looked up from the code each time they are asked for, and the pill
 * and chip functions build on those lookups. The chip stores only the priority code, so its size
 * and its painting must agree on the same font and gaps.
 */
#include "features/maintenance/presentation/ticket_labels.h"

#include "features/maintenance/domain/ticket_codes.h"
#include "features/maintenance/domain/ticket_row_data.h"
#include "l10n/bi_text.h"
#include "ui/components/elided_label.h"
#include "ui/components/leading_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QPainter>

namespace dv {
namespace {
// Used by both sizeHint and paintEvent; the room asked for and the room painted in stay equal only
// through these shared values.
constexpr int kDot = 8;
constexpr int kGap = 6;
QFont chipFont() { return DvTheme::font(12, 400); }
}  // namespace

// A new status needs a branch here and one in ticketStatusTone, or it falls through to the
// cancelled label and the muted tone.
QString ticketStatusLabel(const QString& status) {
    if (status == ticket::kOpen) return bi(QStringLiteral("مفتوح"), QStringLiteral("Open"));
    if (status == ticket::kInProgress) return bi(QStringLiteral("قيد التنفيذ"), QStringLiteral("In progress"));
    if (status == ticket::kDone) return bi(QStringLiteral("مكتمل"), QStringLiteral("Completed"));
    return bi(QStringLiteral("ملغي"), QStringLiteral("Cancelled"));
}

QString ticketPriorityLabel(const QString& priority) {
    if (priority == ticket::kLow) return bi(QStringLiteral("منخفضة"), QStringLiteral("Low"));
    if (priority == ticket::kHigh) return bi(QStringLiteral("عالية"), QStringLiteral("High"));
    if (priority == ticket::kUrgent) return bi(QStringLiteral("عاجلة"), QStringLiteral("Urgent"));
    return bi(QStringLiteral("متوسطة"), QStringLiteral("Medium"));
}

DvPillTone ticketStatusTone(const QString& status) {
    if (status == ticket::kOpen) return DvPillTone::warn;
    if (status == ticket::kInProgress) return DvPillTone::primary;
    if (status == ticket::kDone) return DvPillTone::ok;
    return DvPillTone::muted;
}

QColor ticketPriorityColor(const QString& priority) {
    const AppColorTokens& t = DvTheme::tokens();
    if (priority == ticket::kUrgent) return t.danger;
    if (priority == ticket::kHigh) return t.warning;
    if (priority == ticket::kLow) return t.textSubtle;
    return t.primary;
}

// A property "Tower A" with unit "12" gives "Tower A — 12".
QString ticketLocation(const TicketRowData& row) {
    return row.propertyName + ticketUnitTail(row);
}

QString ticketUnitTail(const TicketRowData& row) { return row.nodeName ? QStringLiteral(" — ") + *row.nodeName : QString(); }

void showTicketLocation(ElidedLabel* line, const TicketRowData& row) {
    // Property and unit are set separately so that only the property is shortened when the line is
    // too narrow. The property name is also fitted to the interface's direction, as it may be in
    // the other script.
    line->setText(inUiDirection(row.propertyName));
    line->setTail(ticketUnitTail(row));
    line->setLeastLetters(6);
}

DvPill* ticketStatusPill(const QString& status) { return new DvPill(ticketStatusLabel(status), ticketStatusTone(status)); }

// Label and tone are set together so that the pill never keeps the colour of an earlier status.
void showTicketStatus(DvPill* pill, const QString& status) {
    pill->setLabel(ticketStatusLabel(status));
    pill->setTone(ticketStatusTone(status));
}

TicketPriorityChip::TicketPriorityChip(const QString& priority, QWidget* parent) : QWidget(parent), priority_(priority) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A new text size changes the room its label needs: its layout is told.
    connect(&DvTheme::instance(), &DvTheme::changed, this, [this] { updateGeometry(); update(); });
}

// The new label may be wider or narrower, so the layout is told as well as the painting.
void TicketPriorityChip::setPriority(const QString& priority) {
    priority_ = priority;
    updateGeometry();
    update();
}

// Dot, gap and label plus 2 pixels to spare: a label 40 wide asks for 8 + 6 + 40 + 2 = 56.
QSize TicketPriorityChip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    return {kDot + kGap + fm.horizontalAdvance(ticketPriorityLabel(priority_)) + 2, fm.height() + 4};
}

void TicketPriorityChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The sides are mirrored by hand, since painting in widget coordinates does not follow the
    // layout direction. At a width of 56 the dot starts at 0 and the text at 14; right to left,
    // the dot starts at 48 and the text covers 0 to 42.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int y = (height() - kDot) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ticketPriorityColor(priority_));
    p.drawEllipse(QRect(rtl ? width() - kDot : 0, y, kDot, kDot));
    p.setFont(chipFont());
    p.setPen(DvTheme::tokens().textMuted);
    const QRect text = rtl ? QRect(0, 0, width() - kDot - kGap, height()) : QRect(kDot + kGap, 0, width() - kDot - kGap, height());
    drawLeadingText(p, text, ticketPriorityLabel(priority_), layoutDirection());
}

}  // namespace dv
