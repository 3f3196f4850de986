#pragma once

#include "features/updates/presentation/update_banner_colors.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace dv {

class BannerGlyph;
class UpdateController;

// The strip at the top of the shell that shows the update controller's state
// and its actions. Takes no space while there is nothing to show. Its colours
// are the current theme's and follow every change of the theme.
class UpdateBanner final : public QWidget {
public:
    explicit UpdateBanner(UpdateController& controller, QWidget* parent = nullptr);
    // Starts with the given colours; the next theme change replaces them.
    UpdateBanner(UpdateController& controller, UpdateBannerColors colors, QWidget* parent = nullptr);

    void setColors(const UpdateBannerColors& colors);
    const UpdateBannerColors& colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void applyColors();

    UpdateController& controller_;
    UpdateBannerColors colors_;
    BannerGlyph* updateIcon_;
    BannerGlyph* errorIcon_;
    BannerGlyph* busy_;
    QLabel* message_;
    QLabel* version_;
    QPushButton* updateNow_;
    QPushButton* retry_;
    QToolButton* dismiss_;
    BannerGlyph* dismissIcon_;
};

}  // namespace dv
