#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace dv {

// The banner's small drawn icons, and its busy indicator (a turning arc).
class BannerGlyph final : public QWidget {
public:
    enum class Kind { systemUpdate, errorOutline, close, busy };

    BannerGlyph(Kind kind, QWidget* parent = nullptr);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Kind kind_;
    QColor color_;
    QTimer* turn_ = nullptr;
    int angle_ = 0;
};

}  // namespace dv
