#include "ui/components/dv_snack_bar.h"

#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "ui/components/export_snack.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/snack_bar_colours.h"
#include "ui/theme/widget_font.h"
#include "ui/icons/token_icon.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace dv {
namespace {
constexpr int kMargin = 24, kMaxWidth = 560, kMinWidth = 280;
}

DvSnackBar::DvSnackBar(SnackMessage message, QWidget* window)
    : QFrame(window), message_(std::move(message)), text_(new QLabel(message_.text)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("dvSnackBar"));
    setProperty("dvSnackBar", true);  // the theme gives its texts the inverse colour
    text_->setWordWrap(true);
    text_->setAccessibleName(spokenText(message_.text));  // a path's break chances are not read out
    setWidgetFont(text_, [] { return DvTheme::font(13); });
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 10, 8, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->addWidget(text_, 0, 0);
    grid->setColumnStretch(0, 1);
    std::vector<SnackAction> actions;
    if (!message_.actionLabel.isEmpty()) actions.push_back({message_.actionLabel, message_.action, false});
    actions.insert(actions.end(), message_.moreActions.begin(), message_.moreActions.end());
    for (const SnackAction& a : actions) addButton(a);
    if (!buttons_.isEmpty()) action_ = buttons_.first();
    if (message_.durationMs <= kSnackUntilDismissed) {
        close_ = new QPushButton;
        close_->setObjectName(QStringLiteral("dvSnackClose"));
        close_->setProperty("dvButton", "text");
        close_->setCursor(Qt::PointingHandCursor);
        close_->setIcon(dvIcon(DvIcon::Close, &AppColorTokens::surface, 16));
        close_->setToolTip(bi(QStringLiteral("إغلاق"), QStringLiteral("Dismiss")));
        close_->setAccessibleName(close_->toolTip());
        close_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(close_, &QPushButton::clicked, this, &DvSnackBar::dismiss);
    }
    setStacked(false);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DvSnackBar::dismiss);
    recheck_ = new QTimer(this);
    recheck_->setInterval(250);
    connect(recheck_, &QTimer::timeout, this, [this] {
        if (gone_ || !covered_) {
            recheck_->stop();
        } else if (!coveredByModal()) {
            covered_ = false;
            uncover();
        }
    });
    hide();  // until appear()
}

void DvSnackBar::appear() {
    covered_ = coveredByModal();
    if (covered_)
        recheck_->start();
    else
        uncover();
}

// As Qt blocks windows: an application-modal dialog blocks every other
// window, a window-modal one the windows it stands on.
bool DvSnackBar::coveredByModal() const {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window()) return false;
    bool blocked = modal->windowModality() == Qt::ApplicationModal;
    for (const QWidget* under = modal->parentWidget(); under && !blocked; under = under->parentWidget())
        blocked = under->window() == window();
    if (!blocked) return false;
    if (!buttons_.isEmpty() || close_) return true;
    // A bare message is only read: it stays in sight beside the dialog, never over it.
    return QRect(mapToGlobal(QPoint(0, 0)), size()).intersects(modal->frameGeometry());
}

// Its time runs only while it can be seen and pressed: from each showing, whole.
void DvSnackBar::uncover() {
    recheck_->stop();
    show();
    raise();
    if (message_.durationMs > kSnackUntilDismissed) timer_->start(message_.durationMs);
}

bool DvSnackBar::event(QEvent* event) {
    // A modal dialog over the window: the bar steps out of sight and takes no
    // press until the dialog has gone; then it shows for its whole time.
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowBlocked && !gone_ && !covered_ && coveredByModal()) {
        covered_ = true;
        timer_->stop();
        hide();
        recheck_->start();
    } else if (type == QEvent::WindowUnblocked && !gone_ && covered_ && !coveredByModal()) {
        covered_ = false;
        uncover();
    }
    return QFrame::event(event);
}

QPushButton* DvSnackBar::addButton(const SnackAction& action) {
    auto* button = new QPushButton(action.label);
    button->setProperty("dvButton", "text");
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // the text wraps; an action is never cut
    buttons_ << button;
    connect(button, &QPushButton::clicked, this, [this, run = action.run, keeps = action.keepsBar] {
        if (!keeps) dismiss();  // the bar goes away before the action may open another
        if (run) run();
    });
    return button;
}

