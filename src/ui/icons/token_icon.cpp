/*
 * Supplies a QIcon that looks up its colour whenever it is asked for pixels. The engine keeps a
 * pointer to a member of the token set instead of a colour, resolves it against the current theme,
 * and leaves the drawing to dvIconPixmap.
 */
#include "ui/icons/token_icon.h"

#include "ui/theme/dv_theme.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>

namespace dv {
namespace {

// Reads the tone from the theme at every request: nothing of the colour is kept.
class ToneIconEngine final : public QIconEngine {
public:
    ToneIconEngine(DvIcon icon, QColor AppColorTokens::*tone, int size) : icon_(icon), tone_(tone), size_(size) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return dvIconPixmap(icon_, colour(mode), std::min(size.width(), size.height()));
    }
    // The square is as wide as the rectangle's shorter side and sits at its top left, not centred.
    // The device's ratio is passed on so that the icon is sharp on dense screens.
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        p->drawPixmap(QRect(rect.topLeft(), QSize(side, side)), dvIconPixmap(icon_, colour(mode), side, dpr));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(size_, size_)}; }
    QIconEngine* clone() const override { return new ToneIconEngine(icon_, tone_, size_); }
    QString key() const override { return QStringLiteral("dvToneIcon"); }

private:
    QColor colour(QIcon::Mode mode) const {
        const AppColorTokens& t = DvTheme::tokens();
        return mode == QIcon::Disabled ? t.textSubtle : t.*tone_;
    }

    DvIcon icon_;
    QColor AppColorTokens::*tone_;
    int size_;
};

}  // namespace

// QIcon takes ownership of the engine, so it is not deleted here.
QIcon dvIcon(DvIcon icon, QColor AppColorTokens::*tone, int size) { return QIcon(new ToneIconEngine(icon, tone, size)); }

}  // namespace dv
