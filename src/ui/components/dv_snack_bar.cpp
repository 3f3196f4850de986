#include "ui/components/dv_snack_bar.h"

#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace dv {
namespace {
constexpr int kMargin = 24, kMaxWidth = 560, kMinWidth = 280;
}

DvSnackBar::DvSnackBar(SnackMessage message, QWidget* window)
    : QFrame(window), message_(std::move(message)), text_(new QLabel(message_.text)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("dvSnackBar"));
    setProperty("dvSnackBar", true);  // the theme gives its texts the inverse colour
    text_->setWordWrap(true);
    text_->setFont(DvTheme::font(13));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(text_, 1);
    if (!message_.actionLabel.isEmpty()) action_ = addButton({message_.actionLabel, message_.action});
    for (const SnackAction& more : std::as_const(message_.moreActions)) addButton(more);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DvSnackBar::dismiss);
    timer_->start(std::max(message_.durationMs, 1));
}

QPushButton* DvSnackBar::addButton(const SnackAction& action) {
    auto* button = new QPushButton(action.label);
    button->setProperty("dvButton", "text");
    button->setCursor(Qt::PointingHandCursor);
    layout()->addWidget(button);
    buttons_ << button;
    connect(button, &QPushButton::clicked, this, [this, run = action.run, keeps = action.keepsBar] {
        if (!keeps) dismiss();  // the bar goes away before the action may open another
        if (run) run();
    });
    return button;
}

void DvSnackBar::place() {
    QWidget* w = parentWidget();
    if (!w) return;
    const int width = std::clamp(sizeHint().width(), kMinWidth, std::min(kMaxWidth, w->width() - 2 * kMargin));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((w->width() - width) / 2, w->height() - kMargin - height, width, height);
    raise();
}

void DvSnackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, DvTheme::tokens().textPrimary);  // the inverse of the page, as snack bars are
}

void DvSnackBar::dismiss() {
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
    if (current_) {
        current_->hide();
        current_->deleteLater();
    }
    current_ = new DvSnackBar(std::move(message), window);
    current_->place();
    current_->show();
}

bool DvSnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize && current_) current_->place();
    return QObject::eventFilter(watched, event);
}

}  // namespace dv
