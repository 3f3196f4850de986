/*
 * Builds one row of the notification list and turns clicks on it into signals. The constructor
 * copies the notification and lays out its title, body and two tool buttons. The copy is not
 * changed afterwards, so the title's weight and the dot drawn in paintEvent both reflect the row
 * as it was at construction. The signals carry no arguments, so a receiver reads row() to learn
 * which notification is meant.
 */
#include "features/notifications/presentation/notification_tile.h"

#include "l10n/bi_text.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/theme/widget_font.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {
namespace {

constexpr int kDot = 8;

constexpr int kDotColumn = 20;

QToolButton* iconButton(DvIcon icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(dvIcon(icon, &AppColorTokens::textMuted, 18));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

NotificationTile::NotificationTile(const Notification& row, QWidget* parent)
    : QWidget(parent),
      row_(row),
      title_(new QLabel(inUiDirection(row.title), this)),
      snooze_(iconButton(DvIcon::Snooze, bi(QStringLiteral("تأجيل لمدة أسبوع"), QStringLiteral("Snooze a week")), this)),
      dismiss_(iconButton(DvIcon::Close, bi(QStringLiteral("تجاهل"), QStringLiteral("Dismiss")), this)) {
    setCursor(Qt::PointingHandCursor);
    auto* body = new QLabel(inUiDirection(row.body), this);
    setTextStyle(body, DvTextStyle::BodySmall);
    for (QLabel* l : {title_, body}) {
        l->setWordWrap(true);
        // Markup in a title or body is shown literally instead of being detected and rendered.
        l->setTextFormat(Qt::PlainText);
        // Presses and releases over the text go to the tile itself, which decides whether they
        // make a click.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Semi-bold while unread, regular once read. A font of its own rather than
    // a style sheet: a sheet per tile is most of what a tile costs to make.
    setWidgetFont(title_, [weight = unread() ? 600 : 400] { return DvTheme::font(13, weight); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(body);
    auto* row_layout = new QHBoxLayout(this);
    row_layout->setContentsMargins(4, 10, 8, 10);
    row_layout->setSpacing(4);
    row_layout->addSpacing(kDotColumn - 4);  // the dot's column, at the start in either direction
    row_layout->addLayout(texts, 1);
    row_layout->addWidget(snooze_, 0, Qt::AlignTop);
    row_layout->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(snooze_, &QToolButton::clicked, this, &NotificationTile::snoozed);
    connect(dismiss_, &QToolButton::clicked, this, &NotificationTile::dismissed);
}

void NotificationTile::mouseReleaseEvent(QMouseEvent* event) {
    // The tile still gets the release when the pointer has left it, so the position is checked:
    // dragging off the row before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit opened();
}

void NotificationTile::paintEvent(QPaintEvent*) {
    if (!unread()) return;  // a read row's dot is transparent
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(DvTheme::tokens().primary);
    // 4 + (20 - 8) / 2 = 10 pixels from the start edge.
    const int x = 4 + (kDotColumn - kDot) / 2;
    // Set by the title's first line: with a line height of 18 the top is 10 + 9 - 4 + 2 = 17, the
    // 10 being the layout's top margin.
    QRect dot(x, 10 + title_->fontMetrics().height() / 2 - kDot / 2 + 2, kDot, kDot);
    // QRect's right edge is inclusive: in a tile 400 wide it lands on 389, which leaves the same
    // 10 pixels free as on the left.
    if (isRightToLeft()) dot.moveRight(width() - 1 - x);
    p.drawEllipse(dot);
}

}  // namespace dv