// The buttons beside the text, or on a line of their own under it at its end.
void DvSnackBar::setStacked(bool stacked) {
    auto* grid = static_cast<QGridLayout*>(layout());
    QList<QWidget*> ends(buttons_.begin(), buttons_.end());
    if (close_) ends << close_;
    grid->removeWidget(text_);
    for (QWidget* b : ends) grid->removeWidget(b);
    grid->addWidget(text_, 0, 0, 1, stacked ? int(ends.size()) + 1 : 1);
    for (int i = 0; i < ends.size(); ++i) grid->addWidget(ends[i], stacked ? 1 : 0, i + 1);
}

void DvSnackBar::place(int lift) {
    QWidget* w = parentWidget();
    if (!w) return;
    setStacked(false);
    // Wider than usual only when its actions and the text's longest word need it (large text).
    const int widest = std::min(std::max(kMaxWidth, minimumSizeHint().width()), w->width() - 2 * kMargin);
    int width = std::clamp(sizeHint().width(), std::min(kMinWidth, widest), widest);
    // Buttons that would leave the text a narrow column of lines (a path, many actions) go under it.
    int textRoom = width - 24;  // the margins
    for (const QPushButton* b : buttons_) textRoom -= b->sizeHint().width() + 12;
    if (close_) textRoom -= close_->sizeHint().width() + 12;
    if (textRoom < width / 2 && text_->fontMetrics().horizontalAdvance(text_->text()) > textRoom) {
        setStacked(true);
        width = widest;
    }
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((w->width() - width) / 2, w->height() - kMargin - lift - height, width, height);
    raise();
}

void DvSnackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = DvTheme::instance().theme();
    const SnackBarColours colours = snackBarColours(theme.brightness, theme.tokens);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, colours.fill);
    if (colours.outline) p.strokePath(path, QPen(*colours.outline, 1));
}

void DvSnackBar::dismiss() {
    if (gone_) return;
    gone_ = true;  // no later unblocking shows it again before it is deleted
    timer_->stop();
    hide();
    emit dismissed();
    deleteLater();
}

void DvSnackBarHost::attach(QWidget* window) {
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

void DvSnackBarHost::show(SnackMessage message) {
    QWidget* window = window_ ? window_.data() : QApplication::activeWindow();
    if (!window) return;
    const bool beside = message.besideCurrent;
    if (!beside)
        for (const QPointer<DvSnackBar>& bar : std::exchange(bars_, {}))
            if (bar) bar->dismiss();
    auto* bar = new DvSnackBar(std::move(message), window);
    bars_ << bar;
    connect(bar, &DvSnackBar::dismissed, this, [this, bar] {
        bars_.removeAll(QPointer<DvSnackBar>(bar));
        placeAll();
    });
    placeAll();
    bar->appear();
}

QList<DvSnackBar*> DvSnackBarHost::bars() const {
    QList<DvSnackBar*> out;
    for (const QPointer<DvSnackBar>& bar : bars_)
        if (bar && bar->isVisible()) out << bar.data();
    return out;
}

void DvSnackBarHost::placeAll() {
    bars_.removeAll(QPointer<DvSnackBar>());
    int lift = 0, room = 0;
    for (const QPointer<DvSnackBar>& bar : std::as_const(bars_)) {
        bar->place(lift);
        lift += bar->height() + 8;
        if (bar->closeButton()) room = lift + kMargin;  // up to this bar and the gap under the bars
    }
    // A passing bar lies over the page for its few seconds: taking room for it
    // squeezed the whole page (a list down to a sliver) at a large text size.
    keepRoom(room);
}

// The window's own margin, not its layout's: every layout (the root view's
// stack too) lays out within the window's contents rectangle.
void DvSnackBarHost::keepRoom(int height) {
    if (!window_) return;
    QMargins margins = window_->contentsMargins();
    if (!windowBottom_) {
        if (height == 0) return;
        windowBottom_ = margins.bottom();
    }
    margins.setBottom(*windowBottom_ + height);
    if (height == 0) windowBottom_.reset();
    if (margins != window_->contentsMargins()) window_->setContentsMargins(margins);
}

bool DvSnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) placeAll();
    return QObject::eventFilter(watched, event);
}

}  // namespace dv
