#include "app/root/system_brightness.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace dv {

Brightness systemBrightness() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark ? Brightness::Dark : Brightness::Light;
#else
    // Without a colour-scheme query, the platform's own palette tells; it is
    // taken once, before the theme replaces it.
    static const Brightness initial = QGuiApplication::palette().color(QPalette::Window).lightness() < 128
                                          ? Brightness::Dark
                                          : Brightness::Light;
    return initial;
#endif
}

}  // namespace dv
