#pragma once

#include "ui/theme/app_theme.h"
#include "ui/theme/text_styles.h"

#include <QObject>

namespace dv {

// The theme the application is drawn with right now. The root view sets it
// from the preferences; views read tokens() when they paint, so one change of
// brightness reaches every view at once.
class DvTheme final : public QObject {
    Q_OBJECT
public:
    static DvTheme& instance();

    static const AppColorTokens& tokens() { return instance().theme_.tokens; }
    static bool isDark() { return instance().theme_.brightness == Brightness::Dark; }
    static qreal textScale() { return instance().textScale_; }
    // A text style's font at the current text scale, for painters.
    static QFont font(DvTextStyle style);
    // A font of `px` logical pixels at the current text scale, for painters.
    static QFont font(qreal px, int weight = 400);

    // Registers the embedded font files once; returns false when one is missing.
    static bool loadFonts();

    const AppTheme& theme() const { return theme_; }
    // Installs palette, style sheet and default font on the application.
    void apply(Brightness brightness, qreal textScale);

signals:
    void changed();

private:
    DvTheme() = default;
    AppTheme theme_ = buildAppTheme(Brightness::Light);
    qreal textScale_ = 1.0;
    bool applied_ = false;
};

}  // namespace dv
