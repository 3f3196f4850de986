/*
 * Draws a short text or an icon on a tinted disc. DvAvatar's setters store the content and request
 * a repaint; its paint event passes that state to paintAvatar, which can draw with another painter
 * just as well.
 */
#include "ui/components/dv_avatar.h"

#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace dv {

QString firstGrapheme(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // A search that finds no boundary returns -1; the first code unit is taken then.
    return trimmed.left(end > 0 ? end : 1);
}

void paintAvatar(QPainter& painter, const QRect& circle, const QString& text, std::optional<DvIcon> icon) {
    const AppColorTokens& t = DvTheme::tokens();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.primarySoft);
    painter.drawEllipse(circle);
    if (icon) {
        const int size = circle.width() / 2;
        const QPixmap pixmap = dvIconPixmap(*icon, t.primary, size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
        // QRect::center() rounds down for an even width, hence the +1: a 40 px circle at 0 has
        // centre 19, so its 20 px icon starts at 10.
        painter.drawPixmap(QRect(circle.center().x() - size / 2 + 1, circle.center().y() - size / 2 + 1, size, size), pixmap);
    } else {
        QFont font = painter.font();
        // A 40 px circle gets 18 px text; a 16 px one would get 7 and is raised to 8.
        font.setPixelSize(qMax(8, circle.height() * 9 / 20));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(t.primary);
        painter.drawText(circle, Qt::AlignCenter, text);
    }
    painter.restore();
}

DvAvatar::DvAvatar(int diameter, QWidget* parent) : QWidget(parent) { setFixedSize(diameter, diameter); }

void DvAvatar::setText(const QString& text) {
    text_ = text;
    update();
}

void DvAvatar::setIcon(std::optional<DvIcon> icon) {
    icon_ = icon;
    update();
}

void DvAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintAvatar(painter, rect(), text_, icon_);
}

}  // namespace dv
