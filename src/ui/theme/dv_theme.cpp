#include "ui/theme/dv_theme.h"

#include "ui/theme/dv_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QStyle>

namespace dv {

DvTheme& DvTheme::instance() {
    static DvTheme* theme = new DvTheme;  // lives as long as the process
    return *theme;
}

QFont DvTheme::font(DvTextStyle style) {
    const TextStyleSpec& s = textStyleSpec(style);
    return dvFont(s.size, s.weight, textScale());
}

QFont DvTheme::font(qreal px, int weight) { return dvFont(px, weight, textScale()); }

bool DvTheme::loadFonts() {
    static const bool ok = [] {
        bool all = true;
        for (const char* file : {":/assets/fonts/IBMPlexSansArabic-Regular.ttf",
                                 ":/assets/fonts/IBMPlexSansArabic-SemiBold.ttf"})
            all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
        return all;
    }();
    return ok;
}

void DvTheme::apply(Brightness brightness, qreal textScale) {
    const AppTheme next = buildAppTheme(brightness);
    if (applied_ && next == theme_ && qFuzzyCompare(textScale, textScale_)) return;
    theme_ = next;
    textScale_ = textScale;
    applied_ = true;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        loadFonts();
        // Fusion draws every control from the palette, the same on every
        // platform; DvStyle redraws what the palette alone cannot make visible.
        // (With a style sheet, QApplication::style() is the sheet's wrapper.)
        static QPointer<DvStyle> installed;
        if (!installed) {
            installed = new DvStyle;
            QApplication::setStyle(installed);
        }
        QApplication::setPalette(theme_.palette());
        QApplication::setFont(dvFont(14, 400, textScale_));
        app->setStyleSheet(theme_.styleSheet(textScale_));
    }
    emit changed();
}

}  // namespace dv
