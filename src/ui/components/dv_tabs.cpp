#include "ui/components/dv_tabs.h"

#include "ui/theme/dv_theme.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QScrollBar>

namespace dv {

DvTabs::DvTabs(const QList<DvTab>& tabs, int selected, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* strip = new QWidget;
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(0, 0, 0, 1);  // leaves the border line visible
    row_->setSpacing(0);
    row_->addStretch(1);
    setWidget(strip);
    viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    setTabs(tabs);
    setSelected(selected);
    connect(&DvTheme::instance(), &DvTheme::changed, this, &DvTabs::syncHeight);
}

void DvTabs::setTabs(const QList<DvTab>& tabs) {
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        auto* b = new DvTabButton(tabs[i]);
        b->setSelected(i == selected_);
        connect(b, &QAbstractButton::clicked, this, [this, i] { emit tabClicked(i); });
        row_->insertWidget(i, b);
        buttons_.append(b);
    }
    syncHeight();
}

void DvTabs::setSelected(int index) {
    selected_ = index;
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
}

QSize DvTabs::sizeHint() const {
    int w = 0, h = 0;
    for (auto* b : buttons_) {
        w += b->sizeHint().width();
        h = std::max(h, b->sizeHint().height());
    }
    return {w, height()};
}

QSize DvTabs::minimumSizeHint() const { return {0, height()}; }

void DvTabs::syncHeight() {
    int h = 0;
    for (auto* b : buttons_) h = std::max(h, b->sizeHint().height());
    // The strip keeps its own height rather than the viewport's: the scroll area
    // sizes it to the viewport before this height settles (built at a provisional
    // width, a strip shown at its real one), and a resize made while the strip is
    // being shown never reaches its layout, which left the buttons placed for the
    // old, taller room.
    widget()->setFixedHeight(h + 1);
    // The scroll area gives its bar the bar's hint.
    if (widget()->minimumSizeHint().width() > viewport()->width()) h += horizontalScrollBar()->sizeHint().height();
    setFixedHeight(h + 1);
}

void DvTabs::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    syncHeight();
}

void DvTabs::paintEvent(QPaintEvent* e) {
    QScrollArea::paintEvent(e);
    QPainter p(viewport());
    p.fillRect(QRect(0, viewport()->height() - 1, viewport()->width(), 1), DvTheme::tokens().border);
}

}  // namespace dv
