/*
 * Paints one icon at a fixed square size and repaints when the theme, the role or the icon
 * changes.
 */
#include "ui/components/dv_icon_view.h"

#include "ui/theme/dv_theme.h"

#include <QPainter>

namespace dv {

DvIconView::DvIconView(DvIcon icon, Role role, int size, QWidget* parent)
    : QWidget(parent), icon_(icon), role_(role), size_(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&DvTheme::instance(), &DvTheme::changed, this, qOverload<>(&QWidget::update));
}

void DvIconView::setRole(Role role) {
    role_ = role;
    update();
}

void DvIconView::setIcon(DvIcon icon) {
    icon_ = icon;
    update();
}

void DvIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The role is a pointer to a token member, resolved against the current tokens on each paint,
    // so no colour is stored.
    const QPixmap pm = dvIconPixmap(icon_, DvTheme::tokens().*role_, size_, devicePixelRatioF());
    p.drawPixmap(0, 0, pm);
}

}  // namespace dv
