#include "features/settings_branding/application/app_prefs_state.h"

#include <QSettings>

#include <algorithm>

namespace dv {

QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

double clampTextScale(double scale) { return std::clamp(scale, kMinTextScale, kMaxTextScale); }

AppPrefsState AppPrefsState::copyWith(std::optional<QString> l, std::optional<double> s,
                                      std::optional<ThemeMode> m) const {
    return {l.value_or(locale), m.value_or(themeMode), s.value_or(textScale)};
}

AppPrefsState loadPrefs(QSettings& store) {
    AppPrefsState s;
    const QString locale = store.value(QLatin1String(prefkeys::locale)).toString();
    if (!locale.isEmpty()) s.locale = locale;
    const QString theme = store.value(QLatin1String(prefkeys::theme)).toString();
    for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        if (theme == themeModeName(m)) s.themeMode = m;
    bool ok = false;
    const double scale = store.value(QLatin1String(prefkeys::textScale)).toDouble(&ok);
    if (ok) s.textScale = scale;
    return s;
}

}  // namespace dv
